#include "platform/xlscells.h"
#include <QFile>
#include <cstdint>
#include <unistd.h>

// The .xls cells as the reader process reads them through libfreexl, which reads from a
// path: each input goes through one temporary file. (The program itself runs this reader
// in a process of its own, so what this target finds cannot take the program down.)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/velmora-fuzz-%1.xls").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    QString why;
    XlsCells::read(path, [](int, int, const QString &t) { (void)XlsCells::unescape(XlsCells::escape(t)); }, &why);
    return 0;
}
