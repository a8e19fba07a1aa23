/*
 * Edits one customer or supplier together with, for customers, the cylinders owed. PartyDialog is
 * prepared either by ini() for a new party or by loadStored() for an existing one; save() then
 * checks everything, stores header and optional row in one call, and closes or gets ready for more
 * input. GasRowPanel ties the five edits of a gas row together and remembers whether its code was
 * typed or picked, which save() and editRow() both ask before storing. Two codes steer the saving:
 * m_proposed is the one handed out for a new party, m_ownCode the one this dialog already owns.
 */
#include "masterdata/ui/partydialog.h"
#include "common/ui/typedfields.h"
#include "admin/session.h"
#include "common/numbering.h"
#include "common/ui/keyfilters.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "masterdata/mastersave.h"
#include "common/ui/dialogparts.h"
#include "platform/ui/dbgrid.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using PartyStore::Party;

namespace {
// Null gives an empty text, whereas a stored 0 gives "0", so the two stay distinguishable in the
// field.
QString numberText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }

QLineEdit *newEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Each logical column takes two grid columns, label and field: col 1 lands in grid columns 2 and
// 3. The label takes its parent from the field, so the field must already sit in its final parent.
void addField(QGridLayout *g, int row, int col, const QString &label, QWidget *w)
{
    g->addWidget(new QLabel(label, w->parentWidget()), row, col * 2);
    g->addWidget(w, row, col * 2 + 1);
}

// A code field with its ">>>" button right beside it.
void addPickField(QGridLayout *g, int row, int col, const QString &label, QLineEdit *code, QPushButton *pick)
{
    auto *h = new QHBoxLayout;
    // Without the zero margins the code field would be indented against the plain fields in the
    // same column.
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(code);
    pick->setFixedWidth(40);
    h->addWidget(pick);
    g->addWidget(new QLabel(label, code->parentWidget()), row, col * 2);
    g->addLayout(h, row, col * 2 + 1);
}
}

// ---------------------------------------------------------------------------------------

GasRowPanel::GasRowPanel(QWidget *owner, QLineEdit *code, QPushButton *pick, QLineEdit *name, QLineEdit *unit,
                         QLineEdit *model, QLineEdit *count)
    : QObject(owner), m_owner(owner), m_code(code), m_name(name), m_unit(unit), m_model(model), m_count(count),
      m_pick(pick)
{
    // Name, unit and model come only from a picked or stored gas, so they cannot be typed.
    m_name->setReadOnly(true);
    m_unit->setReadOnly(true);
    m_model->setReadOnly(true);
    FilterDecimalKey(m_count);
    // this-> is needed because plain pick would name the constructor's button parameter.
    connect(m_pick, &QPushButton::clicked, this, [this] { guarded(m_owner, [this] { this->pick(); }); });
    // textEdited fires for typing only, not for setText(), so fill() does not count as typing. The
    // details are emptied at once, since they belonged to the previous code and would otherwise be
    // stored with the new one.
    connect(m_code, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_name->clear();
        m_unit->clear();
        m_model->clear();
    });
    // ">>>" shows while the code field has the focus and stays while it takes the focus itself.
    RevealWhileFocused(m_code, m_pick);
}

// A code that was typed and then erased does not count, so an empty row is not refused.
bool GasRowPanel::typedWithoutPick() const { return m_typed && !m_code->text().isEmpty(); }

void GasRowPanel::clear()
{
    for (QLineEdit *e : {m_code, m_name, m_unit, m_model, m_count})
        e->clear();
    m_typed = false;
}

// Puts a picked or stored gas into the row. Resetting m_typed marks the code as genuine until the
// user types in it again.
void GasRowPanel::fill(const QString &code, const QString &name, const QString &unit, const QString &model,
                       const QString &count)
{
    m_code->setText(code);
    m_name->setText(name);
    m_unit->setText(unit);
    m_model->setText(model);
    m_count->setText(count);
    m_typed = false;
}

PartyStore::OwedRow GasRowPanel::row() const
{
    // The order differs from fill(): here the model comes before the unit. Both are strings, so
    // swapping them would compile and go unnoticed.
    return PartyStore::OwedRow{m_code->text(), m_name->text(), m_model->text(), m_unit->text(),
                               MasterSave::typedNumber(m_count->text())};
}

// Opens the pick list with the code typed so far. Cancelling changes nothing, so a typed code
// stays marked as typed and is still refused on saving.
void GasRowPanel::pick()
{
    const PickListProfile profile = PickLists::dcsp();
    Query q = PickLists::query(profile);
    PartyStore::openGasPick(q, m_code->text());
    const PickListDialog::Result r = PickListDialog::pick(m_owner, profile, q);
    if (!r)
        return;
    // The count is passed back in as it stands, because the pick list has no say in it and a
    // number already entered must survive.
    fill(r.row.str(QStringLiteral("spbh")), r.row.str(QStringLiteral("spmc")), r.row.str(QStringLiteral("dw")),
         r.row.str(QStringLiteral("xhgg")), m_count->text());
    m_count->setFocus();
}

// ---------------------------------------------------------------------------------------

TFormxgyhkhxx::TFormxgyhkhxx(QWidget *parent) : QDialog(parent)
{
    SetupFixedDialog(this, QStringLiteral("Formxgyhkhxx"), QStringLiteral("修改一行记录"));
    auto *g = new QGridLayout;
    auto *code = newEdit(this, QStringLiteral("Edit8"));
    auto *pickGas = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    auto *name = newEdit(this, QStringLiteral("Edit9"));
    auto *unit = newEdit(this, QStringLiteral("Edit10"));
    auto *model = newEdit(this, QStringLiteral("Edit12"));
    auto *count = newEdit(this, QStringLiteral("Edit11"));
    addPickField(g, 0, 0, QStringLiteral("商品编号"), code, pickGas);
    addField(g, 1, 0, QStringLiteral("商品名称"), name);
    addField(g, 2, 0, QStringLiteral("单位"), unit);
    addField(g, 3, 0, QStringLiteral("规格型号"), model);
    addField(g, 4, 0, QStringLiteral("欠瓶数量"), count);
    LimitToColumns(QStringLiteral("q_khmxb"), {{code, "spbh"}, {name, "spmc"}, {unit, "dw"}, {model, "xhgg"}});
    // Owned by the dialog through the parent argument, so it needs no delete. The order is unit,
    // model, count, although the model is Edit12 and the count Edit11.
    m_panel = new GasRowPanel(this, code, pickGas, name, unit, model, count);
    auto *ok = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    auto *back = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    // Confirming only closes the editor; checking and storing happen in PartyDialog::editRow()
    // after it returns.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(ButtonRow({ok, back}));
    setFixedSize(sizeHint().expandedTo(QSize(380, 220)));
}

// ---------------------------------------------------------------------------------------

PartyDialog::PartyDialog(Party party, QWidget *parent)
    : QDialog(parent), m_party(party), m_owedRows(QStringLiteral("qrkmxcx"), Tdbhouse::adoacccon)
{
    const bool customer = party == Party::Customer;
    SetupFixedDialog(this, customer ? QStringLiteral("Formxzkhxx") : QStringLiteral("Formxzgysxx"),
                     customer ? QStringLiteral("编辑客户资料") : QStringLiteral("编辑供应商资料"));

    // All twelve edits exist for suppliers too, although Edit8 to Edit12 serve only the customer's
    // row. This lets clear() and save() address them without asking for the party.
    for (int i = 1; i <= 12; ++i)
        m_edits[i] = newEdit(this, QStringLiteral("Edit%1").arg(i));
    auto *head = new QGridLayout;
    addField(head, 0, 0, customer ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"), edit(1));
    addField(head, 0, 1, customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), edit(2));
    addField(head, 1, 0, QStringLiteral("联系人"), edit(3));
    addField(head, 1, 1, QStringLiteral("联系电话"), edit(4));
    addField(head, 2, 0, QStringLiteral("联系地址"), edit(5));
    addField(head, 2, 1, QStringLiteral("期初欠费"), edit(6));
    addField(head, 3, 0, QStringLiteral("备注说明"), edit(7));
    FilterDecimalKey(edit(6));
    const QString header = customer ? QStringLiteral("q_khhzb") : QStringLiteral("q_gyshzb");
    LimitToColumns(header, {{edit(1), customer ? "khbh" : "gysbh"}, {edit(2), customer ? "khmc" : "gysmc"},
                            {edit(3), "lxr"}, {edit(4), "lxdh"}, {edit(5), "addr"}, {edit(7), "bzsm"}});
    LimitToColumns(customer ? QStringLiteral("q_khmxb") : QStringLiteral("q_gysmxb"),
                   {{edit(8), "spbh"}, {edit(9), "spmc"}, {edit(10), "dw"}, {edit(12), "xhgg"}});

    auto *save = MakeButton(this, customer ? QStringLiteral("BitBtn7") : QStringLiteral("BitBtn6"), QStringLiteral("保存"));
    auto *back = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"));
    ConnectSave(save, this, [this] { guarded(this, [&] { this->save(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto *v = new QVBoxLayout(this);
    v->addLayout(head);
    if (customer) {
        // The owed-cylinder rows (suppliers keep theirs through the import only).
        m_owedBox = new QGroupBox(QStringLiteral("欠瓶明细"), this);
        auto *row = new QGridLayout;
        auto *pick = MakeButton(m_owedBox, QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
        // Moved before the layout calls below, which take the parent of each label from its field.
        for (int i = 8; i <= 12; ++i)
            edit(i)->setParent(m_owedBox);
        addPickField(row, 0, 0, QStringLiteral("气体编号"), edit(8), pick);
        addField(row, 0, 1, QStringLiteral("气体名称"), edit(9));
        addField(row, 1, 0, QStringLiteral("欠瓶数量"), edit(11));
        // Unit and model are not shown here, but the panel still fills them on a pick and row()
        // hands them to the save.
        edit(10)->setVisible(false);
        edit(12)->setVisible(false);
        m_panel = new GasRowPanel(this, edit(8), pick, edit(9), edit(10), edit(12), edit(11));
        auto *refill = MakeButton(m_owedBox, QStringLiteral("BitBtn2"), QStringLiteral("重填一行"));
        auto *change = MakeButton(m_owedBox, QStringLiteral("BitBtn3"), QStringLiteral("修改一行"));
        connect(refill, &QPushButton::clicked, this, [this] { guarded(this, [&] { refillRow(); }); });
        connect(change, &QPushButton::clicked, this, [this] { guarded(this, [&] { editRow(); }); });
        auto *rowButtons = new QHBoxLayout;
        rowButtons->addWidget(refill);
        rowButtons->addWidget(change);
        rowButtons->addStretch();
        m_grid = new DBGrid(m_owedBox);
        m_grid->setObjectName(QStringLiteral("DBGridEh1"));
        m_grid->setColumns({{QStringLiteral("spbh"), QStringLiteral("气体编号")},
                            {QStringLiteral("spmc"), QStringLiteral("气体名称"), GridColumn::Type::Text, {}, 160},
                            {QStringLiteral("qcqsl"), QStringLiteral("欠瓶数量"), GridColumn::Type::Float}});
        // Session::SelectedIid is shared state: editRow() reads it to select a row again after
        // reloading.
        connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
            if (m_grid->gridModel()->rowCount() > 0)
                Session::SelectedIid = m_grid->gridModel()->value(i.row(), QStringLiteral("iid")).toInt();
        });
        auto *bv = new QVBoxLayout(m_owedBox);
        bv->addLayout(row);
        bv->addLayout(rowButtons);
        bv->addWidget(m_grid);
        v->addWidget(m_owedBox);
    } else {
        // These edits are in no layout, so left visible they would lie on top of the other fields
        // in the corner of the dialog.
        for (int i = 8; i <= 12; ++i)
            edit(i)->setVisible(false);
    }
    v->addLayout(ButtonRow({save, back}));
    setFixedSize(sizeHint().expandedTo(customer ? QSize(620, 480) : QSize(620, 200)));
}

QString PartyDialog::text(int n) const { return m_edits[n]->text(); }

// Loads the owed rows of the code now in Edit1, so that field must be set first. Suppliers have no
// grid and return at once. A positive selectIid that is found stays selected; otherwise the last
// row is taken, for example index 4 of five rows.
void PartyDialog::reloadRows(bool openingOnly, int selectIid)
{
    if (!m_grid)
        return;
    Query &q = m_owedRows;
    PartyStore::openOwedRows(q, m_party, text(1), openingOnly);
    m_grid->gridModel()->load(QueryRows(q));
    const int rows = m_grid->gridModel()->rowCount();
    if (selectIid <= 0 || !m_grid->locate(QStringLiteral("iid"), selectIid))
        m_grid->selectRow(rows - 1);
}

// Forgets both codes along with the fields, so nothing of the previous party influences the next
// save. Edit1 is made writable again because loadStored() locks it.
void PartyDialog::clear()
{
    for (int i = 1; i <= 12; ++i)
        m_edits[i]->clear();
    if (m_panel)
        m_panel->clear();
    edit(1)->setReadOnly(false);
    m_ownCode.clear();
    m_proposed.clear();
}

void PartyDialog::ini()
{
    clear();
    edit(1)->setText(m_party == Party::Customer ? GetNextCustomerCode() : GetNextSupplierCode());
    // Remembered separately because the user may overwrite the field; save() compares the two to
    // see whether the code is still the one handed out.
    m_proposed = text(1);
    reloadRows(false, 0);
    MarkUntouched(this);   // the next entry starts untouched
}

// Shows an existing party. Its code is locked and recorded as m_ownCode, so saving it does not ask
// whether to replace it, and no proposal remains that could make it look new.
void PartyDialog::loadStored(const PartyStore::Header &h)
{
    edit(1)->setText(h.code);
    edit(1)->setReadOnly(true);
    edit(2)->setText(h.name);
    edit(3)->setText(h.contact);
    edit(4)->setText(h.phone);
    edit(5)->setText(h.address);
    // Fifteen digits instead of the default six, so saving an unchanged debt does not round it.
    edit(6)->setText(QString::number(h.openingDebt, 'g', 15));
    edit(7)->setText(h.remark);
    m_ownCode = h.code;
    m_proposed.clear();
    reloadRows(true, 0);
}

// Collects the header from the fields. The debt is converted here without a message, so save() has
// it checked by ReadNumberEdit() beforehand.
PartyStore::Header PartyDialog::header() const
{
    PartyStore::Header h;
    h.code = text(1);
    h.name = text(2);
    h.contact = text(3);
    h.phone = text(4);
    h.address = text(5);
    h.openingDebt = MasterSave::typedNumber(text(6));
    h.remark = text(7);
    return h;
}

// Only code and name are mandatory. The first one missing is reported and gets the focus, and the
// caller must stop on false.
bool PartyDialog::checkHeader()
{
    const bool customer = m_party == Party::Customer;
    if (text(1).isEmpty()) {
        Msg::information(this, customer ? QStringLiteral("客户编号不能为空！") : QStringLiteral("供应商编号不能为空！"));
        edit(1)->setFocus();
        return false;
    }
    if (text(2).isEmpty()) {
        Msg::information(this, customer ? QStringLiteral("客户名称不能为空！") : QStringLiteral("供应商名称不能为空！"));
        edit(2)->setFocus();
        return false;
    }
    return true;
}

// Checks first and stores last: until PartyStore::save() is called, each return leaves the stored
// data untouched. What follows the store depends on whether the party existed and whether a row
// was included.
void PartyDialog::save()
{
    if (!checkHeader())
        return;
    // An empty count or debt is taken as 0 and written into the field, so the number checks below
    // find something to read.
    if (text(11).isEmpty())
        edit(11)->setText(QStringLiteral("0"));
    if (text(6).isEmpty())
        edit(6)->setText(QStringLiteral("0"));
    // A row takes part when its code or its name is filled. With both empty only the header is
    // saved, and suppliers have no panel, so they never send one.
    const bool withRow = m_panel && !(text(8).isEmpty() && text(9).isEmpty());
    if (withRow && text(8).isEmpty()) {
        Msg::information(this, QStringLiteral("商品编号不能为空！"));
        edit(8)->setFocus();
        return;
    }
    // Typing a code has emptied name, unit and model, so storing the row now would leave it
    // without them; the user has to pick the gas first.
    if (withRow && m_panel->typedWithoutPick()) {
        Msg::information(this, QStringLiteral("请点击“>>>”选择气体！"));
        edit(8)->setFocus();
        return;
    }
    // Every number is read before anything stored is touched; one that does not read is
    // named in Chinese with the focus on its field.
    double number = 0;
    // number is only a scratch variable: the call is made for its check, and header() and row()
    // read the fields again. The count is checked only when a row is saved.
    if (!ReadNumberEdit(this, edit(6), QStringLiteral("期初欠费"), &number)
        || (withRow && !ReadNumberEdit(this, edit(11), QStringLiteral("欠瓶数量"), &number)))
        return;
    const PartyStore::Header h = header();
    PartyStore::OwedRow row;
    if (withRow)
        row = m_panel->row();
    // The code the dialog handed out is this new party's own: taken meanwhile by another
    // workstation, the save takes the next free one rather than replacing that party.
    const bool proposed = Numbering::isHandedOut(h.code, m_proposed);
    // Asks only when the code is neither the one handed out nor the party's own. Case is ignored,
    // so with "k01" as own code, "K01" raises no question.
    if (!proposed && h.code.compare(m_ownCode, Qt::CaseInsensitive) != 0) {
        const QString other = PartyStore::storedName(m_party, h.code);
        // A null name means the code is free. The test is isNull() and not isEmpty(), so a party
        // stored with an empty name still counts as taken.
        if (!other.isNull()) {
            const QString who = m_party == Party::Customer ? QStringLiteral("客户") : QStringLiteral("供应商");
            if (!Msg::question(this, QStringLiteral("编号%1已经是%2“%3”的编号，要用现在的资料替换它吗？").arg(h.code, who, other))) {
                edit(1)->setFocus();
                return;
            }
        }
    }
    // A null row pointer stands for "header only". The proposal is passed along only while the
    // field still holds it; a code the user chose goes without one.
    const PartyStore::Saved saved = PartyStore::save(m_party, h, withRow ? &row : nullptr, QDate::currentDate(),
                                                     proposed ? m_proposed : QString());
    // From here the party owns its stored code. If the dialog stays open for another row, the next
    // save compares against m_ownCode and does not ask whether to replace the party just created.
    m_proposed.clear();
    m_ownCode = saved.code;
    // The code really used goes back into Edit1 before anything else, because refillRow() below
    // loads the owed rows by that field.
    if (saved.code != h.code) {
        edit(1)->setText(saved.code);
        Msg::information(this, Numbering::codeTakenMessage(h.code, saved.code), QStringLiteral("提示"));
    }
    if (m_onSaved)
        m_onSaved();
    // A party that already existed ends the dialog. A new one keeps it open: with a row, the
    // header stays for the next gas; without one, ini() prepares the next party.
    if (saved.existed) {
        accept();
        return;
    }
    if (withRow) {
        refillRow();
        MarkUntouched(this);   // what the dialog holds is stored
    } else {
        ini();
    }
}

// Empties the gas row but leaves the header, so the next row goes to the same party. The rows are
// reloaded first to show one that was just stored.
void PartyDialog::refillRow()
{
    reloadRows(false, 0);
    if (m_panel)
        m_panel->clear();
    edit(8)->setFocus();
}

void PartyDialog::editRow()
{
    if (!m_grid || m_grid->gridModel()->rowCount() == 0)
        return;
    // Without a current row the first one is edited; the check above guarantees that it exists.
    const int r = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    GridModel *m = m_grid->gridModel();
    // Identifies the stored row for the update; the grid position would not do, as the rows are
    // reloaded afterwards.
    const int iid = m->value(r, QStringLiteral("iid")).toInt();
    TFormxgyhkhxx editor(this);
    editor.panel()->fill(m->value(r, QStringLiteral("spbh")).toString(), m->value(r, QStringLiteral("spmc")).toString(),
                         m->value(r, QStringLiteral("dw")).toString(),
                         m_party == Party::Customer ? numberText(m->value(r, QStringLiteral("xhgg")))
                                                    : m->value(r, QStringLiteral("xhgg")).toString(),
                         numberText(m->value(r, QStringLiteral("qcqsl"))));
    const bool chosen = Modal::exec(&editor) == QDialog::Accepted;
    QString refused;
    // The grid is reloaded whatever happens: after a cancel, a refusal, a success, and in the
    // catch block before the exception goes on to the guarded button handler.
    try {
        // The same rule as in save(): a code typed without picking lacks its details. The editor
        // has already closed by now, so its input is dropped and the message explains why.
        if (chosen && editor.panel()->typedWithoutPick())
            refused = QStringLiteral("请点击“>>>”选择气体！");
        else if (chosen)
            refused = PartyStore::updateOwedRow(m_party, iid, text(1), text(2), editor.panel()->row());
    } catch (...) {
        reloadRows(false, Session::SelectedIid);
        throw;
    }
    // Reloaded before the message appears, so the user reads it with the stored rows in view.
    reloadRows(false, Session::SelectedIid);
    if (!refused.isEmpty())
        Msg::information(this, refused);
}

// Releases the row query when the window is closed. For a visible dialog the base class then
// rejects, which leads through done(), so the query can be closed twice.
void PartyDialog::closeEvent(QCloseEvent *e)
{
    m_owedRows.close();
    QDialog::closeEvent(e);
}

// accept() and reject() end here without a close event, so the query has to be closed on this path
// as well.
void PartyDialog::done(int r)
{
    m_owedRows.close();
    QDialog::done(r);
}
