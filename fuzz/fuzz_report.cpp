#include "platform/report/reportmodel.h"
#include <cstdint>

// Report templates as read from report/: any fault must end as ReportError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        ReportTemplate::parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), "fuzz");
    } catch (const ReportError &) {
    }
    return 0;
}
