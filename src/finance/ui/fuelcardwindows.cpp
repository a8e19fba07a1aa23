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
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"));
    QPushButton *BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("选择"));
    ComboBox1 = MakeFreeCombo(this, QStringLiteral("ComboBox1"));
    eqye = MakeEdit(this, QStringLiteral("eqye"));
    eqye->setReadOnly(true);
    cbjyzmc = MakeFreeCombo(this, QStringLiteral("cbjyzmc"));
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"));
    Edit3 = MakeEdit(this, QStringLiteral("Edit3"));
    Edit4 = MakeEdit(this, QStringLiteral("Edit4"));
    QPushButton *BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    BitBtn4->setFixedWidth(40);
    int r = 0;
    AddFieldRow(g, r++, QStringLiteral("卡号"), Edit1, BitBtn3);
    AddFieldRow(g, r++, QStringLiteral("卡类别"), ComboBox1);
    AddFieldRow(g, r++, QStringLiteral("充值前余额"), eqye);
    AddFieldRow(g, r++, QStringLiteral("加油站名称"), cbjyzmc);
    AddFieldRow(g, r++, QStringLiteral("充值金额"), Edit2);
    AddFieldRow(g, r++, QStringLiteral("备注说明"), Edit3);
    AddFieldRow(g, r++, QStringLiteral("充值日期"), Edit4, BitBtn4);
    LimitToColumns(QStringLiteral("w_kczb"), {{Edit1, "kh"}, {ComboBox1, "klb"}, {cbjyzmc, "jyzmc"}, {Edit3, "bzsm"}});
    QPushButton *BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton *iniButton = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    iniButton->hide();
    v->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    ConnectSave(BitBtn1, this, [this] { saveEntry(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(iniButton, &QPushButton::clicked, this, &TFormxzcz::ini);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzcz::pickCard);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { PickDateInto(Edit4, this); });
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TFormxzcz::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

void TFormxzcz::ini()
{
    FillFreeCombo(cbjyzmc, {});
    guarded(this, [&] { FillFreeCombo(cbjyzmc, FuelCards::stationNames()); });
    Edit1->clear();
    ComboBox1->setEditText(QString());
    eqye->setText(QStringLiteral("0"));
    Edit4->setText(QDate::currentDate().toString(kDay));
    Edit2->clear();
    Edit3->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void TFormxzcz::pickCard()
{
    guarded(this, [&] {
        FuelCards::setCardSearch(dbhouse->q(QStringLiteral("qdckh")), Edit1->text());
        const PickListDialog::Result r = PickListDialog::pick(this, FuelCardPick::dckxx());
        if (!r)
            return;
        Edit1->setText(r.row.str(QStringLiteral("kh")));
        ComboBox1->setEditText(r.row.str(QStringLiteral("klb")));
        eqye->setText(FuelCards::balanceText(r.row.num(QStringLiteral("ye"))));
    });
}

FuelCards::Entry TFormxzcz::entry() const
{
    return {Edit1->text(), ComboBox1->currentText(), cbjyzmc->currentText(), Edit2->text(), Edit3->text(), Edit4->text()};
}

bool TFormxzcz::saveEntry()
{
    if (Edit1->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("卡号，不能为空！"));
        Edit1->setFocus();
        return false;
    }
    if (Edit2->text().trimmed().isEmpty())
        Edit2->setText(QStringLiteral("0"));
    if (eqye->text().trimmed().isEmpty())
        eqye->setText(QStringLiteral("0"));
    QDate date;
    double amount = 0;
    const FuelCards::Entry e = entry();
    if (const FuelCards::Problem p = FuelCards::check(e, &date, &amount)) {
        Msg::information(this, p.message);
        (p.field == FuelCards::Problem::Date ? Edit4 : p.field == FuelCards::Problem::Amount ? Edit2 : Edit1)->setFocus();
        return false;
    }
    if (!guarded(this, [&] { FuelCards::save(e); })) {
        Edit1->setFocus();
        return false;
    }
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
    Edit1 = addFilter(QStringLiteral("卡号"), QStringLiteral("Edit1"), 120);
    Edit2 = addFilter(QStringLiteral("充值日期从"), QStringLiteral("Edit2"), 100);
    QPushButton *BitBtn7 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn7"), [] {});
    Edit3 = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *BitBtn8 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn8"), [] {});
    ShowDateButtonsOnFocus(this, {{Edit2, BitBtn7}, {Edit3, BitBtn8}});
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActAdd)->setObjectName(QStringLiteral("BitBtn2"));
    addStandardButton(ActDelete)->setObjectName(QStringLiteral("BitBtn6"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn4"));
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn5"));
    setSelectionFields(QString(), QStringLiteral("iid"));
    const QDate today = QDate::currentDate();
    Edit2->setText(today.addDays(-30).toString(kDay));
    Edit3->setText(today.toString(kDay));
}

void TFormkjygl::buildQuery(Query &q)
{
    FuelCards::setListQuery(q, {Edit1->text(), MoneyJournal::filterDate(Edit2->text()),
                                MoneyJournal::filterDate(Edit3->text())});
}

void TFormkjygl::addRecord()
{
    TFormxzcz d(this);
    d.ini();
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
    if (!FuelCards::remove(grid()->currentValue(QStringLiteral("iid")).toLongLong()))
        Msg::information(this, QStringLiteral("这条充值记录已经被删除（可能在另一台电脑上），卡中余额没有再改变。"));
    runQuery();
}

VELMORA_REGISTER_WINDOW(TFormkjygl);
