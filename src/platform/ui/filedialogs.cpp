/*
 * Puts each file choice into a Request and answers it in ask(), either from the installed hook or
 * from Qt's own dialog with translated columns. The public save and open functions differ only in
 * the Request they fill. Print dialogs join the same path: their browse button is rewired to
 * getSaveFileName, directly or through an event filter on the window that will own the dialog. The
 * hook is shared by the whole program and stays in force until it is cleared.
 */
#include "platform/ui/filedialogs.h"
#include "platform/ui/msg.h"
#include <QAbstractButton>
#include <QChildEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>

namespace FileDialogs {
namespace {
// Empty means that a real dialog is shown.
Hook g_hook;

// The file list of Qt's own dialog in the program's language: sizes as "8 字节" or
// "5.50 KB", kinds as "文件夹" or "XLS 文件", times as "2026-12-17 9:05" (the program's date
// format), the column titles in Chinese.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"名称", "大小", "类型", "修改日期"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(titles[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The dialog puts this proxy over its own QFileSystemModel, from which the file details
        // come. Over another model, and for the name column or other roles such as icons, the
        // source's data passes through unchanged.
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : sizeText(info.size());
        case 2:
            if (info.isDir())
                return QStringLiteral("文件夹");
            // Only the part after the last dot counts: "a.tar.gz" is shown as "GZ 文件".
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
        // Set before the other properties, as a native dialog would ignore the proxy model and so
        // lose the columns.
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
        // selectedFilter works both ways: it preselects an entry here and receives the operator's
        // choice below. A cancelled dialog leaves it as it was.
        if (r.selectedFilter && !r.selectedFilter->isEmpty())
            dlg.selectNameFilter(*r.selectedFilter);
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        if (Modal::exec(&dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            chosen = dlg.selectedFiles().first();
            if (r.selectedFilter)
                *r.selectedFilter = dlg.selectedNameFilter();
        }
    }
    // Applies to the hook's answers as well as the dialog's. With the suffix "xls", "report"
    // becomes "report.xls" while "report.txt" stays; an open request carries no default suffix and
    // is left alone.
    if (!chosen.isEmpty() && !r.defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + r.defaultSuffix;
    return chosen;
}
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &defaultSuffix, const QString &directory, const QString &fileName)
{
    Request r{Request::Kind::Save, caption, filter, defaultSuffix, directory};
    r.fileName = fileName;
    return ask(parent, r);
}

QString getSaveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &filter,
                                 QString *selectedFilter, const QString &directory)
{
    // Starting from the first entry gives the caller a usable filter even when a hook does not set
    // one: "A (*.a);;B (*.b)" gives "A (*.a)".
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

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double v = double(bytes) / 1024;
    int unit = 0;
    // 5632 bytes give 5.50 KB and 1048576 give 1.00 MB. The limit on unit keeps the index inside
    // the table, so 2048 TB stays "2048.00 TB".
    while (v >= 1024 && unit < 3) {
        v /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QString::number(v, 'f', 2), QLatin1String(units[unit]));
}

void routePrintToFile(QPrintDialog *dialog)
{
    // The names are those of Qt's print dialog on this desktop: the file field, its "..."
    // and the list of printers, whose last entry prints to a file.
    auto *browse = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("fileBrowser")) : nullptr;
    auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("filename")) : nullptr;
    // Without both the button and the field the dialog keeps its own behaviour. The printer list
    // may be missing; it is tested where it is used.
    if (!browse || !name)
        return;
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    // Drops every receiver of the click, Qt's own included, so that one file dialog opens and not
    // two. It also makes a second call on the same dialog replace the first connection.
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, dialog, [dialog, name, printers] {
        // The path already typed is where the new choice starts: "/tmp/out.pdf" offers "out.pdf"
        // in "/tmp". An empty field gives no directory and no name.
        const QFileInfo now(name->text().trimmed());
        const QString chosen =
            getSaveFileName(dialog, QStringLiteral("打印到文件"), QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"),
                            now.fileName().isEmpty() ? QString() : now.absolutePath(), now.fileName());
        if (chosen.isEmpty())
            return;
        name->setText(QDir::toNativeSeparators(chosen));
        if (printers && printers->count() > 0)
            printers->setCurrentIndex(printers->count() - 1);
    });
}

namespace {
class PrintDialogWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // ChildPolished is awaited because at ChildAdded the child may still be under
        // construction: the cast would fail and its button and field would not exist yet.
        if (e->type() == QEvent::ChildPolished)
            if (auto *pd = qobject_cast<QPrintDialog *>(static_cast<QChildEvent *>(e)->child()))
                routePrintToFile(pd);
        return QObject::eventFilter(watched, e);
    }
};
}

void routePrintDialogsOf(QWidget *owner)
{
    // The owner is also the filter's parent, so the filter lives exactly as long as the window it
    // watches.
    if (owner)
        owner->installEventFilter(new PrintDialogWatch(owner));
}

void setHook(Hook h) { g_hook = std::move(h); }
void clearHook() { g_hook = nullptr; }
}
