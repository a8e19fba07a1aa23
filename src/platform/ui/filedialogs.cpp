#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace FileDialogs {
namespace {
Hook g_hook;

// The file list of Qt's own dialog in the program's language: sizes as "8 字节", kinds as
// "文件夹" or "XLS 文件", times as "2026-12-17 9:05" (the program's date format).
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(info.size());
        case 2:
            if (info.isDir())
                return QStringLiteral("文件夹");
            return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
        case 3:
            return info.lastModified().toString(QStringLiteral("yyyy-MM-dd H:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

QString ask(QWidget *parent, const Request &r)
{
    QString chosen;
    if (g_hook) {
        chosen = g_hook(r);
    } else {
        QFileDialog dlg(parent, r.caption, r.directory, r.filter);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.setProxyModel(new ChineseFileColumns(&dlg));
        if (r.kind == Request::Kind::Save) {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
        } else {
            dlg.setAcceptMode(QFileDialog::AcceptOpen);
            dlg.setFileMode(QFileDialog::ExistingFile);
        }
        if (!r.defaultSuffix.isEmpty())
            dlg.setDefaultSuffix(r.defaultSuffix);
        if (r.selectedFilter && !r.selectedFilter->isEmpty())
            dlg.selectNameFilter(*r.selectedFilter);
        if (Modal::exec(&dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            chosen = dlg.selectedFiles().first();
            if (r.selectedFilter)
                *r.selectedFilter = dlg.selectedNameFilter();
        }
    }
    if (!chosen.isEmpty() && !r.defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + r.defaultSuffix;
    return chosen;
}
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &defaultSuffix, const QString &directory)
{
    return ask(parent, {Request::Kind::Save, caption, filter, defaultSuffix, directory});
}

QString getSaveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &filter,
                                 QString *selectedFilter, const QString &directory)
{
    if (selectedFilter)
        *selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
    Request r{Request::Kind::Save, caption, filter, QString(), directory};
    r.selectedFilter = selectedFilter;
    return ask(parent, r);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &directory)
{
    return ask(parent, {Request::Kind::Open, caption, filter, QString(), directory});
}

void setHook(Hook h) { g_hook = std::move(h); }
void clearHook() { g_hook = nullptr; }
}
