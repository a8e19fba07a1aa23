/*
 * Shows a stock table as a searchable list and lets its rows be corrected or deleted, driven by a
 * StockQueryProfile. The profile supplies captions, columns, key columns and the counters that may
 * be edited. A correction copies the current row into a map, opens the dialog made by the
 * subclass, passes the old and new values to StockQueries::correct() and queries again. Window and
 * dialog hold the profile by reference, so it must outlive both.
 */
#include "documents/ui/stockquerywindows.h"
#include "common/ui/windowregistry.h"
#include "common/typedvalues.h"
#include "common/ui/datebuttons.h"
#include <QGroupBox>
#include "common/ui/dialogparts.h"
#include "common/ui/gridexport.h"
#include "common/ui/keyfilters.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Null is shown as "0", so an untouched counter still reads as a number. Fifteen significant
// digits hide binary rounding: 0.1 + 0.2 gives "0.3", not "0.30000000000000004".
QString numberText(const QVariant &v) { return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15); }
}

StockCorrectionDialog::StockCorrectionDialog(const StockQueryProfile &p, const QVariantMap &row, QWidget *parent)
    : QDialog(parent), m_p(p)
{
    if (p.fixedDialog)
        SetupFixedDialog(this, p.dialogClass, p.dialogCaption);
    else {
        setObjectName(p.dialogClass);
        setWindowTitle(p.dialogCaption);
    }
    auto *g = new QGridLayout;
    int r = 0;
    // Adds one labelled box on the next grid row. Both loops below share r, so the counters
    // continue under the read-only boxes.
    auto add = [&](const StockQueryProfile::Box &b, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(b.name);
        e->setReadOnly(readOnly);
        const QVariant v = row.value(b.field);
        // A read-only value that is not a double is shown as it is, so a text code such as "007"
        // keeps its zeros. Read-only doubles and all counters go through numberText().
        e->setText(readOnly && v.typeId() != QMetaType::Double ? v.toString() : numberText(v));
        auto *l = new QLabel(b.label, this);
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        g->addWidget(e, r, 1);
        ++r;
        return e;
    };
    for (const auto &b : p.shown)
        add(b, true);
    for (const auto &b : p.counters) {
        QLineEdit *e = add(b, false);
        if (p.numericKeysOnly)
            FilterNumericKey(e);
        // The order must stay that of p.counters: confirm() uses one index for both lists, and
        // values() returns the numbers in this order.
        m_counters << e;
    }
    QPushButton *ok = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    QPushButton *back = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ButtonRow({ok, back}));
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(back, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    if (!m_counters.isEmpty())
        m_counters.first()->setFocus();
}

QLineEdit *StockCorrectionDialog::box(const QString &name) const { return findChild<QLineEdit *>(name); }

void StockCorrectionDialog::confirm()
{
    // Numbers are collected locally and reach m_values only after every box was read. The first
    // box that fails gets the message and the focus, and the dialog stays open.
    QVector<double> values;
    for (int i = 0; i < m_counters.size(); ++i) {
        double x = 0;
        if (!ReadTypedNumber(m_counters[i]->text(), &x)) {
            Msg::information(this, TypedNumberProblem(m_p.counters[i].label, m_counters[i]->text()));
            m_counters[i]->setFocus();
            return;
        }
        values << x;
    }
    m_values = values;
    done(QDialog::Accepted);
}

StockQueryWindow::StockQueryWindow(const StockQueryProfile &p) : m_p(p)
{
    // Drops the first character of the class name: "TFormkpkccx" would become "Formkpkccx".
    setObjectName(p.windowClass.mid(1));
    setupList(p.caption, QStringLiteral("qsty"), QStringLiteral("dbgrid1"), p.columns);
    m_search = addFilter(p.searchLabel, QStringLiteral("Edit1"));
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn2"));
    addButton(QStringLiteral("打印"), QStringLiteral("BitBtn3"), [this] { print(); });
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn4"));
    EndFilterRow(filterBox());
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *correctItem = m_rowMenu->addAction(QStringLiteral("修改"), this, [this] { guarded(this, [&] { correctRow(); }); });
    correctItem->setObjectName(QStringLiteral("N1"));
    if (p.canDelete) {
        m_rowMenu->addSeparator();
        QAction *deleteItem = m_rowMenu->addAction(QStringLiteral("删除一行记录"), this, [this] { guarded(this, [&] { deleteRow(); }); });
        deleteItem->setObjectName(QStringLiteral("N3"));
    }
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid itself would shift the menu by the headers.
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_rowMenu->popup(grid()->viewport()->mapToGlobal(pos)); });
}

void StockQueryWindow::buildQuery(Query &q) { StockQueries::setQuery(q, m_p, m_search->text()); }

void StockQueryWindow::print()
{
    if (hasRows())
        PreviewGridEh(grid(), m_p.printTitle, QStringLiteral("s"));
}

void StockQueryWindow::correctRow()
{
    if (!hasRows())
        return;
    const int row = grid()->currentRow();
    QVariantMap values;
    const GridModel *m = grid()->gridModel();
    for (const auto &b : m_p.shown)
        values.insert(b.field, m->value(row, b.field));
    for (const auto &b : m_p.counters)
        values.insert(b.field, m->value(row, b.field));
    // Key columns need not be among the boxes, so they are added separately. A field already in
    // the map just gets the same value again.
    for (const auto &k : m_p.keys)
        values.insert(k.column, m->value(row, k.column));
    // The dialog also has a parent, but the unique_ptr deletes it on every way out, so dialogs do
    // not pile up while the window is open.
    std::unique_ptr<StockCorrectionDialog> d(makeDialog(values));
    if (Modal::exec(d.get()) != QDialog::Accepted)
        return;
    // `values` holds the row as it was before the edit, counters included; d->values() holds the
    // new counters.
    StockQueries::correct(m_p, values, d->values());
    // Read before runQuery(), because afterwards the same row index may belong to another record.
    // The iid then brings the cursor back to the corrected row.
    const qint64 iid = m->value(row, QStringLiteral("iid")).toLongLong();
    runQuery();
    grid()->locate(QStringLiteral("iid"), iid);
}

void StockQueryWindow::deleteRow()
{
    // The menu omits the item when canDelete is false; testing it here too keeps the rule with the
    // action itself.
    if (!hasRows() || !m_p.canDelete)
        return;
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这行记录吗？")))
        return;
    StockQueries::removeRow(m_p, grid()->currentValue(QStringLiteral("iid")).toLongLong());
    runQuery();
}

VELMORA_REGISTER_WINDOW(TFormkpkccx);
VELMORA_REGISTER_WINDOW(TFormmpkccx);
VELMORA_REGISTER_WINDOW(TFormkhqtj);
