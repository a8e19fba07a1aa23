/*
 * Writes a grid's rows to an Excel file in two variants and shows a print preview. Both exports
 * fetch the remaining rows first, pass through writeFile, which adds the progress window and error
 * display, and then report the cells that were lost. They differ at the sheet's limit: one refuses
 * the whole list, the other offers to write the part that fits. Reading all rows before the record
 * count is taken matters, since rowCount covers what the model has loaded while totalRows covers
 * the whole list.
 */
#include "common/ui/gridexport.h"
#include "platform/ui/desktopopen.h"
#include "common/gridxls.h"
#include "platform/desktop.h"
#include "platform/xlswriter.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/gridprinter.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {
const QString kSaveCaption = QStringLiteral("另存为");

bool hasRows(DBGrid *grid)
{
    return grid && grid->gridModel()->isActive() && grid->gridModel()->rowCount() > 0;
}

// Hourglass while the file is written; the progress window appears when it takes long
// and lets the operator abandon the export.
class ExportProgress {
public:
    // The dialog's range is the number of records, so the callback can pass its count straight on
    // as the value. The cursor set here is undone in the destructor, which also runs when the
    // writing throws.
    ExportProgress(QWidget *parent, int total)
        : m_dialog(QStringLiteral("正在导出数据……"), QStringLiteral("取消"), 0, total, parent)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dialog.setWindowTitle(QStringLiteral("导出Excel"));
        m_dialog.setWindowModality(Qt::WindowModal);
        // An export that is expected to finish within 800 ms shows the hourglass alone.
        m_dialog.setMinimumDuration(800);
        // Without this the dialog would reset itself as soon as the value reached the total, while
        // the writer may still be at work.
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    ~ExportProgress() { QApplication::restoreOverrideCursor(); }
    GridXls::Progress callback()
    {
        // Returns false once the operator has pressed the cancel button, which tells the writer to
        // stop. Because the dialog is modal, setValue also processes events, and that is how the
        // click gets noticed. The lambda holds this object's address, so it must not outlive it.
        return [this](int done, int) {
            m_dialog.setValue(done);
            return !m_dialog.wasCanceled();
        };
    }
private:
    QProgressDialog m_dialog;
};

// Writes the file; true when written completely (false: abandoned or an error was shown).
bool writeFile(DBGrid *grid, QWidget *parent, const QVector<int> &columns, const QString &path,
               GridXls::Layout layout, int records, int *lostCells)
{
    // Stays false when the write throws inside guarded, so callers see a failure and a cancelled
    // export alike and simply return.
    bool written = false;
    guarded(parent, [&] {
        ExportProgress progress(parent, records);
        written = GridXls::write(*grid->gridModel(), columns, path, layout, records, progress.callback(), lostCells);
    });
    return written;
}
}

void ExportGridToXls(DBGrid *grid, QWidget *parent)
{
    if (!hasRows(grid))
        return;
    // Comes before fetchAll, so a list that is too long is refused without loading the rest of it.
    if (RefuseRowsBeyondXls(grid, parent))
        return;
    grid->gridModel()->fetchAll();
    const int rows = grid->gridModel()->rowCount();
    const QString path = FileDialogs::getSaveFileName(parent, kSaveCaption, QStringLiteral("Excel files (*.xls)"),
                                                      QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    int lost = 0;
    if (!writeFile(grid, parent, grid->visibleColumns(), path, GridXls::Layout::Typed, rows, &lost))
        return;
    const QString note = GridXls::lostCellsNote(lost);
    Msg::information(parent, note.isEmpty() ? QStringLiteral("数据导出完毕！") : QStringLiteral("数据导出完毕！\n") + note);
    OpenWithDesktopOrTell(parent, QFileInfo(path).absolutePath());
}

bool RefuseRowsBeyondXls(DBGrid *grid, QWidget *parent)
{
    // A list of exactly MaxRow rows passes and one row more is refused; the message names MaxRow +
    // 1 because it counts the title row.
    const int rows = grid->gridModel()->totalRows();
    if (rows <= Xls::MaxRow)
        return false;
    Msg::warning(parent, QStringLiteral("需要导出的数据共%1行，Excel最大只能容纳%2行(含标题行)，数据未导出！").arg(rows).arg(Xls::MaxRow + 1));
    return true;
}

void PreviewGridEh(DBGrid *grid, const QString &title, const QString &orientation)
{
    if (!grid || grid->gridModel()->rowCount() == 0)
        return;
    grid->gridModel()->fetchAll();
    GridPrinter printer(grid);
    printer.setTitle(title);
    printer.setTitleFont(QFont(QStringLiteral("宋体"), 12, QFont::Bold));
    printer.setLandscape(orientation != QLatin1String("s"));
    printer.preview(grid);
}

void ExportDBGridToExcel(DBGrid *grid, QWidget *parent)
{
    if (!hasRows(grid))
        return;
    grid->gridModel()->fetchAll();
    int records = grid->gridModel()->rowCount();
    if (records > Xls::MaxRow) {
        if (!Msg::question(parent, QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
            return;
        records = Xls::MaxRow;   // the first row holds the titles
    }
    QString path = FileDialogs::getSaveFileName(parent, kSaveCaption, QStringLiteral("Excel文件(*.xls)"));
    if (path.isEmpty())
        return;
    // Completes the name before the existence check below: "list" becomes "list.xls", while
    // "LIST.XLS" stays as it is because case is ignored.
    if (!path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        path += QLatin1String(".xls");
    if (QFileInfo::exists(path) && !Msg::question(parent, QStringLiteral("该文件已经存在，要覆盖吗？")))
        return;
    int lost = 0;
    if (!writeFile(grid, parent, grid->visibleColumns(), path, GridXls::Layout::Text, records, &lost))
        return;
    if (lost > 0)
        Msg::information(parent, GridXls::lostCellsNote(lost));
    // The file is complete: a desktop without a program for it is no failure of the export.
    if (!Desktop::open(path))
        Msg::information(parent, QStringLiteral("数据导出完毕！\n文件：%1\n本机没有可以打开它的Excel程序。")
                                     .arg(QDir::toNativeSeparators(path)));
}
