/*
 * Lists fuel-card top-ups and records new ones. The list window builds its query from a card
 * number and two dates, and its add action opens the top-up dialog, which takes one entry after
 * another. There the card is typed or picked; saving checks the texts, hands them to FuelCards,
 * calls back into the list through afterSave and then resets the fields. ini() has to run before
 * the dialog is shown, because the constructor does not fill in the stations or the date.
 */
#include "finance/ui/fuelcardwindows.h"
#include "common/ui/windowregistry.h"
#include "common/ui/datebuttons.h"
#include "common/ui/dialogparts.h"
#include "common/ui/typedfields.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "finance/moneyjournal.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using T = GridColumn::Type;
const QString kDay = QStringLiteral("yyyy-MM-dd");
}

// ---------------------------------------------------------------- card pick

namespace FuelCardPick {
PickListProfile dckxx()
{
    PickListProfile p = PickLists::base(QStringLiteral("TFormdckxx"), QStringLiteral("卡记录查询"), QStringLiteral("qdckh"));
    p.prompt = QStringLiteral("请输入卡号");
    p.columns = {{"kh", "卡号", T::Text, {}, 180},
                 {"klb", "卡类别", T::Text, {}, 160},
                 {"ye", "卡中余额", T::Float, GridColumn::Money, 120}};
    // pickCard() builds its first query with this same setCardSearch(), so the rows shown on
    // opening and those after a new search follow one rule.
    p.search = [](Query &q, const QString &text) { FuelCards::setCardSearch(q, text); };
    p.sizeable = true;
    return p;
}
}

// ---------------------------------------------------------------- top-up dialog

TFormxzcz::TFormxzcz(QWidget *parent) : QDialog(parent)
{
    SetupFixedDialog(this, QStringLiteral("Formxzcz"), QStringLiteral("充值管理"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g);
    m_cardNumber = MakeEdit(this, QStringLiteral("Edit1"));
    QPushButton *cardButton = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("选择"));
    m_cardKind = MakeFreeCombo(this, QStringLiteral("ComboBox1"));
    m_balanceBefore = MakeEdit(this, QStringLiteral("eqye"));
    m_balanceBefore->setReadOnly(true);
    m_station = MakeFreeCombo(this, QStringLiteral("cbjyzmc"));
    m_amount = MakeEdit(this, QStringLiteral("Edit2"));
    m_remark = MakeEdit(this, QStringLiteral("Edit3"));
    m_date = MakeEdit(this, QStringLiteral("Edit4"));
    QPushButton *pickDate = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    pickDate->setFixedWidth(40);
    int r = 0;
    AddFieldRow(g, r++, QStringLiteral("卡号"), m_cardNumber, cardButton);
    AddFieldRow(g, r++, QStringLiteral("卡类别"), m_cardKind);
    AddFieldRow(g, r++, QStringLiteral("充值前余额"), m_balanceBefore);
    AddFieldRow(g, r++, QStringLiteral("加油站名称"), m_station);
    AddFieldRow(g, r++, QStringLiteral("充值金额"), m_amount);
    AddFieldRow(g, r++, QStringLiteral("备注说明"), m_remark);
    AddFieldRow(g, r++, QStringLiteral("充值日期"), m_date, pickDate);
    LimitToColumns(QStringLiteral("w_kczb"), {{m_cardNumber, "kh"}, {m_cardKind, "klb"}, {m_station, "jyzmc"}, {m_remark, "bzsm"}});
    QPushButton *saveButton = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *closeButton = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton *iniButton = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    iniButton->hide();
    v->addLayout(ButtonRow({saveButton, closeButton}));
    ConnectSave(saveButton, this, [this] { saveEntry(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(iniButton, &QPushButton::clicked, this, &TFormxzcz::ini);
    connect(cardButton, &QPushButton::clicked, this, &TFormxzcz::pickCard);
    connect(pickDate, &QPushButton::clicked, this, [this] { PickDateInto(m_date, this); });
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TFormxzcz::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

void TFormxzcz::ini()
{
    // Emptied first on its own: if stationNames() fails inside guarded(), the second fill never
    // happens and the combo is left empty instead of keeping old names.
    FillFreeCombo(m_station, {});
    guarded(this, [&] { FillFreeCombo(m_station, FuelCards::stationNames()); });
    m_cardNumber->clear();
    m_cardKind->setEditText(QString());
    m_balanceBefore->setText(QStringLiteral("0"));
    m_date->setText(QDate::currentDate().toString(kDay));
    m_amount->clear();
    m_remark->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void TFormxzcz::pickCard()
{
    guarded(this, [&] {
        const PickListProfile profile = FuelCardPick::dckxx();
        Query q = PickLists::query(profile);
        // The number typed so far narrows the list. Leaving the pick list without a choice returns
        // before any field is touched, so what was typed stays.
        FuelCards::setCardSearch(q, m_cardNumber->text());
        const PickListDialog::Result r = PickListDialog::pick(this, profile, q);
        if (!r)
            return;
        m_cardNumber->setText(r.row.str(QStringLiteral("kh")));
        m_cardKind->setEditText(r.row.str(QStringLiteral("klb")));
        m_balanceBefore->setText(FuelCards::balanceText(r.row.num(QStringLiteral("ye"))));
    });
}

// The balance before the top-up is not part of the entry; that field is for show. The values are
// positional and must keep the order of the fields in FuelCards::Entry, since all six are texts
// and a swap would still compile.
FuelCards::Entry TFormxzcz::entry() const
{
    return {m_cardNumber->text(), m_cardKind->currentText(), m_station->currentText(), m_amount->text(), m_remark->text(), m_date->text()};
}

bool TFormxzcz::saveEntry()
{
    if (m_cardNumber->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("卡号，不能为空！"));
        m_cardNumber->setFocus();
        return false;
    }
    // Filled in before entry() reads the fields, so a blank amount goes to check() and save() as
    // "0".
    if (m_amount->text().trimmed().isEmpty())
        m_amount->setText(QStringLiteral("0"));
    if (m_balanceBefore->text().trimmed().isEmpty())
        m_balanceBefore->setText(QStringLiteral("0"));
    QDate date;
    double amount = 0;
    const FuelCards::Entry e = entry();
    // check() also fills date and amount, but only its verdict is used here: save() gets the texts
    // in e.
    if (const FuelCards::Problem p = FuelCards::check(e, &date, &amount)) {
        Msg::information(this, p.message);
        (p.field == FuelCards::Problem::Date ? m_date : p.field == FuelCards::Problem::Amount ? m_amount : m_cardNumber)->setFocus();
        return false;
    }
    // After a failed save the fields keep their contents, so the user can try again without
    // retyping.
    if (!guarded(this, [&] { FuelCards::save(e); })) {
        m_cardNumber->setFocus();
        return false;
    }
    // The top-up is already stored here, so a failing list refresh does not change the result: the
    // fields are still reset and true is returned.
    if (afterSave)
        guarded(this, afterSave);
    ini();
    Msg::information(this, QStringLiteral("充值成功！"));
    return true;
}

// ---------------------------------------------------------------- list

TFormkjygl::TFormkjygl()
{
    setObjectName(QStringLiteral("Formkjygl"));
    setupList(QStringLiteral("卡充值管理"), QStringLiteral("qczcx"), QStringLiteral("dbgrid1"),
              {{"drq", "充值日期", T::Date, {}, 90},
               {"kh", "卡号", T::Text, {}, 150},
               {"klb", "卡类别", T::Text, {}, 110},
               {"czje", "充值金额", T::Float, GridColumn::Money, 100},
               {"jyzmc", "油站名称", T::Text, {}, 160},
               {"bzsm", "备注说明", T::Text, {}, 200}});
    m_cardNumber = addFilter(QStringLiteral("卡号"), QStringLiteral("Edit1"), 120);
    m_from = addFilter(QStringLiteral("充值日期从"), QStringLiteral("Edit2"), 100);
    // The buttons get empty click actions here; ShowDateButtonsOnFocus() below receives each one
    // paired with its date field.
    QPushButton *pickFrom = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn7"), [] {});
    m_to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *pickTo = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn8"), [] {});
    ShowDateButtonsOnFocus(this, {{m_from, pickFrom}, {m_to, pickTo}});
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActAdd)->setObjectName(QStringLiteral("BitBtn2"));
    addStandardButton(ActDelete)->setObjectName(QStringLiteral("BitBtn6"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn4"));
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn5"));
    // iid is not a visible column, but deleteRecord() reads it from the current row to tell which
    // top-up to remove.
    setSelectionFields(QString(), QStringLiteral("iid"));
    const QDate today = QDate::currentDate();
    // The first period goes from 30 days back to today: opened on 31 March, it runs from 1 March
    // to 31 March.
    m_from->setText(today.addDays(-30).toString(kDay));
    m_to->setText(today.toString(kDay));
}

void TFormkjygl::buildQuery(Query &q)
{
    FuelCards::setListQuery(q, {m_cardNumber->text(), MoneyJournal::filterDate(m_from->text()),
                                MoneyJournal::filterDate(m_to->text())});
}

void TFormkjygl::addRecord()
{
    TFormxzcz d(this);
    d.ini();
    // Runs after each stored top-up while the dialog is still open. reopen() must come first,
    // because the row count has to include the new record; with 7 rows afterwards, row 6 is
    // selected.
    d.afterSave = [this] {
        reopen();
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    };
    Modal::exec(&d);
}

void TFormkjygl::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // A false result means that there was no record left to delete, for example because another
    // computer removed it first. The list is queried again either way, so a stale row disappears.
    if (!FuelCards::remove(grid()->currentValue(QStringLiteral("iid")).toLongLong()))
        Msg::information(this, QStringLiteral("这条充值记录已经被删除（可能在另一台电脑上），卡中余额没有再改变。"));
    runQuery();
}

VELMORA_REGISTER_WINDOW(TFormkjygl);
