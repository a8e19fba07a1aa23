#pragma once
#include <QString>
#include <functional>

class QPrintDialog;
class QWidget;

// The one seam through which file dialogs are shown. Tests install a hook that picks
// the file instead of a person (an empty answer is a cancelled dialog).
// Filters are given the Qt way: "Excel files (*.xls)", several joined by ";;".
namespace FileDialogs {
struct Request {
    enum class Kind { Save, Open };
    Kind kind;
    QString caption;
    QString filter;
    QString defaultSuffix;
    QString directory;
    // Save dialogs with several formats: the filter the operator chose ends up here
    // (a hook answering for a person sets it too; left alone, the first filter counts).
    QString *selectedFilter = nullptr;
    // Save dialogs: the file name offered in `directory` (empty: none).
    QString fileName;
};
using Hook = std::function<QString(const Request &)>;

// The chosen file; empty when cancelled. A name without a suffix gets `defaultSuffix`.
// An existing file is not confirmed here: callers ask when they need to.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &defaultSuffix = QString(), const QString &directory = QString(),
                        const QString &fileName = QString());
// The same with the filter chosen (one of `filter`'s ";;"-separated entries) in *selectedFilter.
QString getSaveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &filter,
                                 QString *selectedFilter, const QString &directory = QString());
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &directory = QString());

// The size of a file as the file list shows it: "764 字节", "5.50 KB", "1.20 MB".
QString sizeText(qint64 bytes);

// The print dialog's "..." beside the output file asks through this seam too (Qt's own
// dialog would otherwise open there, past the seam and in Qt's own columns).
void routePrintToFile(QPrintDialog *dialog);
// The same for the print dialog a window of Qt's opens by itself (the print preview's):
// each print dialog that `owner` comes to own is routed when it is first shown.
void routePrintDialogsOf(QWidget *owner);

void setHook(Hook h);
void clearHook();
}
