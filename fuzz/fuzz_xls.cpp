#include "platform/workbook.h"
#include <QFile>
#include <cstdint>
#include <unistd.h>

// libfreexl reads from a path: each input goes through one temporary file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/velmora-fuzz-%1.xls").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    Workbook wb;
    wb.open(path);
    for (int r = 0; r < wb.rowCount(); ++r)
        (void)wb.cell(r, 0);
    return 0;
}
