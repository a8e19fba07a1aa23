// velmora-xlsread FILE: prints the cells of the first sheet of an .xls workbook, one per
// line as "row<TAB>column<TAB>text" (UTF-8, escaped). Exit code 1 with the reason on
// standard error when the file cannot be read. The program runs it for every .xls import.
#include "platform/xlscells.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: velmora-xlsread FILE\n", stderr);
        return 2;
    }
    QString why;
    QByteArray out;
    const bool ok = XlsCells::read(QString::fromLocal8Bit(argv[1]), [&](int r, int c, const QString &t) {
        out += QByteArray::number(r) + '\t' + QByteArray::number(c) + '\t' + XlsCells::escape(t).toUtf8() + '\n';
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }, &why);
    if (!ok) {
        std::fputs(why.toUtf8().constData(), stderr);
        return 1;
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
