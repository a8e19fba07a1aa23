#pragma once
#include <QDialog>
#include "masterdata/picklists.h"

class QLineEdit;
class QPushButton;
class DBGrid;

// The pick-list dialog: one modal window design for every "choose one row" list
// (customer TFormdckh, gas TFormdcsp, supplier TFormdcgysxx, ...). Each member is a
// PickListProfile (masterdata/picklists.h): caption, prompt, columns, its own search, button
// names and differences. The caller owns the query (PickLists::query(profile)): it fills it
// before, the dialog shows it and may refill it with its own "查询", and the caller reads the
// chosen row afterwards.
//
// How a caller picks (the whole protocol in one call):
//
//   // 1. the caller's own statement on its own query, typed text as bound LIKE
//   Query q = PickLists::query(PickLists::dcsp());
//   PickLists::setContainsSearch(q,
//       "select * from s_spmcb where " + Dialect::ciLike("spmc", ":spmc") + " or "
//           + Dialect::ciLike("xhgg", ":xhgg") + " order by spbh, spmc",
//       {"spmc", "xhgg"}, m_gasCode->text());
//   // 2.-5. opens it; no rows: the message and nothing else; otherwise the dialog, modally;
//   //       the query is closed afterwards in every case
//   const auto r = PickListDialog::pick(this, PickLists::dcsp(), q);
//   if (r) {                                   // chosen: read the row by field name
//       m_gasCode->setText(r.row.str("spbh"));
//       m_gasName->setText(r.row.str("spmc"));
//       m_count->setFocus();
//   } else if (r.status == PickListDialog::NotFound) {
//       m_gasCode->setFocus();                 // where the caller wants the focus back
//   }
//
// When the caller's statement is the member's own search, `pickBy(this, profile, text)` does
// step 1 too, on a query of its own. Pass another not-found text as the last argument where a caller has its own
// (for example "没有查询到油品记录！"). Run the call inside guarded(...): a database error of
// the caller's search opens no dialog. Confirming with no row under the cursor returns
// nothing chosen, so the caller's fields stay as they were.
class PickListDialog : public QDialog {
    Q_OBJECT
public:
    enum Status { NotFound, Cancelled, Chosen };
    struct Result {
        Status status = Cancelled;
        PickedRow row;
        explicit operator bool() const { return status == Chosen; }
    };

    // Shows `query` (open or not), which outlives the dialog.
    PickListDialog(const PickListProfile &profile, Query &query, QWidget *owner);
    ~PickListDialog() override;

    // The caller's protocol, on a query the caller has set (opened here when it is not open).
    static Result pick(QWidget *owner, const PickListProfile &profile, Query &query,
                       const QString &notFound = QStringLiteral("没有查询到您需要的记录！"));
    // The same for a code the person typed: when exactly one row's `field` is that code
    // (blanks and letter case aside) it is chosen without the dialog; otherwise as pick().
    static Result pickTyped(QWidget *owner, const PickListProfile &profile, Query &query, const QString &field,
                            const QString &code,
                            const QString &notFound = QStringLiteral("没有查询到您需要的记录！"));
    // The same with the member's own search over `text` as the caller's statement.
    static Result pickBy(QWidget *owner, const PickListProfile &profile, const QString &text,
                         const QString &notFound = QStringLiteral("没有查询到您需要的记录！"));

    const PickListProfile &profile() const { return m_profile; }
    Query &query() const { return m_query; }
    QLineEdit *searchField() const { return m_edit; }   // nullptr for members without one
    DBGrid *grid() const { return m_grid; }

    void search();           // the member's own "查询"; database errors are shown, the dialog stays
    void confirm();          // the confirm button: closes with Accepted
    PickedRow currentRow() const;   // empty when the grid has no current row

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void loadGrid();
    void activateFromGrid();   // Enter and double-click in the grid

    PickListProfile m_profile;
    Query &m_query;
    QLineEdit *m_edit = nullptr;
    DBGrid *m_grid = nullptr;
    bool m_shownOnce = false;
};
