/*
 * Fills a sheet from a grid model, titles in row 0 and model row r in sheet row r + 1, then closes
 * the file. The layout decides both the sheet column and the form of a value: Typed goes through
 * writeTyped, Text writes the displayed string. An abandoned export returns before XlsCloseFile.
 */
#include "common/gridxls.h"
#include "platform/gridmodel.h"
#include "platform/moneytext.h"
#include "platform/xlswriter.h"
#include <cmath>

namespace GridXls {
namespace {
void writeTyped(XlsFile &f, int row, int sheetColumn, const QVariant &v, const GridColumn &c)
{
    switch (c.type) {
    case GridColumn::Type::Text:
        XlsWriteLabel(f, row, sheetColumn, v.toString());
        break;
    case GridColumn::Type::Integer: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        // A value that does not convert, or is not finite, leaves the cell empty; halves round
        // away from zero, so 2.5 is stored as 3.
        if (ok && std::isfinite(x))
            XlsWriteInteger(f, row, sheetColumn, std::llround(x));
        break;
    }
    case GridColumn::Type::Float: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok)
            break;
        // A money column holds the figure the screen shows: rounded to the cent once, as there.
        if (std::isfinite(x) && c.isMoney())
            XlsWriteNumber(f, row, sheetColumn, MoneyText(x, true).toDouble());
        else
            XlsWriteNumber(f, row, sheetColumn, x);
        break;
    }
    default:
        XlsWriteLabel(f, row, sheetColumn, GridModel::formatValue(v, c));
        break;
    }
}
}

bool write(const GridModel &model, const QVector<int> &columns, const QString &path, Layout layout,
           int records, const Progress &progress, int *lostCells)
{
    const int total = records < 0 ? model.rowCount() : std::min(records, model.rowCount());
    auto f = XlsCreateFile(path);
    if (layout == Layout::Typed)
        XlsWriteFormat(*f, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    const auto &defs = model.columns();
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        // With columns 0 and 2 given, Typed writes to sheet columns 0 and 2, Text to 0 and 1.
        XlsWriteLabel(*f, 0, layout == Layout::Typed ? c : i, defs[c].title);
    }
    for (int r = 0; r < total; ++r) {
        // Asked before rows 0, 256, 512 and so on, so the callback costs little on long lists.
        if (progress && r % 256 == 0 && !progress(r, total))
            return false;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            // the raw value; invalid when the query lacks the field, null when empty
            const QVariant v = model.data(model.index(r, c), Qt::UserRole);
            if (v.isNull())
                continue;
            if (layout == Layout::Typed)
                writeTyped(*f, r + 1, c, v, defs[c]);
            else
                XlsWriteLabel(*f, r + 1, i, model.displayText(r, c));
        }
    }
    XlsCloseFile(*f);
    if (lostCells)
        *lostCells = f->lostCells();
    // The answer no longer matters here, as the file is already closed.
    if (progress)
        progress(total, total);
    return true;
}

QString lostCellsNote(int lostCells) { return Xls::lostCellsNote(lostCells); }
}
