/*
 * Lists the operators in a grid and lets the user add, edit, delete and rename them and change a
 * password. The window is either browsing, when the fields follow the grid's current row, or
 * editing, when m_editing stops that and the grid is disabled. m_newRow and m_storedCode tell
 * saveOperator() whether a row is being added or which existing one is changed. The rules and the
 * storage lie in Operators, whose refusals are shown here, and after a stored change reload()
 * fills the grid again.
 */
#include "admin/ui/userfm.h"
#include "admin/operators.h"
#include "admin/session.h"
#include "admin/ui/childwindow.h"
#include "admin/ui/passworddialogs.h"
#include "common/ui/windowregistry.h"
#include "common/ui/keyfilters.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTER_WINDOW(Tuserfm);

namespace {
const QString Hint = QStringLiteral("提示");

// Ignores case and outer blanks, so " admin " counts as the administrator too.
bool isAdminText(const QString &code) { return code.trimmed().toUpper() == QLatin1String("ADMIN"); }

QLineEdit *field(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

QLabel *note(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}
}

Tuserfm::Tuserfm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userfm"));
    setWindowTitle(QStringLiteral("用户管理"));
    auto *v = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    // The order here sets both the place on the bar and the object name: "新增" becomes ToolButton1
    // and "返回" ToolButton7. Inserting an entry renames the ones after it.
    const QList<QPair<QString, void (Tuserfm::*)()>> tools = {
        {QStringLiteral("新增"), &Tuserfm::addOperator},     {QStringLiteral("修改"), &Tuserfm::editOperator},
        {QStringLiteral("删除"), &Tuserfm::deleteOperator},  {QStringLiteral("取消"), &Tuserfm::cancelEdit},
        {QStringLiteral("保存"), &Tuserfm::saveOperator},    {QStringLiteral("密码修改"), &Tuserfm::changePassword},
        {QStringLiteral("返回"), &Tuserfm::closeWindow}};
    for (int i = 0; i < tools.size(); ++i) {
        auto *b = new QPushButton(tools.at(i).first, this);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
        b->setAutoDefault(false);
        // Copied into the lambda by value, since the click comes long after the loop has ended.
        const auto slot = tools.at(i).second;
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        bar->addWidget(b);
    }
    bar->addStretch(1);
    v->addLayout(bar);

    auto *g = new QGridLayout;
    m_code = field(this, QStringLiteral("DBEdit1"), 7);
    m_name = field(this, QStringLiteral("DBEdit2"), 10);
    m_id = field(this, QStringLiteral("DBEdit3"), 2);
    FilterNumericKey(m_id);
    g->addWidget(new QLabel(QStringLiteral("用户代号:"), this), 0, 0);
    g->addWidget(m_code, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("用户姓名:"), this), 1, 0);
    g->addWidget(m_name, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("用户ID"), this), 2, 0);
    g->addWidget(m_id, 2, 1);
    g->addWidget(note(this, QStringLiteral("注：用户ID号不能有重复！")), 0, 2);
    g->addWidget(note(this, QStringLiteral("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改")), 1, 2);
    g->addWidget(note(this, QStringLiteral("输入用户ID后请直接回车或点上面的“保存”按钮！")), 2, 2);
    auto *rename = new QPushButton(QStringLiteral("修改姓名"), this);
    rename->setObjectName(QStringLiteral("BitBtn8"));
    rename->setAutoDefault(false);
    g->addWidget(rename, 3, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({{QStringLiteral("dm"), QStringLiteral("用户代码"), GridColumn::Type::Text, {}, 100},
                        {QStringLiteral("loginuser"), QStringLiteral("用户姓名"), GridColumn::Type::Text, {}, 120},
                        {QStringLiteral("userid"), QStringLiteral("用户ID"), GridColumn::Type::Text, {}, 80}});
    v->addWidget(m_grid, 1);

    // Pop-up menu of the window.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *pw = new QAction(QStringLiteral("密码修改"), this);
    pw->setObjectName(QStringLiteral("N1"));
    addAction(pw);
    connect(pw, &QAction::triggered, this, &Tuserfm::changePassword);

    connect(rename, &QPushButton::clicked, this, &Tuserfm::renameOperator);
    connect(m_grid, &QAbstractItemView::clicked, this, &Tuserfm::rowClicked);
    // While a row is being edited the fields hold typed text, which a change of the current row
    // must not overwrite.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_editing)
            showCurrentRow();
    });
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!t.isEmpty())
            guardAdminCode();
    });
    connect(m_code, &QLineEdit::returnPressed, m_name, qOverload<>(&QWidget::setFocus));
    connect(m_name, &QLineEdit::returnPressed, m_id, qOverload<>(&QWidget::setFocus));
    // Enter moves from code to name to ID and finally saves, as the red note beside the fields
    // promises.
    connect(m_id, &QLineEdit::returnPressed, this, &Tuserfm::saveOperator);
    m_code->installEventFilter(this);

    guarded(this, [&] { reload(); });
    setEditing(false);
}

bool Tuserfm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        guardAdminCode();
    // The filter only observes: the event still goes on to the field, which needs it for its own
    // focus handling.
    return QWidget::eventFilter(watched, event);
}

// The administrator's code can never be typed over.
void Tuserfm::guardAdminCode() { m_code->setReadOnly(isAdminText(m_code->text())); }

// Reads the list again and selects the row with locateCode. An empty code, or one no longer in the
// list, gives -1 and falls back to row 0. With no rows nothing is selected.
void Tuserfm::reload(const QString &locateCode)
{
    Query q(QStringLiteral("quserk"), Tdbhouse::adoacccon);
    Operators::openList(q);
    m_grid->gridModel()->load(QueryRows(q));
    if (m_grid->gridModel()->rowCount() > 0) {
        int row = locateCode.isEmpty() ? -1 : m_grid->gridModel()->findRow(QStringLiteral("dm"), locateCode);
        m_grid->selectRow(row < 0 ? 0 : row);
    }
    // Called directly because the signal for a changed row does not fire when the current row
    // stays the same, though its contents may be new.
    showCurrentRow();
}

// Switches between browsing and editing. The grid is disabled during an edit so that its current
// row cannot be changed by the user, and cancelEdit() can restore the fields from it. Turning
// editing on unlocks the code first, so guardAdminCode() must follow to lock the administrator's
// again.
void Tuserfm::setEditing(bool on)
{
    m_editing = on;
    m_code->setReadOnly(!on);
    m_name->setReadOnly(!on);
    m_grid->setEnabled(!on);
    if (on)
        guardAdminCode();
}

// Gives a null string when no row is current, which rowClicked() tells apart from a row whose code
// is empty.
QString Tuserfm::currentCode() const
{
    const int row = m_grid->currentRow();
    return row < 0 ? QString() : m_grid->gridModel()->value(row, QStringLiteral("dm")).toString();
}

void Tuserfm::showCurrentRow()
{
    const int row = m_grid->currentRow();
    GridModel *m = m_grid->gridModel();
    m_code->setText(row < 0 ? QString() : m->value(row, QStringLiteral("dm")).toString());
    m_name->setText(row < 0 ? QString() : m->value(row, QStringLiteral("loginuser")).toString());
    m_id->setText(row < 0 ? QString() : m->value(row, QStringLiteral("userid")).toString().trimmed());
    // Has no field on the window. It is carried along so that saving an edited row passes on the
    // warehouse it already had.
    m_warehouse = row < 0 ? QString() : m->value(row, QStringLiteral("ckmc")).toString();
}

void Tuserfm::rowClicked()
{
    const QString code = currentCode();
    if (code.isNull() && m_grid->gridModel()->rowCount() == 0)
        return;
    // Stored trimmed and in capitals, so " ab1 " becomes "AB1" and editOperator() can compare it
    // directly with "ADMIN".
    Session::SelectedOperatorCode = code.trimmed().toUpper();
    if (isAdminText(Session::SelectedOperatorCode))
        m_code->setReadOnly(true);
}

void Tuserfm::addOperator()
{
    m_newRow = true;
    m_storedCode.clear();
    setEditing(true);
    m_code->clear();
    m_name->clear();
    m_id->clear();
    m_warehouse.clear();
    // Needed after setEditing(true), which locks the field if the row shown until now was the
    // administrator's. Clearing the text does not unlock it, because the textChanged handler skips
    // empty text.
    m_code->setReadOnly(false);
    m_code->setFocus();
}

void Tuserfm::editOperator()
{
    // Refuses if either the code in the field or the row last clicked is the administrator's.
    if (isAdminText(m_code->text()) || Session::SelectedOperatorCode == QLatin1String("ADMIN")) {
        m_code->setReadOnly(true);
        Msg::information(this, QStringLiteral("超级用户不能修改！"));
        return;
    }
    if (m_grid->currentRow() < 0)
        return;
    m_newRow = false;
    // Kept from the grid before any typing: the code itself may be edited, and saving needs the
    // old one to find the row.
    m_storedCode = currentCode();
    setEditing(true);
}

void Tuserfm::deleteOperator()
{
    // Each return leaves only the lambda. The tests run from the last remaining operator to a
    // missing row to the question, and Operators::remove() can still refuse after that. A count of
    // 0 passes the first test and is caught by the second.
    guarded(this, [&] {
        if (Operators::count() == 1) {
            Msg::information(this, QStringLiteral("系统至少要有一条用户登录记录!"), Hint);
            return;
        }
        if (m_grid->currentRow() < 0) {
            Msg::information(this, QStringLiteral("没有数据记录可删除了!"), Hint);
            return;
        }
        if (!Msg::question(this, QStringLiteral("您确定要删除该记录吗？!"), Hint))
            return;
        const QString code = currentCode();
        if (const Operators::Refusal r = Operators::remove(code)) {
            Msg::information(this, r.message, Hint);
            return;
        }
        m_newRow = false;
        setEditing(false);
        // The deleted code cannot be located any more, so the first row is selected.
        reload();
    });
}

// Needs no database read: the grid was not changed by the edit, so its current row still holds the
// values to put back, also after an abandoned new row.
void Tuserfm::cancelEdit()
{
    m_newRow = false;
    m_storedCode.clear();
    setEditing(false);
    showCurrentRow();
}

void Tuserfm::saveOperator()
{
    guarded(this, [&] {
        // Only a row being added or edited is saved; a row merely selected is not.
        if (!m_editing)
            return;
        // An empty stored code is how checkSave() and save() are told of a new row. An edit
        // without a remembered code stops below, as it would otherwise pass for an addition.
        const QString stored = m_newRow ? QString() : m_storedCode;
        if (!m_newRow && stored.isEmpty())
            return;
        // Taken once, before the password dialog, so the values that were checked are the same
        // ones that are saved.
        const Operators::Operator op{m_code->text(), m_name->text(), m_id->text(), m_newRow ? QString() : m_warehouse};
        auto focusOn = [this](Operators::Field f) {
            switch (f) {
            case Operators::Field::Code: m_code->setFocus(); break;
            case Operators::Field::Name: m_name->setFocus(); break;
            case Operators::Field::Id: m_id->setFocus(); break;
            default: break;
            }
        };
        // Runs before the password is asked for, so the user does not type one for a row that is
        // refused anyway. The row stays in editing with the focus on the field at fault.
        if (const Operators::Refusal r = Operators::checkSave(stored, op)) {
            Msg::information(this, r.message, Hint);
            focusOn(r.field);
            return;
        }
        TDialogfm dialog(this);
        if (Modal::exec(&dialog) != QDialog::Accepted)
            return;   // no password given: nothing is stored
        // Can refuse even after checkSave() has passed. Except for a refused code, the edit stays
        // open for correction, and the next attempt asks for the password again.
        if (const Operators::Refusal r = Operators::save(stored, op, dialog.password())) {
            Msg::information(this, r.message, Hint);
            if (r.field == Operators::Field::Code) {
                // A code another operator has: the typed changes are discarded.
                cancelEdit();
                return;
            }
            focusOn(r.field);
            return;
        }
        m_newRow = false;
        m_storedCode.clear();
        setEditing(false);
        // Looks for the code as saved, not the remembered one: after changing A1 to B2 the row B2
        // is selected.
        reload(op.code);
    });
}

void Tuserfm::changePassword()
{
    Tmmlr1_fm dialog(this);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    guarded(this, [&] {
        // Applies to the code shown in the field. The dialog is still in scope after it closes, so
        // both passwords can be read here; one message box then reports either the refusal or the
        // success.
        const Operators::Refusal r = Operators::changePassword(m_code->text(), dialog.oldPassword(), dialog.newPassword());
        Msg::information(this, r ? r.message : QStringLiteral("密码成功更改！"), Hint);
    });
}

void Tuserfm::renameOperator()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // Read before the dialog opens, so the new name goes to the operator whose code the dialog
    // shows. The same code selects that row again after the reload. This path needs no editing
    // state and asks for no password.
    const QString code = currentCode();
    TFormxgxm dialog(code, m_grid->gridModel()->value(row, QStringLiteral("loginuser")).toString(), this);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    guarded(this, [&] {
        Operators::rename(code, dialog.name());
        reload(code);
    });
}

void Tuserfm::closeWindow() { ChildWindow::close(this); }
