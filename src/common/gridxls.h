#pragma once
#include <QString>
#include <QVector>
#include <functional>

class GridModel;

// Writes the rows of a list grid into an Excel 2.1 file (see platform/xlswriter.h).
namespace GridXls {
enum class Layout {
    // Titles in row 0 at each column's index counted over all grid columns (hidden ones
    // leave their sheet column empty); values by the column's type: text -> label,
    // whole number -> integer, floating -> number, anything else -> the shown text.
    Typed,
    // Titles in row 0 and the shown text of each value, the given columns packed
    // side by side from sheet column 0.
    Text,
};

// Called every few rows with the rows written so far; returning false abandons the
// export (the file is then left as it was).
using Progress = std::function<bool(int done, int total)>;

// Writes `records` rows of the model (all when -1) in the model's current order, only
// the given columns. The file is replaced only when written completely. Returns false
// when abandoned through `progress`; a file error throws PlatformError. `lostCells` gets the
// number of cells whose text held characters the file's code page lacks ("?" written).
bool write(const GridModel &model, const QVector<int> &columns, const QString &path, Layout layout,
           int records = -1, const Progress &progress = {}, int *lostCells = nullptr);
// The line shown after an export in which `lostCells` cells lost characters (empty for 0).
QString lostCellsNote(int lostCells);
}
