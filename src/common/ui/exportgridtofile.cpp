/*
 * Takes an export through a fixed sequence: empty check, save dialog, format from the chosen
 * filter, row limit, overwrite question, then reading and writing. An empty grid, a refusal or a
 * cancelled dialog ends it before the remaining rows are fetched. The format has to be settled
 * first, because both the row limit and the final file name depend on it.
 */
#include "common/ui/exportgridtofile.h"
#include "common/gridfileexport.h"
#include "common/ui/gridexport.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/platformerror.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QFileInfo>

void ExportGridToFile(DBGrid *grid, QWidget *parent)
{
    const QString tip = QStringLiteral("提示");
    if (!grid || grid->gridModel()->rowCount() == 0) {
        Msg::information(parent, QStringLiteral("没有可导出的数据"), tip);
        return;
    }
    QString filter;
    QString path = FileDialogs::getSaveFileNameAndFilter(parent, QStringLiteral("另存为"), GridFileExport::dialogFilter(), &filter);
    if (path.trimmed().isEmpty())
        return;
    const GridFileExport::Format format = GridFileExport::formatOfFilter(filter);
    path = GridFileExport::withExtension(path, format);
    // An Excel sheet's limit is known from the count, before any row is read.
    if (format == GridFileExport::Format::Xls && RefuseRowsBeyondXls(grid, parent))
        return;
    // Asked after withExtension, so the question is about the name that will really be written.
    if (QFileInfo::exists(path) && !Msg::question(parent, QStringLiteral("文件名已存在，是否覆盖   "), tip))
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        grid->gridModel()->fetchAll();
        GridFileExport::write(*grid->gridModel(), grid->visibleColumns(), path, format);
    } catch (const PlatformError &e) {
        error = e.text();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // Also reached after a caught exception, and before the message boxes, so the hourglass does
    // not stay on over them.
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        Msg::error(parent, error, QStringLiteral("错误"));
        return;
    }
    Msg::information(parent, QStringLiteral("导出成功  "), tip);
    Desktop::open(QFileInfo(path).absolutePath());
}
