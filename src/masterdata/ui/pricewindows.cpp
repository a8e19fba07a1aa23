/*
 * Lists the gas prices agreed per customer or supplier and edits them in one dialog with two
 * modes. A Price carries the data: the list builds one from the current row for load, and
 * readFields builds one from the checked fields for save, which turns away duplicates before
 * PriceStore writes. After adding, the dialog stays open, tells the list through m_onSaved and
 * empties itself for the next entry; after a change it closes with Accepted and the list reloads.
 * The names are read-only and come from a pick or from load, and editing a code clears them, so a
 * code without a pick cannot be saved.
 */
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
// An entry of the list's filter only. The dialog offers just the two real kinds, since a price has
// to belong to one of them.
const QString kAll = QStringLiteral("所有");

QLineEdit *newEdit(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

// Puts one label and field into a grid row: label in column 0, field in column 1, an optional
// button in column 2. The PriceDialog constructor relies on this when it looks up a label by its
// cell.
void addField(QGridLayout *g, int row, const QString &label, QWidget *w, QWidget *button = nullptr)
{
    auto *l = new QLabel(label, w->parentWidget());
    l->setBuddy(w);
    g->addWidget(l, row, 0);
    g->addWidget(w, row, 1);
    if (button)
        g->addWidget(button, row, 2);
}

// Fifteen significant digits are what a double holds reliably, so 12.5 gives "12.5" and 0.1 gives
// "0.1" without a tail of rounding digits. From 1e15 on the text has an exponent.
QString numberText(double v) { return QString::number(v, 'g', 15); }
}

// ---------------------------------------------------------------------------------------

PriceDialog::PriceDialog(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    const bool add = mode == Mode::Add;
    SetupFixedDialog(this, add ? QStringLiteral("Formxzkhspjg") : QStringLiteral("Formxgkhspjg"),
                     add ? QStringLiteral("新增价格") : QStringLiteral("修改价格"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cblb"));
    m_kind->addItems({PriceStore::Customer, PriceStore::Supplier});
    m_kind->setCurrentIndex(0);
    m_partyCode = newEdit(this, QStringLiteral("Edit1"));
    m_partyName = newEdit(this, QStringLiteral("Edit2"), true);
    m_gasCode = newEdit(this, QStringLiteral("Edit3"));
    m_gasName = newEdit(this, QStringLiteral("Edit4"), true);
    m_size = newEdit(this, QStringLiteral("Edit5"), true);
    m_unit = newEdit(this, QStringLiteral("Edit6"), true);
    m_price = newEdit(this, QStringLiteral("Edit7"));
    m_remark = newEdit(this, QStringLiteral("Edit8"));
    // The price field is not in this list; its text is judged as a number by ReadNumberEdit when
    // saving.
    LimitToColumns(QStringLiteral("q_khspjgb"), {{m_partyCode, "khbh"}, {m_partyName, "khmc"}, {m_gasCode, "spbh"}, {m_gasName, "spmc"},
                                                 {m_size, "xhgg"}, {m_unit, "dw"}, {m_remark, "bzsm"}});
    // Only the Add mode filters the keys. The check in readFields runs in both modes.
    if (add)
        FilterNumericKey(m_price);
    m_pickParty = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    m_pickGas = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    for (QPushButton *b : {m_pickParty, m_pickGas})
        b->setFixedWidth(40);

    auto *g = new QGridLayout;
    addField(g, 0, QStringLiteral("客户还是供货商"), m_kind);
    addField(g, 1, QStringLiteral("    编号"), m_partyCode, m_pickParty);
    addField(g, 2, QStringLiteral("    名称"), m_partyName);
    addField(g, 3, QStringLiteral("气体编号"), m_gasCode, m_pickGas);
    addField(g, 4, QStringLiteral("气体名称"), m_gasName);
    addField(g, 5, QStringLiteral("型号规格"), m_size);
    addField(g, 6, QStringLiteral("单位"), m_unit);
    addField(g, 7, QStringLiteral("单价"), m_price);
    addField(g, 8, QStringLiteral("备注说明"), m_remark);
    // The size is hidden but still in use: pickGas and load fill it, and readFields stores it with
    // the price.
    m_size->setVisible(false);
    // Finds the size label by its cell, so this row number has to change together with the
    // addField call for the size.
    if (auto *l = g->itemAtPosition(5, 0))
        l->widget()->setVisible(false);

    // What a pick filled belongs to the code and kind it was picked for.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { m_partyName->clear(); });
    // textEdited reports typing but not setText, so pickParty, pickGas and load can write a code
    // without clearing what belongs to it. The kind's currentIndexChanged above differs: it also
    // fires when code changes the index.
    connect(m_partyCode, &QLineEdit::textEdited, this, [this] { m_partyName->clear(); });
    connect(m_gasCode, &QLineEdit::textEdited, this, [this] {
        m_gasName->clear();
        m_size->clear();
        m_unit->clear();
    });

    m_refillButton = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("重填"));
    m_saveButton = MakeButton(this, QStringLiteral("BitBtn2"), add ? QStringLiteral("保存") : QStringLiteral("确定"));
    m_closeButton = MakeButton(this, QStringLiteral("BitBtn3"), add ? QStringLiteral("返回") : QStringLiteral("取消"));
    m_refillButton->setVisible(add);
    connect(m_refillButton, &QPushButton::clicked, this, [this] { refill(); });
    ConnectSave(m_saveButton, this, [this] { guarded(this, [&] { save(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pickParty, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickParty(); }); });
    connect(m_pickGas, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickGas(); }); });

    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ButtonRow({m_refillButton, m_saveButton, m_closeButton}));
    // Comes last so that the hidden size row and the hidden refill button are already taken into
    // account. The size is at least 400 x 320: a hint of 380 x 350 becomes 400 x 350.
    setFixedSize(sizeHint().expandedTo(QSize(400, 320)));
}

// Empties the eight text fields but leaves the kind, so several prices for customers, or for
// suppliers, can be entered one after another.
void PriceDialog::refill()
{
    for (QLineEdit *e : {m_partyCode, m_partyName, m_gasCode, m_gasName, m_size, m_unit, m_price, m_remark})
        e->clear();
    MarkUntouched(this);   // the next entry starts untouched
}

void PriceDialog::load(int iid, const Price &p)
{
    m_iid = iid;
    // The kind must be set before the name, because a change of its index clears the name. Loading
    // a supplier's price moves the index from 0 to 1 and empties the name, which is then filled
    // two lines below.
    m_kind->setCurrentIndex(m_kind->findText(p.bz));   // none when the kind is neither
    m_partyCode->setText(p.khbh);
    m_partyName->setText(p.khmc);
    m_gasCode->setText(p.spbh);
    m_gasName->setText(p.spmc);
    m_size->setText(p.xhgg);
    m_unit->setText(p.dw);
    m_price->setText(numberText(p.dj));
    m_remark->setText(p.bzsm);
}

void PriceDialog::pickParty()
{
    // The text is empty when load found no entry for the stored kind. Without a kind it is not
    // known which pick list to open.
    if (m_kind->currentText().isEmpty()) {
        Msg::information(this, QStringLiteral("请先选择好是客户还是供货商"));
        m_kind->setFocus();
        return;
    }
    const bool customer = m_kind->currentText() == PriceStore::Customer;
    const PickListProfile profile = customer ? PickLists::dckh() : PickLists::dcgysxx();
    Query q = PickLists::query(profile);
    // What is typed in the code field serves as the search text, so a part of it can be entered
    // before the button is pressed.
    PriceStore::setPartyPick(q, m_kind->currentText(), m_partyCode->text());
    const PickListDialog::Result r = PickListDialog::pick(this, profile, q);
    if (r) {
        // The two pick lists name their columns differently, but both kinds end up in the same two
        // fields. A cancelled pick changes neither.
        m_partyCode->setText(r.row.str(customer ? QStringLiteral("khbh") : QStringLiteral("gysbh")));
        m_partyName->setText(r.row.str(customer ? QStringLiteral("khmc") : QStringLiteral("gysmc")));
        m_gasCode->setFocus();
    } else if (r.status == PickListDialog::NotFound && !customer) {
        m_partyCode->setFocus();
    }
}

void PriceDialog::pickGas()
{
    const PickListProfile profile = PickLists::dcsp();
    Query q = PickLists::query(profile);
    PriceStore::setGasPick(q, m_gasCode->text());
    const PickListDialog::Result r = PickListDialog::pick(this, profile, q);
    if (r) {
        m_gasCode->setText(r.row.str(QStringLiteral("spbh")));
        m_gasName->setText(r.row.str(QStringLiteral("spmc")));
        m_size->setText(r.row.str(QStringLiteral("xhgg")));
        // The unit is fixed here and not read from the picked row. A loaded price keeps its stored
        // unit until the gas code is edited or a gas is picked.
        m_unit->setText(QStringLiteral("吨"));
        m_price->setFocus();
    } else if (r.status == PickListDialog::NotFound) {
        m_gasCode->setFocus();
    }
}

// Fills p and returns true only when all checks pass. After false the caller must not use p. The
// first empty field stops the checks with its message and gets the focus, so one problem is shown
// at a time.
bool PriceDialog::readFields(Price *p)
{
    struct Check {
        QString text, message;
        QWidget *focus;
    };
    // The order is the order of the fields on screen. The two name checks send the focus to the
    // code, since the names are read-only: a code typed as "1001" without a pick passes its own
    // check and stops at the empty name.
    const Check checks[] = {
        {m_kind->currentText(), QStringLiteral("客户还是供货商不能为空！"), m_kind},
        {m_partyCode->text(), QStringLiteral("编号不能为空！"), m_partyCode},
        {m_partyName->text(), QStringLiteral("名称不能为空！"), m_partyCode},
        {m_gasCode->text(), QStringLiteral("气体编号不能为空！"), m_gasCode},
        {m_gasName->text(), QStringLiteral("气体名称不能为空！"), m_gasCode},
    };
    for (const Check &c : checks) {
        if (c.text.isEmpty()) {
            Msg::information(this, c.message);
            c.focus->setFocus();
            return false;
        }
    }
    if (!ReadNumberEdit(this, m_price, QStringLiteral("单价"), &p->dj))
        return false;
    p->bz = m_kind->currentText();
    p->khbh = m_partyCode->text();
    p->khmc = m_partyName->text();
    p->spbh = m_gasCode->text();
    p->spmc = m_gasName->text();
    p->xhgg = m_size->text();
    p->dw = m_unit->text();
    p->bzsm = m_remark->text();
    return true;
}

void PriceDialog::save()
{
    Price p;
    if (!readFields(&p))
        return;
    // A change must not count the stored record as its own duplicate. Changing only the price of
    // record 12 passes 12 here, so its unchanged party, gas and kind do not block the save. A new
    // price has no record yet and passes 0.
    const int except = m_mode == Mode::Edit ? m_iid : 0;
    if (PriceStore::exists(p.khbh, p.spbh, p.bz, except)) {
        Msg::information(this, PriceStore::DuplicateMessage);
        return;
    }
    if (m_mode == Mode::Edit) {
        PriceStore::update(m_iid, p);
        // Closes the dialog with Accepted, which editRecord waits for before it reloads the list.
        accept();
        return;
    }
    PriceStore::add(p);
    // The callback runs after the price is stored, so the list it reopens can contain the new
    // record; only then are the fields emptied. The dialog works without a callback too.
    if (m_onSaved)
        m_onSaved();
    refill();
}

// ---------------------------------------------------------------------------------------

TFormkhspjgcx::TFormkhspjgcx()
{
    // The grid shows neither the size xhgg nor the record number iid, yet editRecord reads both
    // from the loaded rows, so the list's statement has to deliver them.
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
    m_partyName = addFilter(QStringLiteral("客户名称/供货商名称"), QStringLiteral("Edit1"));
    m_gas = addFilter(QStringLiteral("气体编号或名称"), QStringLiteral("Edit2"));
    m_kind = new QComboBox(filterBox());
    m_kind->setObjectName(QStringLiteral("cblb"));
    m_kind->addItems({kAll, PriceStore::Customer, PriceStore::Supplier});
    m_kind->setCurrentIndex(0);
    // The kind list sits in the filter row after the text fields.
    if (auto *row = qobject_cast<QBoxLayout *>(filterBox()->layout()->itemAt(0)->layout())) {
        // Reached only if the first item of the filter box's layout is a box layout; otherwise the
        // cast gives null and the kind list is not placed in the row.
        row->addWidget(new QLabel(QStringLiteral("客户还是供货商"), filterBox()));
        row->addWidget(m_kind);
    }
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActEdit);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addButton(QStringLiteral("导入数据"), QStringLiteral("btnImport"), [this] { importPrices(); });
    addStandardButton(ActClose);
    setHint(QStringLiteral("提示：添加记录，请点击“新增”按钮！"));
    // Rows are identified by the number iid here, with no text key given, whereas the party lists
    // pass their code column.
    setSelectionFields(QString(), QStringLiteral("iid"));
}

void TFormkhspjgcx::buildQuery(Query &q)
{
    PriceStore::setListQuery(q, m_partyName->text(), m_gas->text(), m_kind->currentText());
}

void TFormkhspjgcx::addRecord()
{
    TFormxzkhspjg d(this);
    d.refill();
    // Runs while the dialog is still open, after each stored price: the list is reopened behind it
    // and its last row selected, for example row 4 of 5 rows counted from 0. Nothing more is
    // queried when the dialog closes.
    d.setOnSaved([this] {
        reopen();
        grid()->selectRow(grid()->gridModel()->rowCount() - 1);
    });
    Modal::exec(&d);
}

void TFormkhspjgcx::editRecord()
{
    // Falls back to the first row when no row is current, as deleteRecord does.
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
    // The dialog gets its own copy of the row in p, so its fields do not change the grid; the new
    // values appear after the reopening below.
    TFormxgkhspjg d(this);
    d.refill();
    d.load(iid, p);
    if (Modal::exec(&d) != QDialog::Accepted)
        return;
    reopen();
    // The reopening builds the list anew, so the current row has to be set again, with the iid
    // kept in Session::SelectedIid before the dialog.
    relocateToSelectedIid();
}

void TFormkhspjgcx::deleteRecord()
{
    const int row = grid()->currentRow() >= 0 ? grid()->currentRow() : 0;
    // The number is read before the question is asked, so the answer applies to the row that was
    // current when the deletion was requested.
    const int iid = grid()->gridModel()->value(row, QStringLiteral("iid")).toInt();
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    PriceStore::remove(iid);
    runQuery();
}

void TFormkhspjgcx::importPrices()
{
    // The list is reopened only when the import reports true; otherwise the rows and the current
    // row stay as they are.
    if (ImportPricesFromExcel(this))
        reopen();
}

VELMORA_REGISTER_WINDOW(TFormkhspjgcx);
