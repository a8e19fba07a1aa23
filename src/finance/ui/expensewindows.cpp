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
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"));
    BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral(">>>"));
    BitBtn3->setFixedWidth(40);
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    cbfymc = MakeFreeCombo(this, QStringLiteral("cbfymc"));
    Edit3 = MakeEdit(this, QStringLiteral("Edit3"));
    Edit4 = MakeEdit(this, QStringLiteral("Edit4"));
    cbjbr = MakeFreeCombo(this, QStringLiteral("cbjbr"));
    Edit5 = MakeEdit(this, QStringLiteral("Edit5"));
    LimitToColumns(QStringLiteral("s_rczcb"), {{cbfymc, "fymc"}, {Edit3, "zy"}, {cbjbr, "jbr"}, {Edit5, "bzsm"}});
    int r = 0;
    AddFieldRow(g, r++, QStringLiteral("日期"), Edit1, BitBtn3);
    AddFieldRow(g, r++, QStringLiteral("自动编号"), Edit2);
    AddFieldRow(g, r++, QStringLiteral("费用名称"), cbfymc);
    AddFieldRow(g, r++, QStringLiteral("摘要说明"), Edit3);
    AddFieldRow(g, r++, QStringLiteral("支出金额"), Edit4);
    AddFieldRow(g, r++, QStringLiteral("经办人"), cbjbr);
    AddFieldRow(g, r++, QStringLiteral("备注说明"), Edit5);
    QPushButton *BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    QPushButton *BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton *iniButton = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    iniButton->hide();
    v->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    ConnectSave(BitBtn1, this, [this] { saveEntry(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(iniButton, &QPushButton::clicked, this, &TFormxzrczc::ini);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        if (PickDateInto(Edit1, this))
            cbfymc->setFocus();
        BitBtn3->hide();
    });
    RevealWhileFocused(Edit1, BitBtn3);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TFormxzrczc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

void TFormxzrczc::ini()
{
    m_loaded.clear();
    Edit1->setText(QDate::currentDate().toString(kDay));
    Edit2->clear();
    guarded(this, [&] { Edit2->setText(GetNextExpenseNo()); });
    guarded(this, [&] {
        FillFreeCombo(cbfymc, Expenses::feeNames());
        FillFreeCombo(cbjbr, Expenses::handlers());
    });
    for (QLineEdit *e : {Edit3, Edit4, Edit5})
        e->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void TFormxzrczc::loadRow(const QVariantMap &stored)
{
    auto v = [&](const char *f) { return stored.value(QString::fromLatin1(f)); };
    const QDate d = Dialect::toDate(v("drq"));
    Edit1->setText(d.isValid() ? d.toString(kDay) : QString());
    Edit2->setText(v("djh").toString());
    m_loaded = Edit2->text();
    cbfymc->setEditText(v("fymc").toString());
    Edit3->setText(v("zy").toString());
    Edit4->setText(v("je").isNull() ? QString() : ShortestNumberText(v("je").toDouble()));
    cbjbr->setEditText(v("jbr").toString());
    Edit5->setText(v("bzsm").toString());
}

Expenses::Entry TFormxzrczc::entry() const
{
    return {Edit2->text(), Edit1->text(), cbfymc->currentText(), Edit3->text(), Edit4->text(), cbjbr->currentText(),
            Edit5->text()};
}

bool TFormxzrczc::saveEntry()
{
    QDate date;
    double amount = 0;
    if (!Edit1->text().trimmed().isEmpty() && !cbfymc->currentText().trimmed().isEmpty() && Edit4->text().trimmed().isEmpty())
        Edit4->setText(QStringLiteral("0"));
    const Expenses::Entry e = entry();
    if (const Expenses::Problem p = Expenses::check(e, &date, &amount)) {
        Msg::information(this, p.message);
        if (p.field == Expenses::Problem::Date)
            Edit1->setFocus();
        else if (p.field == Expenses::Problem::FeeName)
            cbfymc->setFocus();
        else
            Edit4->setFocus();
        return false;
    }
    Expenses::Result res;
    if (!guarded(this, [&] { res = Expenses::save(e, m_loaded); }))
        return false;
    if (res.changed) {
        if (afterChange)
            guarded(this, afterChange);
        Msg::information(this, QStringLiteral("修改成功！"));
        accept();
        return true;
    }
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
    cbzclx = new QComboBox(filterBox());
    cbzclx->setObjectName(QStringLiteral("cbzclx"));
    cbzclx->setMinimumWidth(160);
    feeRow->addWidget(cbzclx);
    feeRow->addStretch(1);
    static_cast<QVBoxLayout *>(filterBox()->layout())->insertLayout(0, feeRow);

    Edit2 = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    BitBtn7 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn7"), [] {});
    Edit3 = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    BitBtn8 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn8"), [] {});
    ShowDateButtonsOnFocus(this, {{Edit2, BitBtn7}, {Edit3, BitBtn8}});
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

    sb1 = new StatusPanels({{QStringLiteral("总金额"), 100, true}, {QStringLiteral("0"), 200, false}}, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    body()->addWidget(sb1);

    cbzclx->addItem(QStringLiteral("所有"));
    guarded(this, [&] { cbzclx->addItems(Expenses::feeNames()); });
    cbzclx->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    Edit2->setText(today.addDays(-30).toString(kDay));
    Edit3->setText(today.toString(kDay));
}

Expenses::Filter TFormrczcgl::filter() const
{
    return {cbzclx->currentText(), MoneyJournal::filterDate(Edit2->text()), MoneyJournal::filterDate(Edit3->text())};
}

void TFormrczcgl::buildQuery(Query &q) { Expenses::setListQuery(q, filter()); }

void TFormrczcgl::afterQuery() { sb1->setPanelText(1, Expenses::total(filter())); }

void TFormrczcgl::addRecord()
{
    struct Requery {
        TFormrczcgl *w;
        ~Requery() { guarded(w, [&] { w->runQuery(); }); }
    } requery{this};
    TFormxzrczc d(this);
    d.ini();
    d.afterAdd = [this] {
        reopen();
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    };
    Modal::exec(&d);
}

void TFormrczcgl::editRecord()
{
    const int row = grid()->currentRow();
    QVariantMap stored;
    for (const QString &f : query().fields())
        stored.insert(f.toLower(), grid()->gridModel()->value(row, f));
    struct Requery {
        TFormrczcgl *w;
        ~Requery()
        {
            guarded(w, [&] {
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
    Expenses::remove(grid()->currentValue(QStringLiteral("iid")).toInt());
    runQuery();
}

VELMORA_REGISTER_WINDOW(TFormrczcgl);
