#pragma once
#include "platform/workbook.h"
#include <QByteArray>
#include <QString>
#include <functional>

// Reads the first sheet of an .xlsx workbook held in memory: a small ZIP reader on zlib
// and the sheet, shared strings, styles and workbook parts with QXmlStreamReader.
// Malformed input fails with a reason; nothing is trusted (sizes, offsets, indexes).
//
// Only the parts that are read are inflated, each one piece by piece into the XML reader
// as it needs more, never as a whole. A part whose size (as stored in the file, or as it
// turns out while inflating) exceeds what a sheet of the given shape can need is refused
// at once, and so is a single tag, text or comment longer than any real sheet holds, or a
// cell text beyond Workbook::MaxCellChars.
namespace XlsxReader {
// Every cell holding a value, as shown: numbers without a trailing ".0", dates
// "yyyy-MM-dd". Returning false stops the reading (with the reason in *why).
using Sink = std::function<bool(int row, int column, const QString &text, QString *why)>;
bool read(const QByteArray &zip, const Workbook::Shape &shape, const Sink &sink, QString *why);

bool isDateFormat(int numFmtId, const QString &formatCode);
bool isTimeFormat(int numFmtId, const QString &formatCode);
}
