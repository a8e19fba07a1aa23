#pragma once
#include <QDialog>
#include <QTableView>
#include <QDate>
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include "documents/scratchtable.h"
#include "masterdata/ui/picklistdialog.h"

class QLineEdit;
class QPushButton;
class QLabel;
class StatusPanels;

// The editable grid of an entry form: a cell opens for editing on a typed key, F2, a
// double-click or a click on the current cell (at once, so that keys typed right after the
// click land in it); Tab and Enter store the cell and move on to the next cell that can be
// edited, Shift+Tab back; leaving the grid stores the open cell; Down on the last line
// appends a line.
// The pick column shows a ">>>" button on its current cell and in its editor; Ctrl+Enter
// in that column presses it.
class EntryGrid : public QTableView {
    Q_OBJECT
public:
    explicit EntryGrid(QWidget *parent = nullptr);
    // Stores what an open cell editor holds (the line is posted) and closes the editor.
    void commitEditor();
    // The column whose cells carry the pick button (-1: none).
    void setPickColumn(int column);
    int pickColumn() const { return m_pickColumn; }
    // Stores the open editor, then asks for the pick of the line.
    void requestPick(int row);
    // A code typed into the pick column and stored without a pick: its line (or -1), once.
    int takeTypedCode();
    void noteTypedCode(int row);   // the delegate: a code was typed into the line's pick cell
signals:
    void pickRequested(int row);
    void codeTyped(int row);   // after a typed code was stored, unless a pick came first
protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Tab, Shift+Tab and Enter go to the next or previous cell that can be edited.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
private:
    int m_pickColumn = -1;
    int m_typedRow = -1;
    QPersistentModelIndex m_pressedCurrent;   // the current cell the left button went down on
};

// The document entry dialog shared by the document entry forms: header (date, number,
// partner, contact, remark), a grid over the local scratch table, the status bar total and
// the buttons reset, preview, save, report design, return; the hidden hooks `ini`, `ini2`,
// `btnfh` and `prt`. A member form derives from it and adds its picks.
class TDocumentEntryForm : public QDialog {
    Q_OBJECT
public:
    TDocumentEntryForm(const TDocumentProfile &profile, QWidget *parent = nullptr);
    ~TDocumentEntryForm() override;

    const TDocumentProfile &profile() const { return m_p; }
    ScratchTable &scratch() { return m_scratch; }
    ScratchModel *model() const { return m_model; }
    EntryGrid *grid() const { return m_grid; }
    QString loadedNumber() const { return m_loaded; }

    // Hooks clicked by the list and by the form itself.
    void ini();          // new document: new number, today, 50 blank lines
    void ini2();         // stored document copied into the scratch table by the list
    void btnfh();        // page keys of the scratch lines
    void prt();          // staging tables and print, without preview
    // The change path of the list: copies the stored document into the scratch table and
    // opens the form on it. Nothing when it is not stored.
    void loadStored(const QString &number);

    void save();         // "保存整张..."
    void preview();      // "打印预览"
    void design();       // "报表设计"
    void reset();        // "重填..."

    QString totalText() const;
    double total() const;
    // The grid's lines as text (what Esc compares with the lines the form was opened on).
    QString linesText() const;

protected:
    // Member hooks.
    virtual void pickPartner() {}
    virtual void pickGas(int row) { Q_UNUSED(row); }
    virtual void clearHidden() { m_paid = 0; m_deliveryCode.clear(); m_deliveryName.clear(); }
    virtual QVariantMap headerValues(const QDate &date) const;
    void done(int r) override;   // closing closes the grid

    // Shared picks (entrypicks.cpp). The customer pick (TFormdckh) fills the partner fields.
    void pickCustomer();
    // The gas pick over the gas names (TFormdcsp) on the line's code cell: on a choice the
    // line takes `fields` of the chosen gas and the `fixed` values (and what `extra` adds),
    // and the cursor goes to `nextColumn`. Nothing found: the message, cursor on the code.
    void pickGasName(int row, const QStringList &fields, const QVariantMap &fixed, const QString &nextColumn,
                     const std::function<void(QVariantMap &line)> &extra = {});
    // The pick list of a line's gas: for a code the person typed, the one gas with that code
    // without the list (the list when none or several have it).
    PickListDialog::Result pickLineGas(const PickListProfile &profile, Query &q);

    // Preparation shared by save and preview: false when the action stops (a message was
    // shown or the grid is empty). Fills the date.
    bool prepare(QDate *date);
    // A typed code's line takes its gas as a pick would.
    void settleTypedCode();
    bool codesHaveNames();   // false (and said) when a line's code has no gas
    void refresh();      // reopen the grid in entry order and show the total
    void showTotal();

    const TDocumentProfile &m_p;
    ScratchTable m_scratch;
    DocumentStore m_store;       // keeps its statements prepared while the form is open
    ScratchModel *m_model;
    EntryGrid *m_grid;
    StatusPanels *m_statusBar = nullptr;
    QLineEdit *m_date, *m_number, *m_partnerCode, *m_partnerName, *m_contact, *m_remark;
    QLineEdit *m_reference = nullptr;   // the referred document's number (profile's referenceColumn)
    QLineEdit *m_pickEdit;         // the field whose ">>>" m_pickPartner is: m_partnerCode, or m_reference
    QPushButton *m_pickDate, *m_pickPartner, *m_resetButton, *m_previewButton, *m_saveButton, *m_designButton, *m_closeButton;
    QString m_loaded;            // the stored document the form was opened on
    QString m_typedCode;         // the code being settled by settleTypedCode
    double m_paid = 0;           // the amount paid (kept at 0)
    QString m_deliveryCode, m_deliveryName;   // the delivery person (normally empty)
    QDate m_printDate;
    bool m_previewing = false;
};
