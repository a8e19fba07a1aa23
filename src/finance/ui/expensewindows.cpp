/*
 * A dialog that edits one expense entry, and the list window that opens it, filters the entries
 * and shows their total. The list hands the dialog a copy of the selected row, or nothing for a
 * new entry; the dialog checks and saves through Expenses, then calls afterAdd or afterChange so
 * that the list behind it reloads while the dialog is still open. m_loaded carries the number of
 * the loaded entry into the save and is empty for a new one. ini() has to run before loadRow(),
 * since it clears the fields that loadRow() fills.
 */
#include "finance/ui/expensewindows.h"
#include "common/ui/typedfields.h"
#include "admin/session.h"
#include "common/ui/windowregistry.h"
#include "platform/decimal.h"
#include "common/numbering.h"
#include "common/ui/datebuttons.h"
#include "common/ui/dialogparts.h"
#include "common/ui/gridexport.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "finance/moneyjournal.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using T = GridColumn::Type;
const QString kDay = QStringLiteral("yyyy-MM-dd");

}

// ---------------------------------------------------------------- dialog

TFormxzrczc::TFormxzrczc(QWidget *parent) : QDialog(parent)
{
    SetupFixedDialog(this, QStringLiteral("Formxzrczc"), QStringLiteral("编辑支出管理"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g);
    m_date = MakeEdit(this, QStringLiteral("Edit1"));
    m_pickDate = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral(">>>"));
    m_pickDate->setFixedWidth(40);
    m_number = MakeEdit(this, QStringLiteral("Edit2"));
    m_number->setReadOnly(true);
    m_feeName = MakeFreeCombo(this, QStringLiteral("cbfymc"));
    m_summary = MakeEdit(this, QStringLiteral("Edit3"));
    m_amount = MakeEdit(this, QStringLiteral("Edit4"));
    m_handler = MakeFreeCombo(this, QStringLiteral("cbjbr"));
    m_remark = MakeEdit(this, QStringLiteral("Edit5"));
    LimitToColumns(QStringLiteral("s_rczcb"), {{m_feeName, "fymc"}, {m_summary, "zy"}, {m_handler, "jbr"}, {m_remark, "bzsm"}});
    int r = 0;
    AddFieldRow(g, r++, QStringLiteral("日期"), m_date, m_pickDate);
    AddFieldRow(g, r++, QStringLiteral("自动编号"), m_number);
    AddFieldRow(g, r++, QStringLiteral("费用名称"), m_feeName);
    AddFieldRow(g, r++, QStringLiteral("摘要说明"), m_summary);
    AddFieldRow(g, r++, QStringLiteral("支出金额"), m_amount);
    AddFieldRow(g, r++, QStringLiteral("经办人"), m_handler);
    AddFieldRow(g, r++, QStringLiteral("备注说明"), m_remark);
    QPushButton *saveButton = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *closeButton = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton *iniButton = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    // Hidden and in no layout, but its click stays connected to ini().
    iniButton->hide();
    v->addLayout(ButtonRow({saveButton, closeButton}));
    ConnectSave(saveButton, this, [this] { saveEntry(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(iniButton, &QPushButton::clicked, this, &TFormxzrczc::ini);
    // The focus moves on to the fee name only when a date was picked; the button hides in both
    // cases.
    connect(m_pickDate, &QPushButton::clicked, this, [this] {
        if (PickDateInto(m_date, this))
            m_feeName->setFocus();
        m_pickDate->hide();
    });
    RevealWhileFocused(m_date, m_pickDate);
    // Comes after the rows and buttons are in place, because the size hint depends on them. The
    // width is at least 420: a hint of 380 x 300 gives 420 x 300.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TFormxzrczc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

// Prepares the dialog for a new entry. It runs before the dialog opens and again after each added
// entry, so the date returns to today and a new number is fetched.
void TFormxzrczc::ini()
{
    m_loaded.clear();
    m_date->setText(QDate::currentDate().toString(kDay));
    m_number->clear();
    // Guarded apart from the lists below, so that a failure to get a number does not keep the
    // combo boxes from being filled.
    guarded(this, [&] { m_number->setText(GetNextExpenseNo()); });
    guarded(this, [&] {
        FillFreeCombo(m_feeName, Expenses::feeNames());
        FillFreeCombo(m_handler, Expenses::handlers());
    });
    for (QLineEdit *e : {m_summary, m_amount, m_remark})
        e->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

// Expects lower-case field names as keys; a missing key reads as an invalid QVariant and leaves
// its field empty.
void TFormxzrczc::loadRow(const QVariantMap &stored)
{
    auto v = [&](const char *f) { return stored.value(QString::fromLatin1(f)); };
    const QDate d = Dialect::toDate(v("drq"));
    m_date->setText(d.isValid() ? d.toString(kDay) : QString());
    m_number->setText(v("djh").toString());
    // Remembers the number as loaded; saveEntry() passes it to Expenses::save beside the entry
    // itself.
    m_loaded = m_number->text();
    m_feeName->setEditText(v("fymc").toString());
    m_summary->setText(v("zy").toString());
    m_amount->setText(v("je").isNull() ? QString() : ShortestNumberText(v("je").toDouble()));
    m_handler->setEditText(v("jbr").toString());
    m_remark->setText(v("bzsm").toString());
}

Expenses::Entry TFormxzrczc::entry() const
{
    // Filled by position, so the order here must match the members of Expenses::Entry.
    return {m_number->text(), m_date->text(), m_feeName->currentText(), m_summary->text(), m_amount->text(), m_handler->currentText(),
            m_remark->text()};
}

bool TFormxzrczc::saveEntry()
{
    QDate date;
    double amount = 0;
    // A blank amount becomes 0 only once date and fee name are filled in. With the fee name blank
    // too, the amount stays blank. This must precede entry(), which reads the box.
    if (!m_date->text().trimmed().isEmpty() && !m_feeName->currentText().trimmed().isEmpty() && m_amount->text().trimmed().isEmpty())
        m_amount->setText(QStringLiteral("0"));
    const Expenses::Entry e = entry();
    // The focus goes to the field the problem names; whatever is neither date nor fee name lands
    // on the amount.
    if (const Expenses::Problem p = Expenses::check(e, &date, &amount)) {
        Msg::information(this, p.message);
        if (p.field == Expenses::Problem::Date)
            m_date->setFocus();
        else if (p.field == Expenses::Problem::FeeName)
            m_feeName->setFocus();
        else
            m_amount->setFocus();
        return false;
    }
    Expenses::Result res;
    // On failure the dialog stays open with the typed values, and neither callback runs.
    if (!guarded(this, [&] { res = Expenses::save(e, m_loaded); }))
        return false;
    // A changed entry closes the dialog. The list is reloaded first, so it already shows the
    // change behind the message.
    if (res.changed) {
        if (afterChange)
            guarded(this, afterChange);
        Msg::information(this, QStringLiteral("修改成功！"));
        accept();
        return true;
    }
    // An added entry keeps the dialog open for the next one. ini() follows the save, so the number
    // it fetches is asked for after this entry was stored.
    if (afterAdd)
        guarded(this, afterAdd);
    ini();
    Msg::information(this, QStringLiteral("新增成功！"));
    return true;
}

// ---------------------------------------------------------------- list

TFormrczcgl::TFormrczcgl()
{
    setObjectName(QStringLiteral("Formrczcgl"));
    setupList(QStringLiteral("日常其它支出管理"), QStringLiteral("qsty"), QStringLiteral("dbgrid3"),
              {{"djh", "自动编号", T::Text, {}, 130},
               {"drq", "日期", T::Date, {}, 90},
               {"fymc", "费用名称", T::Text, {}, 120},
               {"zy", "摘要", T::Text, {}, 180},
               {"je", "支出金额", T::Float, GridColumn::Money, 90},
               {"jbr", "经办人", T::Text, {}, 80},
               {"bzsm", "备注", T::Text, {}, 150},
               {"czy", "操作员", T::Text, {}, 80}});
    auto *feeRow = new QHBoxLayout;
    feeRow->addWidget(new QLabel(QStringLiteral("费用名称"), filterBox()));
    m_feeName = new QComboBox(filterBox());
    m_feeName->setObjectName(QStringLiteral("cbzclx"));
    m_feeName->setMinimumWidth(160);
    feeRow->addWidget(m_feeName);
    feeRow->addStretch(1);
    // Index 0 puts the fee row above the filter fields; the cast relies on the filter box having a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(filterBox()->layout())->insertLayout(0, feeRow);

    m_from = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    // The click handlers of both date buttons are empty here; the buttons are paired with their
    // edits in ShowDateButtonsOnFocus below.
    m_pickFrom = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn7"), [] {});
    m_to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    m_pickTo = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn8"), [] {});
    ShowDateButtonsOnFocus(this, {{m_from, m_pickFrom}, {m_to, m_pickTo}});
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActEdit)->setObjectName(QStringLiteral("BitBtn3"));
    addButton(QStringLiteral("打印"), QStringLiteral("BitBtn9"), [this] {
        if (hasRows())
            PreviewGridEh(grid(), QStringLiteral("日常收支报表"), QStringLiteral("s"));
    });
    addStandardButton(ActAdd)->setObjectName(QStringLiteral("BitBtn2"));
    addStandardButton(ActDelete)->setObjectName(QStringLiteral("BitBtn4"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn5"));
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn6"));
    setHint(QStringLiteral("提示：请先点击“新增”按钮！"));
    setSelectionFields(QString(), QStringLiteral("iid"));

    m_total = new StatusPanels({{QStringLiteral("总金额"), 100, true}, {QStringLiteral("0"), 200, false}}, this);
    m_total->setObjectName(QStringLiteral("sb1"));
    body()->addWidget(m_total);

    // Added before the database is asked, so index 0 exists even when reading the fee names fails.
    m_feeName->addItem(QStringLiteral("所有"));
    guarded(this, [&] { m_feeName->addItems(Expenses::feeNames()); });
    m_feeName->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // The starting period reaches back 30 days: on 31 March it begins on 1 March.
    m_from->setText(today.addDays(-30).toString(kDay));
    m_to->setText(today.toString(kDay));
}

Expenses::Filter TFormrczcgl::filter() const
{
    return {m_feeName->currentText(), MoneyJournal::filterDate(m_from->text()), MoneyJournal::filterDate(m_to->text())};
}

void TFormrczcgl::buildQuery(Query &q) { Expenses::setListQuery(q, filter()); }

// The total is computed from the same filter() as the list query and goes into panel 1, beside the
// caption in panel 0.
void TFormrczcgl::afterQuery() { m_total->setPanelText(1, Expenses::total(filter())); }

void TFormrczcgl::addRecord()
{
    // Requeries on every way out of the function, an exception included. Being declared before the
    // dialog, it is destroyed after it. The call is guarded because an exception leaving a
    // destructor would end the program.
    struct Requery {
        TFormrczcgl *w;
        ~Requery() { guarded(w, [&] { w->runQuery(); }); }
    } requery{this};
    TFormxzrczc d(this);
    d.ini();
    d.afterAdd = [this] {
        reopen();
        // Selects the last row of the reopened list.
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    };
    Modal::exec(&d);
}

void TFormrczcgl::editRecord()
{
    const int row = grid()->currentRow();
    // The row is copied before the dialog opens, so the dialog does not depend on the grid, which
    // afterChange reloads. Keys are lowered to suit loadRow().
    QVariantMap stored;
    for (const QString &f : query().fields())
        stored.insert(f.toLower(), grid()->gridModel()->value(row, f));
    struct Requery {
        TFormrczcgl *w;
        ~Requery()
        {
            guarded(w, [&] {
                // The requery comes first, since the selected entry has to be found again among
                // the new rows.
                w->runQuery();
                w->relocateToSelectedIid();
            });
        }
    } requery{this};
    TFormxzrczc d(this);
    d.ini();
    d.loadRow(stored);
    d.afterChange = [this] { reopen(); };
    Modal::exec(&d);
}

void TFormrczcgl::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The iid is taken from the current row before the requery replaces the rows; if the removal
    // throws, the requery is skipped.
    Expenses::remove(grid()->currentValue(QStringLiteral("iid")).toInt());
    runQuery();
}

VELMORA_REGISTER_WINDOW(TFormrczcgl);
