/*
 * Holds the employee list window and the one dialog body that both adds and edits employees. The
 * list calls ini before showing the add dialog; for an edit it copies the current grid row into an
 * Employee and hands it to load. On save the typed fields become an Employee again, which
 * EmployeeStore writes. The add dialog then calls back into the list and resets itself for the
 * next entry, while the edit dialog closes as accepted and the list reloads on that result.
 */
#include "masterdata/ui/employeewindows.h"
#include "common/ui/windowregistry.h"
#include "common/helpers.h"
#include "common/numbering.h"
#include "common/ui/dialogparts.h"
#include "common/ui/gridexport.h"
#include "common/ui/gridwheel.h"
#include "common/ui/tbrdateform.h"
#include "common/ui/typedfields.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "masterdata/ui/masterimport.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *newEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A label and its field in one cell pair of the dialog's grid; the label hides with the field.
void addField(QGridLayout *g, int row, int col, const QString &label, QWidget *w, bool visible = true)
{
    auto *l = new QLabel(label, w->parentWidget());
    l->setBuddy(w);
    // Each label and field pair takes three grid columns: pair 0 uses columns 0 and 1, pair 1 uses
    // 3 and 4. Columns 2 and 5 stay free for extras, such as the date button placed at row 2,
    // column 5.
    g->addWidget(l, row, col * 3);
    g->addWidget(w, row, col * 3 + 1);
    l->setVisible(visible);
    w->setVisible(visible);
}
}

// ---------------------------------------------------------------------------------------

EmployeeDialog::EmployeeDialog(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    // Both modes build the same fields, so load, ini and readFields can use them without asking
    // which mode is on. The mode decides the title, whether the contact shows and which buttons
    // exist.
    const bool add = mode == Mode::Add;
    SetupFixedDialog(this, add ? QStringLiteral("Formxzyg") : QStringLiteral("Formxgyg"),
                     add ? QStringLiteral("编辑员工信息") : QStringLiteral("修改员工"));
    m_code = newEdit(this, QStringLiteral("Edit5"));
    m_name = newEdit(this, QStringLiteral("Edit1"));
    m_mnemonic = newEdit(this, QStringLiteral("Edit2"));
    m_phone = newEdit(this, QStringLiteral("Edit3"));
    m_contact = newEdit(this, QStringLiteral("Edit6"));
    m_hireDate = newEdit(this, QStringLiteral("Edit7"));
    m_wage = newEdit(this, QStringLiteral("Edit8"));
    m_remark = newEdit(this, QStringLiteral("Edit4"));
    m_post = new QComboBox(this);
    m_post->setObjectName(QStringLiteral("cbzw"));
    m_post->setEditable(true);
    m_post->setInsertPolicy(QComboBox::NoInsert);

    // The hire date and the wage are not in this list; readFields parses those two into a date and
    // a number.
    LimitToColumns(QStringLiteral("jf_ygb"), {{m_code, "ygbh"}, {m_name, "ygxm"}, {m_mnemonic, "pyzjh"}, {m_phone, "lxdh"},
                                              {m_contact, "lxr"}, {m_post, "zw"}, {m_remark, "bzsm"}});

    auto *g = new QGridLayout;
    addField(g, 0, 0, QStringLiteral("员工编号"), m_code);
    addField(g, 0, 1, QStringLiteral("员工姓名"), m_name);
    addField(g, 1, 0, QStringLiteral("拼音助记符"), m_mnemonic);
    addField(g, 1, 1, QStringLiteral("联系方式"), m_phone);
    // Hidden in add mode but still created. ini clears it, so a new employee is saved with an
    // empty contact.
    addField(g, 2, 0, QStringLiteral("联系人"), m_contact, !add);
    addField(g, 2, 1, QStringLiteral("入职日期"), m_hireDate);
    addField(g, 3, 0, QStringLiteral("基本工资"), m_wage);
    addField(g, 3, 1, QStringLiteral("    职务"), m_post);
    addField(g, 4, 0, QStringLiteral("备注说明"), m_remark);
    // The remark spans grid columns 1 to 4, so it ends level with the fields of the second pair.
    g->addWidget(m_remark, 4, 1, 1, 4);

    // The mnemonic follows the name; one typed by hand stays until the name changes again.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) {
        // textChanged also fires when code sets the name, not just on typing. Code that sets both
        // fields must therefore write the name first, or its mnemonic is overwritten.
        m_mnemonic->setText(name.isEmpty() ? QString() : GetPinyinInitials(name));
    });

    QHBoxLayout *buttons = nullptr;
    if (add) {
        m_pickDateOrConfirm = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral(">>>"));
        m_pickDateOrConfirm->setFixedWidth(40);
        g->addWidget(m_pickDateOrConfirm, 2, 5);
        connect(m_pickDateOrConfirm, &QPushButton::clicked, this, [this] { guarded(this, [&] { pickDate(); }); });
        // ">>>" shows only while the date field has the focus (and while it is pressed).
        RevealWhileFocused(m_hireDate, m_pickDateOrConfirm);
        auto *saveBtn = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
        auto *refill = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("重填"));
        auto *back = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"));
        // Runs the same reset as the refill button, but stays hidden and out of the button row.
        auto *iniBtn = MakeButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
        iniBtn->setVisible(false);
        ConnectSave(saveBtn, this, [this] { guarded(this, [&] { save(); }); });
        connect(refill, &QPushButton::clicked, this, [this] { guarded(this, [&] { ini(); }); });
        connect(iniBtn, &QPushButton::clicked, this, [this] { guarded(this, [&] { ini(); }); });
        connect(back, &QPushButton::clicked, this, &QDialog::reject);
        buttons = ButtonRow({saveBtn, refill, back});
    } else {
        m_pickDateOrConfirm = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
        auto *back = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
        connect(m_pickDateOrConfirm, &QPushButton::clicked, this, [this] { guarded(this, [&] { save(); }); });
        connect(back, &QPushButton::clicked, this, &QDialog::reject);
        buttons = ButtonRow({m_pickDateOrConfirm, back});
    }
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(buttons);
    // The size hint is meaningful only after both layouts are in place, so this comes last. Each
    // dimension is raised separately: a hint of 500 by 300 gives 560 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(560, 220)));
}

// Starts a fresh entry, both before the add dialog opens and after each successful add.
void EmployeeDialog::ini()
{
    m_code->setText(GetNextEmployeeCode());
    // Kept apart from the field because the user may type over the code. save passes both the
    // typed code and this proposal to EmployeeStore::add.
    m_proposed = m_code->text();
    for (QLineEdit *e : {m_name, m_mnemonic, m_phone, m_contact, m_hireDate, m_wage, m_remark})
        e->clear();
    // The posts are fetched again at each reset, so the choice follows what EmployeeStore::posts
    // returns at that time.
    m_post->clear();
    m_post->addItems(EmployeeStore::posts());
    // Qt selects the first item when items are added to an empty combo box. Without this line and
    // the next, a new employee would be given the first post unasked.
    m_post->setCurrentIndex(-1);
    m_post->setEditText(QString());
    MarkUntouched(this);   // the next entry starts untouched
}

// Acts on the first show of the add dialog only. A later show event must not wipe what the user
// has typed, and an edit dialog must keep the values load gave it. The code, hire date, wage and
// post stay as ini left them.
void EmployeeDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_shownOnce || m_mode != Mode::Add)
        return;
    m_shownOnce = true;
    for (QLineEdit *f : {m_name, m_mnemonic, m_phone, m_remark})
        f->clear();
}

void EmployeeDialog::load(int iid, const Employee &e)
{
    // save updates the row with this id, so load has to run before an edit dialog is confirmed.
    m_iid = iid;
    m_code->setText(e.ygbh);
    m_name->setText(e.ygxm);
    m_mnemonic->setText(e.pyzjh);   // the stored mnemonic wins over the one the name gives
    m_phone->setText(e.lxdh);
    m_remark->setText(e.bzsm);
    m_contact->setText(e.lxr);
    // A missing date leaves the field empty, and save then refuses the edit until a date is
    // entered.
    m_hireDate->setText(e.rzdrq.isValid() ? e.rzdrq.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    // Fifteen significant digits keep the wage readable and complete. With Qt's default of six,
    // 1234567.89 would show as 1.23457e+06 and be read back as a different amount.
    m_wage->setText(QString::number(e.jbgz, 'g', 15));
    // The edit dialog does not load the list of posts; the stored post is simply placed in the
    // editable text.
    m_post->setEditText(e.zw);
}

// For the add dialog only: in edit mode m_pickDateOrConfirm is the confirm button, and the last
// line here would hide it. After a date is picked the focus moves on to the wage; otherwise it is
// not moved here.
void EmployeeDialog::pickDate()
{
    if (PickDateInto(m_hireDate, this))
        m_wage->setFocus();
    m_pickDateOrConfirm->setVisible(false);
}

// The two fields that may not read come first, and the test stops at the first failure, so a bad
// date and a bad wage together give one message, about the date. On false the caller must not use
// the Employee.
bool EmployeeDialog::readFields(Employee *e)
{
    if (!ReadDateEdit(this, m_hireDate, QStringLiteral("入职日期"), &e->rzdrq)
        || !ReadNumberEdit(this, m_wage, QStringLiteral("基本工资"), &e->jbgz))
        return false;
    e->ygbh = m_code->text();
    e->ygxm = m_name->text();
    e->pyzjh = m_mnemonic->text();
    e->lxr = m_contact->text();
    e->lxdh = m_phone->text();
    e->zw = m_post->currentText();
    e->bzsm = m_remark->text();
    return true;
}

// Code and name are demanded when adding, the hire date in both modes. Each check returns before
// anything is written, so the dialog stays open with the typed values.
void EmployeeDialog::save()
{
    if (m_mode == Mode::Add) {
        if (m_code->text().isEmpty()) {
            Msg::information(this, QStringLiteral("员工编号不能为空！"));
            return;
        }
        if (m_name->text().isEmpty()) {
            Msg::information(this, QStringLiteral("员工姓名不能为空！"));
            return;
        }
    }
    // A field holding only blanks counts as empty here and gets this message instead of a failed
    // date reading.
    if (m_hireDate->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("入职日期不能为空！"));
        if (m_mode == Mode::Edit)
            m_hireDate->setFocus();
        return;
    }
    Employee e;
    if (!readFields(&e))
        return;
    if (m_mode == Mode::Edit) {
        // If the update throws, accept is not reached and the dialog stays open with its values.
        EmployeeStore::update(m_iid, e);
        accept();
        return;
    }
    // The store may save under another code than the typed one and returns the code it used. The
    // list is refreshed before the reset. By the time the message is built m_code already shows
    // the next proposal, so the comparison uses e.ygbh: typed 0012 and returned 0013 gives the
    // code-taken message.
    const QString code = EmployeeStore::add(e, m_proposed);
    if (m_onSaved)
        m_onSaved();
    ini();
    Msg::information(this, code == e.ygbh ? QStringLiteral("保存成功！") : Numbering::codeTakenMessage(e.ygbh, code));
}

// ---------------------------------------------------------------------------------------

TFormygcx::TFormygcx()
{
    setObjectName(QStringLiteral("Formygcx"));
    // The mnemonic, the contact and iid have no column here, yet editRecord reads them from the
    // grid's model by field name, so the list statement has to keep returning them.
    setupList(QStringLiteral("员工信息查询"), QStringLiteral("qygcx"), QStringLiteral("DBGrid1"),
              {{QStringLiteral("ygbh"), QStringLiteral("员工编号"), GridColumn::Type::Text, {}, 90},
               {QStringLiteral("ygxm"), QStringLiteral("员工姓名"), GridColumn::Type::Text, {}, 110},
               {QStringLiteral("lxdh"), QStringLiteral("联系电话"), GridColumn::Type::Text, {}, 130},
               {QStringLiteral("zw"), QStringLiteral("职务"), GridColumn::Type::Text, {}, 100},
               {QStringLiteral("jbgz"), QStringLiteral("基本工资"), GridColumn::Type::Float, GridColumn::Money, 90},
               {QStringLiteral("rzdrq"), QStringLiteral("入职日期"), GridColumn::Type::Date, {}, 100},
               {QStringLiteral("bzsm"), QStringLiteral("备注说明"), GridColumn::Type::Text, {}, 220}});
    iniButton()->setObjectName(QStringLiteral("BitBtn1"));
    m_nameOrMnemonic = addFilter(QStringLiteral("员工姓名或拼音助记符"), QStringLiteral("Edit1"));
    m_phone = addFilter(QStringLiteral("联系方式"), QStringLiteral("Edit2"));
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActEdit);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addButton(QStringLiteral("导入员工"), QStringLiteral("btnImport"), [this] { importEmployees(); });
    addStandardButton(ActClose);
    showRecordCount();
    setSelectionFields(QString(), QStringLiteral("iid"));
    StepGridRowsByWheel(grid());
}

// Takes the filter texts as they stand when the statement is built.
void TFormygcx::buildQuery(Query &q) { EmployeeStore::setListQuery(q, m_nameOrMnemonic->text(), m_phone->text()); }

// The argument chooses the row to stand on afterwards: -1 takes the last row (after an add), a
// positive id finds that employee (after an edit), and 0 makes no choice (after a delete or an
// import).
void TFormygcx::reload(int selectIid)
{
    reopen();
    statusBar()->setPanelText(1, QString::number(query().rowCount()));
    const int rows = grid()->gridModel()->rowCount();
    if (selectIid < 0)
        grid()->selectRow(rows - 1);
    else if (selectIid > 0)
        grid()->locate(QStringLiteral("iid"), selectIid);
}

// The dialog can save several employees before it closes, so the list is refreshed from the
// callback after each one and the dialog's result is not needed.
void TFormygcx::addRecord()
{
    TFormxzyg d(this);
    d.ini();
    d.setOnSaved([this] { reload(-1); });
    Modal::exec(&d);
}

// Editing starts from the values the list holds, not from a fresh read of the table. Without a
// current row the first row is taken.
void TFormygcx::editRecord()
{
    const int row = grid()->currentRow() >= 0 ? grid()->currentRow() : 0;
    const GridModel *m = grid()->gridModel();
    Employee e;
    e.ygbh = m->value(row, QStringLiteral("ygbh")).toString();
    e.ygxm = m->value(row, QStringLiteral("ygxm")).toString();
    e.pyzjh = m->value(row, QStringLiteral("pyzjh")).toString();
    e.lxr = m->value(row, QStringLiteral("lxr")).toString();
    e.lxdh = m->value(row, QStringLiteral("lxdh")).toString();
    e.rzdrq = Dialect::toDate(m->value(row, QStringLiteral("rzdrq")));
    e.zw = m->value(row, QStringLiteral("zw")).toString();
    e.jbgz = m->value(row, QStringLiteral("jbgz")).toDouble();
    e.bzsm = m->value(row, QStringLiteral("bzsm")).toString();
    const int iid = m->value(row, QStringLiteral("iid")).toInt();
    TFormxgyg d(this);
    d.load(iid, e);
    // Selecting by id finds the employee again even if the edit changed its place in the list.
    if (Modal::exec(&d) == QDialog::Accepted)
        reload(iid);
}

void TFormygcx::deleteRecord()
{
    const int row = grid()->currentRow() >= 0 ? grid()->currentRow() : 0;
    // The id is read before the question is asked, so the answer applies to the row that was
    // current at that moment.
    const int iid = grid()->gridModel()->value(row, QStringLiteral("iid")).toInt();
    if (!Msg::question(this, QStringLiteral("您确定要删除选中的记录吗？")))
        return;
    EmployeeStore::remove(iid);
    reload(0);
}

void TFormygcx::exportList() { ExportDBGridToExcel(grid(), this); }

void TFormygcx::importEmployees()
{
    if (ImportEmployeesFromExcel(this))
        reload(0);
}

VELMORA_REGISTER_WINDOW(TFormygcx);
