#pragma once
#include <QDialog>
#include <functional>
#include "platform/report/reportengine.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class ReportCanvas;
class ReportPropertyPanel;

// The designer of a template: the page with its bands and items to arrange with the mouse
// and the keys, a property panel, undo and redo of every change, a preview on the handed
// datasets (whatever the print staging holds), save with the previous version kept beside
// the file, and the shipped template to go back to. The text of the template stays
// available on its own tab; a fault there names its line.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `data` is read once; `path` need not exist (the designer then starts a new template).
    ReportDesigner(const QString &path, ReportData data, const QString &dataError = QString(),
                   QWidget *parent = nullptr);

    QString templateText() const;
    // Replaces the template (a fresh start: the undo history begins here).
    void setTemplateText(const QString &text);
    // Lays the current text out now; false (with the fault in the status line) when it cannot.
    bool refresh();
    // Saves into the template's file; refuses a faulty template and a folder that cannot be
    // written, with a message. True when saved.
    bool save();
    // Writes the shipped version of the template over the file (after asking) and shows it.
    bool restoreDefault();
    // Shows the page as it prints with the handed datasets.
    void preview();
    void undo();
    void redo();
    bool canUndo() const { return m_pos > 0; }
    bool canRedo() const { return m_pos + 1 < m_history.size(); }
    bool modified() const { return m_modified; }
    int previewPages() const { return int(m_prepared.pages.size()); }
    const PreparedReport &prepared() const { return m_prepared; }
    QString statusText() const;
    // The line of the text the last fault was found on (0: none).
    int faultLine() const { return m_faultLine; }
    const ReportTemplate &currentTemplate() const { return *m_tpl; }
    ReportCanvas *canvas() const { return m_canvas; }

    // A small starting template for a new file.
    static QString newTemplateText(const QString &title);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    void showEvent(QShowEvent *e) override;

private:
    bool confirmClose();
    // The text was changed on the text tab: read it into the canvas when it is sound.
    bool readText(bool record);
    void designEdited();
    void loadState(const QByteArray &json);
    void setEditorText(const QString &text);
    void showFault(const QString &text, int line);
    void updateActions();
    void applyZoom(int index);

    QString m_path;
    ReportData m_data;
    QString m_dataError;
    PreparedReport m_prepared;
    std::unique_ptr<ReportTemplate> m_tpl;
    QVector<QByteArray> m_history;
    int m_pos = 0;
    int m_faultLine = 0;
    bool m_modified = false;
    bool m_closing = false;
    bool m_settingText = false;
    bool m_fitted = false;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_designTab = nullptr;
    ReportCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReportPropertyPanel *m_panel = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    QLabel *m_fault = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_zoom = nullptr;
    QComboBox *m_addBand = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    QTimer *m_timer = nullptr;
    QList<QWidget *> m_designTools;   // the tools that act on the page
};
