/*
 * Feeds arbitrary bytes to the workbook reader, then fetches the first cell of each row it
 * reports.
 */
#include "platform/workbook.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Workbook wb;
    wb.openXlsxData(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (int r = 0; r < wb.rowCount(); ++r)
        (void)wb.cell(r, 0);
    return 0;
}
