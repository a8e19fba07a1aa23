#pragma once
#include "platform/workbook.h"
#include <QString>
#include <functional>

// Cells of the first sheet of an .xls workbook through libfreexl, as the sheet shows them.
// Used by the reader process velmora-xlsread, which hands them to the program one per line
// as "row<TAB>column<TAB>text" with tab, newline and backslash escaped.
namespace XlsCells {
using Sink = std::function<void(int row, int column, const QString &text)>;
// False with the reason when the file is not a readable .xls workbook, or holds a value
// below the last row of `shape`; columns beyond the shape are not read.
bool read(const QString &path, const Sink &sink, QString *why, const Workbook::Shape &shape = Workbook::Shape());
// The reason given when the sheet needs more memory than the reader may take.
QString tooLarge();
QString escape(const QString &text);
QString unescape(const QString &text);
}
