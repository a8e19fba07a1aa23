#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include "platform/report/reportengine.h"

// The files a prepared report is saved as from its preview: PDF, page images (BMP, JPEG)
// and an Excel sheet. Every file is written completely or not at all (SafeFile): a failed
// write leaves an existing file of that name as it was and throws PlatformError (ReportError)
// with the system's reason.
namespace ReportExport {
enum class Format { Pdf, Bmp, Jpeg, Xls };
using Formats = QVector<Format>;

// The preview's button text ("导出JPEG"), the file dialog's filter and the file suffix.
QString buttonText(Format f);
QString filter(Format f);
QString suffix(Format f);

// Writes the report as `f` and returns the files written, the first one at `path`.
//   Pdf   one file, a page per page.
//   Bmp, Jpeg   a file per page at 150 dots per inch: `path` holds the first page, the
//               others go beside it as "<name>_2.<suffix>", "<name>_3.<suffix>" ...
//   Xls   one Excel 2.1 sheet: each page's texts in the rows and columns they stand in
//         (texts that start at the same place across the report share a column), an
//         empty row between pages; a text that is a plain number written exactly as it
//         reads becomes a number cell, every other text a label. `lostCells` gets the
//         number of labels holding characters the sheet's code page (GBK) lacks, which
//         were written as "?".
QStringList write(const PreparedReport &report, const QString &path, Format f, int *lostCells = nullptr);

// The file of page `page` (0-based) of an image export to `path`.
QString pageFile(const QString &path, int page);
}
