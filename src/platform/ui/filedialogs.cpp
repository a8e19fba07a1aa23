#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include <QFileDialog>
#include <QFileInfo>

namespace FileDialogs {
namespace {
Hook g_hook;

QString ask(QWidget *parent, const Request &r)
{
    QString chosen;
    if (g_hook) {
        chosen = g_hook(r);
    } else {
        QFileDialog dlg(parent, r.caption, r.directory, r.filter);
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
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
