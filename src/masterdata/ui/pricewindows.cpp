#include "masterdata/ui/pricewindows.h"
#include "admin/session.h"
#include "common/ui/windowregistry.h"
#include "common/ui/dialogparts.h"
#include "common/ui/keyfilters.h"
#include "common/ui/typedfields.h"
#include "data/dbhouse.h"
#include "masterdata/ui/masterimport.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kAll = QStringLiteral("所有");

QLineEdit *newEdit(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

void addField(QGridLayout *g, int row, const QString &label, QWidget *w, QWidget *button = nullptr)
{
    auto *l = new QLabel(label, w->parentWidget());
    l->setBuddy(w);
    g->addWidget(l, row, 0);
    g->addWidget(w, row, 1);
    if (button)
        g->addWidget(button, row, 2);
}

QString numberText(double v) { return QString::number(v, 'g', 15); }
}

// ---------------------------------------------------------------------------------------

PriceDialog::PriceDialog(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    const bool add = mode == Mode::Add;
    SetupFixedDialog(this, add ? QStringLiteral("Formxzkhspjg") : QStringLiteral("Formxgkhspjg"),
                     add ? QStringLiteral("新增价格") : QStringLiteral("修改价格"));
    cblb = new QComboBox(this);
    cblb->setObjectName(QStringLiteral("cblb"));
    cblb->addItems({PriceStore::Customer, PriceStore::Supplier});
    cblb->setCurrentIndex(0);
    Edit1 = newEdit(this, QStringLiteral("Edit1"));
    Edit2 = newEdit(this, QStringLiteral("Edit2"), true);
    Edit3 = newEdit(this, QStringLiteral("Edit3"));
    Edit4 = newEdit(this, QStringLiteral("Edit4"), true);
    Edit5 = newEdit(this, QStringLiteral("Edit5"), true);
    Edit6 = newEdit(this, QStringLiteral("Edit6"), true);
    Edit7 = newEdit(this, QStringLiteral("Edit7"));
    Edit8 = newEdit(this, QStringLiteral("Edit8"));
    LimitToColumns(QStringLiteral("q_khspjgb"), {{Edit1, "khbh"}, {Edit2, "khmc"}, {Edit3, "spbh"}, {Edit4, "spmc"},
                                                 {Edit5, "xhgg"}, {Edit6, "dw"}, {Edit8, "bzsm"}});
    if (add)
        FilterNumericKey(Edit7);
    BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    BitBtn5 = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    for (QPushButton *b : {BitBtn4, BitBtn5})
        b->setFixedWidth(40);

    auto *g = new QGridLayout;
    addField(g, 0, QStringLiteral("客户还是供货商"), cblb);
    addField(g, 1, QStringLiteral("    编号"), Edit1, BitBtn4);
    addField(g, 2, QStringLiteral("    名称"), Edit2);
    addField(g, 3, QStringLiteral("气体编号"), Edit3, BitBtn5);
    addField(g, 4, QStringLiteral("气体名称"), Edit4);
    addField(g, 5, QStringLiteral("型号规格"), Edit5);
    addField(g, 6, QStringLiteral("单位"), Edit6);
    addField(g, 7, QStringLiteral("单价"), Edit7);
    addField(g, 8, QStringLiteral("备注说明"), Edit8);
    Edit5->setVisible(false);
    if (auto *l = g->itemAtPosition(5, 0))
        l->widget()->setVisible(false);

    // What a pick filled belongs to the code and kind it was picked for.
    connect(cblb, &QComboBox::currentIndexChanged, this, [this] { Edit2->clear(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { Edit2->clear(); });
    connect(Edit3, &QLineEdit::textEdited, this, [this] {
        Edit4->clear();
        Edit5->clear();
        Edit6->clear();
    });

    BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("重填"));
    BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), add ? QStringLiteral("保存") : QStringLiteral("确定"));
    BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), add ? QStringLiteral("返回") : QStringLiteral("取消"));
    BitBtn1->setVisible(add);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { refill(); });
    ConnectSave(BitBtn2, this, [this] { guarded(this, [&] { save(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickParty(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickGas(); }); });

    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ButtonRow({BitBtn1, BitBtn2, BitBtn3}));
    setFixedSize(sizeHint().expandedTo(QSize(400, 320)));
}

void PriceDialog::refill()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        e->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void PriceDialog::load(int iid, const Price &p)
{
    m_iid = iid;
    cblb->setCurrentIndex(cblb->findText(p.bz));   // none when the kind is neither
    Edit1->setText(p.khbh);
    Edit2->setText(p.khmc);
    Edit3->setText(p.spbh);
    Edit4->setText(p.spmc);
    Edit5->setText(p.xhgg);
    Edit6->setText(p.dw);
    Edit7->setText(numberText(p.dj));
    Edit8->setText(p.bzsm);
}

void PriceDialog::pickParty()
{
    if (cblb->currentText().isEmpty()) {
        Msg::information(this, QStringLiteral("请先选择好是客户还是供货商"));
        cblb->setFocus();
        return;
    }
    const bool customer = cblb->currentText() == PriceStore::Customer;
    const PickListProfile profile = customer ? PickLists::dckh() : PickLists::dcgysxx();
    PriceStore::setPartyPick(dbhouse->q(profile.queryName), cblb->currentText(), Edit1->text());
    const PickListDialog::Result r = PickListDialog::pick(this, profile);
    if (r) {
        Edit1->setText(r.row.str(customer ? QStringLiteral("khbh") : QStringLiteral("gysbh")));
        Edit2->setText(r.row.str(customer ? QStringLiteral("khmc") : QStringLiteral("gysmc")));
        Edit3->setFocus();
    } else if (r.status == PickListDialog::NotFound && !customer) {
        Edit1->setFocus();
    }
}

void PriceDialog::pickGas()
{
    const PickListProfile profile = PickLists::dcsp();
    PriceStore::setGasPick(dbhouse->q(profile.queryName), Edit3->text());
    const PickListDialog::Result r = PickListDialog::pick(this, profile);
    if (r) {
        Edit3->setText(r.row.str(QStringLiteral("spbh")));
        Edit4->setText(r.row.str(QStringLiteral("spmc")));
        Edit5->setText(r.row.str(QStringLiteral("xhgg")));
        Edit6->setText(QStringLiteral("吨"));
        Edit7->setFocus();
    } else if (r.status == PickListDialog::NotFound) {
        Edit3->setFocus();
    }
}

bool PriceDialog::readFields(Price *p)
{
    struct Check {
        QString text, message;
        QWidget *focus;
    };
    const Check checks[] = {
        {cblb->currentText(), QStringLiteral("客户还是供货商不能为空！"), cblb},
        {Edit1->text(), QStringLiteral("编号不能为空！"), Edit1},
        {Edit2->text(), QStringLiteral("名称不能为空！"), Edit1},
        {Edit3->text(), QStringLiteral("气体编号不能为空！"), Edit3},
        {Edit4->text(), QStringLiteral("气体名称不能为空！"), Edit3},
    };
    for (const Check &c : checks) {
        if (c.text.isEmpty()) {
            Msg::information(this, c.message);
            c.focus->setFocus();
            return false;
        }
    }
    if (!ReadNumberEdit(this, Edit7, QStringLiteral("单价"), &p->dj))
        return false;
    p->bz = cblb->currentText();
    p->khbh = Edit1->text();
    p->khmc = Edit2->text();
    p->spbh = Edit3->text();
    p->spmc = Edit4->text();
    p->xhgg = Edit5->text();
    p->dw = Edit6->text();
    p->bzsm = Edit8->text();
    return true;
}

void PriceDialog::save()
{
    Price p;
    if (!readFields(&p))
        return;
    const int except = m_mode == Mode::Edit ? m_iid : 0;
    if (PriceStore::exists(p.khbh, p.spbh, p.bz, except)) {
        Msg::information(this, PriceStore::DuplicateMessage);
        return;
    }
    if (m_mode == Mode::Edit) {
        PriceStore::update(m_iid, p);
        accept();
        return;
    }
    PriceStore::add(p);
    if (m_onSaved)
        m_onSaved();
    refill();
}

// ---------------------------------------------------------------------------------------

TFormkhspjgcx::TFormkhspjgcx()
{
    setObjectName(QStringLiteral("Formkhspjgcx"));
    setupList(QStringLiteral("客户/供货商价格管理"), QStringLiteral("qsty"), QStringLiteral("dbgrid3"),
              {{QStringLiteral("khbh"), QStringLiteral("客户编号"), GridColumn::Type::Text, {}, 90},
               {QStringLiteral("khmc"), QStringLiteral("客户名称"), GridColumn::Type::Text, {}, 200},
               {QStringLiteral("bz"), QStringLiteral("客户还是供货商"), GridColumn::Type::Text, {}, 100},
               {QStringLiteral("spbh"), QStringLiteral("气体编号"), GridColumn::Type::Text, {}, 90},
               {QStringLiteral("spmc"), QStringLiteral("气体名称"), GridColumn::Type::Text, {}, 150},
               {QStringLiteral("dw"), QStringLiteral("单位"), GridColumn::Type::Text, {}, 60},
               {QStringLiteral("dj"), QStringLiteral("单价"), GridColumn::Type::Float, {}, 90},
               {QStringLiteral("bzsm"), QStringLiteral("备注"), GridColumn::Type::Text, {}, 200}});
    Edit1 = addFilter(QStringLiteral("客户名称/供货商名称"), QStringLiteral("Edit1"));
    Edit2 = addFilter(QStringLiteral("气体编号或名称"), QStringLiteral("Edit2"));
    cblb = new QComboBox(filterBox());
    cblb->setObjectName(QStringLiteral("cblb"));
    cblb->addItems({kAll, PriceStore::Customer, PriceStore::Supplier});
    cblb->setCurrentIndex(0);
    // The kind list sits in the filter row after the text fields.
    if (auto *row = qobject_cast<QBoxLayout *>(filterBox()->layout()->itemAt(0)->layout())) {
        row->addWidget(new QLabel(QStringLiteral("客户还是供货商"), filterBox()));
        row->addWidget(cblb);
    }
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActEdit);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addButton(QStringLiteral("导入数据"), QStringLiteral("btnImport"), [this] { importPrices(); });
    addStandardButton(ActClose);
    setHint(QStringLiteral("提示：添加记录，请点击“新增”按钮！"));
    setSelectionFields(QString(), QStringLiteral("iid"));
}

void TFormkhspjgcx::buildQuery(Query &q)
{
    PriceStore::setListQuery(q, Edit1->text(), Edit2->text(), cblb->currentText());
}

void TFormkhspjgcx::addRecord()
{
    TFormxzkhspjg d(this);
    d.refill();
    d.setOnSaved([this] {
        reopen();
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    });
    Modal::exec(&d);
}

void TFormkhspjgcx::editRecord()
{
    const int row = grid()->currentRow() >= 0 ? grid()->currentRow() : 0;
    const GridModel *m = grid()->gridModel();
    Price p;
    p.khbh = m->value(row, QStringLiteral("khbh")).toString();
    p.khmc = m->value(row, QStringLiteral("khmc")).toString();
    p.bz = m->value(row, QStringLiteral("bz")).toString();
    p.spbh = m->value(row, QStringLiteral("spbh")).toString();
    p.spmc = m->value(row, QStringLiteral("spmc")).toString();
    p.xhgg = m->value(row, QStringLiteral("xhgg")).toString();
    p.dw = m->value(row, QStringLiteral("dw")).toString();
    p.dj = m->value(row, QStringLiteral("dj")).toDouble();
    p.bzsm = m->value(row, QStringLiteral("bzsm")).toString();
    const int iid = m->value(row, QStringLiteral("iid")).toInt();
    // The list comes back on the row being changed.
    Session::SelectedIid = iid;
    TFormxgkhspjg d(this);
    d.refill();
    d.load(iid, p);
    if (Modal::exec(&d) != QDialog::Accepted)
        return;
    reopen();
    relocateToSelectedIid();
}

void TFormkhspjgcx::deleteRecord()
{
    const int row = grid()->currentRow() >= 0 ? grid()->currentRow() : 0;
    const int iid = grid()->gridModel()->value(row, QStringLiteral("iid")).toInt();
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    PriceStore::remove(iid);
    runQuery();
}

void TFormkhspjgcx::importPrices()
{
    if (ImportPricesFromExcel(this))
        reopen();
}

VELMORA_REGISTER_WINDOW(TFormkhspjgcx);
