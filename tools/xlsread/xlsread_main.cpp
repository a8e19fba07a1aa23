// velmora-xlsread FILE [ROWS COLUMNS]: prints the cells of the first sheet of an .xls
// workbook, one per line as "row<TAB>column<TAB>text" (UTF-8, escaped). Exit code 1 with
// the reason on standard error when the file cannot be read. The program runs it for every
// .xls import and passes the shape of the import's sheet: no column beyond COLUMNS is read,
// and a value below row ROWS refuses the file.
//
// Its memory is bounded by what such a file can need (a fixed allowance and twice the
// file's size): the reader lays out the whole sheet as the file's dimensions say, so a
// tiny file claiming a huge sheet fails here instead of taking the machine's memory.
#include "platform/xlscells.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <new>
#include <sys/resource.h>

namespace {
constexpr rlim_t kBaseMemory = 96ull * 1024 * 1024;

void boundMemory(const char *path)
{
    const rlim_t size = rlim_t(std::max<qint64>(QFileInfo(QString::fromLocal8Bit(path)).size(), 0));
    rlimit l{};
    getrlimit(RLIMIT_DATA, &l);
    const rlim_t limit = kBaseMemory + 2 * size;
    if (l.rlim_cur == RLIM_INFINITY || l.rlim_cur > limit) {
        l.rlim_cur = limit;
        setrlimit(RLIMIT_DATA, &l);
    }
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fputs("usage: velmora-xlsread FILE [ROWS COLUMNS]\n", stderr);
        return 2;
    }
    Workbook::Shape shape;
    if (argc == 4) {
        bool rowsOk = false, columnsOk = false;
        shape.rows = QByteArray(argv[2]).toInt(&rowsOk);
        shape.columns = QByteArray(argv[3]).toInt(&columnsOk);
        if (!rowsOk || !columnsOk || shape.rows < 0 || shape.columns < 0) {
            std::fputs("usage: velmora-xlsread FILE [ROWS COLUMNS]\n", stderr);
            return 2;
        }
    }
    boundMemory(argv[1]);
    QString why;
    try {
        QByteArray out;
        const bool ok = XlsCells::read(QString::fromLocal8Bit(argv[1]), [&](int r, int c, const QString &t) {
            out += QByteArray::number(r) + '\t' + QByteArray::number(c) + '\t' + XlsCells::escape(t).toUtf8() + '\n';
            if (out.size() > (1 << 20)) {
                std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
                out.clear();
            }
        }, &why, shape);
        if (ok) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            return 0;
        }
    } catch (const std::bad_alloc &) {
        why = XlsCells::tooLarge();
    }
    std::fputs(why.toUtf8().constData(), stderr);
    return 1;
}
