#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

class GridModel;

// The rows of a list grid written to a file in one of five formats, the shown columns in
// their order, a title row first:
//   Xls   Excel 2.1 through the grid's Excel writer (values by column type)
//   Text  tab-separated text, UTF-8 with a byte-order mark, CRLF line ends
//   Csv   comma-separated values as RFC 4180 quotes them, UTF-8 with a byte-order mark
//   Html  an HTML table declaring UTF-8 (with a byte-order mark), & < > " escaped
//   Rtf   an RTF table; \ { } escaped, every character beyond ASCII written as \uN?
// Cells hold the text the grid shows; nothing is changed in it (a leading "=" stays).
namespace GridFileExport {
enum class Format { Xls = 1, Text, Csv, Html, Rtf };

// The filter text of the save dialog, one entry per format in the order above.
QString dialogFilter();
// The format of a filter entry (Xls when unknown).
Format formatOfFilter(const QString &filterEntry);
QString extension(Format f);   // "xls", "txt", "csv", "htm", "rtf"
// The file name as exported: "." + extension appended unless the name already ends in
// "." + extension (letters in any case).
QString withExtension(const QString &fileName, Format f);

// The whole file of a text format (Text, Csv, Html, Rtf).
QByteArray render(const GridModel &model, const QVector<int> &columns, Format f);
// Writes the file; it replaces a file of that name only when written completely. A file
// error throws PlatformError with the system's reason.
void write(const GridModel &model, const QVector<int> &columns, const QString &path, Format f);
}
