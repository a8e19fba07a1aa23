#pragma once
#include <QDialog>
#include <functional>
#include "platform/report/reportengine.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTimer;

// The designer of a template: its text with the fields of the handed datasets to insert,
// a live preview on those datasets, and save into the report folder.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `data` is read once; `path` need not exist (the designer then starts a new template).
    ReportDesigner(const QString &path, ReportData data, const QString &dataError = QString(),
                   QWidget *parent = nullptr);

    QString templateText() const;
    void setTemplateText(const QString &text);
    // Lays the current text out now; false (with the fault in the status line) when it cannot.
    bool refresh();
    // Saves into the template's file; refuses a faulty template and a folder that cannot be
    // written, with a message. True when saved.
    bool save();
    bool modified() const { return m_modified; }
    int previewPages() const { return int(m_prepared.pages.size()); }
    const PreparedReport &prepared() const { return m_prepared; }
    QString statusText() const;

    // A small starting template for a new file.
    static QString newTemplateText(const QString &title);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool confirmClose();
    void showPreviewPage();
    QString m_path;
    ReportData m_data;
    QString m_dataError;
    PreparedReport m_prepared;
    bool m_modified = false;
    bool m_closing = false;
    QPlainTextEdit *m_edit = nullptr;
    QListWidget *m_fields = nullptr;
    QLabel *m_view = nullptr;
    QLabel *m_status = nullptr;
    QSpinBox *m_page = nullptr;
    QTimer *m_timer = nullptr;
};
