/*
 * Asks for passwords and names in three dialogs that store nothing themselves. Each constructor
 * builds its fields with the local helpers and wires "确定" to the dialog's own confirm(), which
 * either refuses and leaves the dialog open or calls accept(). The caller runs the dialog, checks
 * that it ended as Accepted and then reads the typed text through the accessors while the dialog
 * object still exists.
 */
#include "admin/ui/passworddialogs.h"
#include "admin/operators.h"
#include "common/ui/keyfilters.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Hint = QStringLiteral("提示");
const QString PasswordNote = QStringLiteral("提示：密码为数字,且最长不超过7位！");

// Caps the text at 7 characters, in step with PasswordNote. The field can still be empty, so the
// confirm() methods have to test the content themselves.
QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(7);
    e->setEchoMode(QLineEdit::Password);
    FilterNumericKey(e);
    return e;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter in a line
    // edit would then click it as well. With this off, Enter does only what the returnPressed
    // connections say, and confirm() does not run twice for one key press.
    b->setAutoDefault(false);
    return b;
}

QLabel *note(QWidget *parent)
{
    auto *l = new QLabel(PasswordNote, parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

// "确定" and "取消" in a row at the right; "取消" rejects.
template <typename D>
QHBoxLayout *okCancel(D *dialog)
{
    // Created without a parent: the dialog's addLayout call takes ownership. D must be a QDialog
    // with an accessible confirm(), which is resolved for each dialog class at compile time.
    auto *h = new QHBoxLayout;
    QPushButton *ok = button(dialog, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    QPushButton *cancel = button(dialog, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &D::confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return h;
}

// A refusal: its message, the focus on the field, the dialog left open.
void refuse(QWidget *dialog, QLineEdit *field, const QString &message)
{
    Msg::information(dialog, message, Hint);
    field->setFocus();
}
}

TDialogfm::TDialogfm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请输入密码"), this));
    m_password = passwordEdit(this, QStringLiteral("Edit1"));
    v->addWidget(m_password);
    v->addWidget(note(this));
    v->addLayout(okCancel(this));
    // Enter on an empty field does nothing, while a click on "确定" with an empty field goes through
    // confirm() and its password check.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->text().isEmpty())
            confirm();
    });
}

// Gives a null string unless the dialog was accepted, so text typed before "取消" does not reach the
// caller.
QString TDialogfm::password() const { return result() == Accepted ? m_password->text() : QString(); }

// Only accept() closes the dialog here; a refused password returns early and can be corrected in
// place.
void TDialogfm::confirm()
{
    if (!Operators::validPassword(m_password->text())) {
        refuse(this, m_password, Operators::passwordRule());
        return;
    }
    accept();
}

Tmmlr1_fm::Tmmlr1_fm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    auto *g = new QGridLayout(this);
    m_oldPassword = passwordEdit(this, QStringLiteral("Edit1"));
    m_newPassword = passwordEdit(this, QStringLiteral("Edit2"));
    m_confirmPassword = passwordEdit(this, QStringLiteral("Edit3"));
    g->addWidget(new QLabel(QStringLiteral("请输入你的旧密码:"), this), 0, 0);
    g->addWidget(m_oldPassword, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("请确认你的新密码:"), this), 1, 0);
    g->addWidget(m_newPassword, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("请确认你的新密码:"), this), 2, 0);
    g->addWidget(m_confirmPassword, 2, 1);
    g->addWidget(note(this), 3, 0, 1, 2);
    QPushButton *ok = button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    g->addWidget(ok, 4, 1, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &Tmmlr1_fm::confirm);
    // Enter walks down the fields, and an empty field holds the focus where it is.
    connect(m_oldPassword, &QLineEdit::returnPressed, this, [this] {
        if (!m_oldPassword->text().isEmpty())
            m_newPassword->setFocus();
    });
    connect(m_newPassword, &QLineEdit::returnPressed, this, [this] {
        if (!m_newPassword->text().isEmpty())
            m_confirmPassword->setFocus();
    });
    // Unlike the two fields above, the last one has no empty test: confirm() runs at once and
    // reports whichever field is at fault.
    connect(m_confirmPassword, &QLineEdit::returnPressed, this, &Tmmlr1_fm::confirm);
    // Pop-up menu: "退出" closes without a result.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *quit = new QAction(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("N1"));
    connect(quit, &QAction::triggered, this, &QDialog::reject);
    addAction(quit);
}

// Neither accessor looks at result(), so the caller must check for Accepted before using them.
// After a successful confirm() the second and third fields are equal, and the third is returned.
QString Tmmlr1_fm::oldPassword() const { return m_oldPassword->text(); }
QString Tmmlr1_fm::newPassword() const { return m_confirmPassword->text(); }

// The first failed test wins and puts the focus on its field. The empty tests come before the
// comparison, because two empty passwords would otherwise count as matching. With "123" and "124"
// the comparison refuses and the focus returns to the new password.
void Tmmlr1_fm::confirm()
{
    if (m_oldPassword->text().isEmpty())
        return refuse(this, m_oldPassword, QStringLiteral("请重输新密码！"));
    if (m_newPassword->text().isEmpty())
        return refuse(this, m_newPassword, QStringLiteral("请输入新确认密码！"));
    if (m_confirmPassword->text().isEmpty())
        return refuse(this, m_confirmPassword, QStringLiteral("请重输确认密码！"));
    if (m_newPassword->text() != m_confirmPassword->text())
        return refuse(this, m_newPassword, QStringLiteral("新密码与确认密码不相符,请重输！"));
    accept();
}

TFormxgxm::TFormxgxm(const QString &code, const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgxm"));
    setWindowTitle(QStringLiteral("修改操作员姓名"));
    auto *g = new QGridLayout(this);
    m_code = new QLineEdit(code, this);
    m_code->setObjectName(QStringLiteral("Edit1"));
    // The code only identifies the operator; name() is the one value the caller gets back.
    m_code->setReadOnly(true);
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("Edit2"));
    m_name->setMaxLength(10);
    g->addWidget(new QLabel(QStringLiteral("员工编号"), this), 0, 0);
    g->addWidget(m_code, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 1, 0);
    g->addWidget(m_name, 1, 1);
    g->addLayout(okCancel(this), 2, 0, 1, 2);
}

QString TFormxgxm::name() const { return m_name->text(); }

void TFormxgxm::confirm()
{
    // Trimming serves the test only: a name of blanks is refused, but name() returns the text
    // exactly as typed, outer blanks included.
    if (m_name->text().trimmed().isEmpty())
        return refuse(this, m_name, QStringLiteral("请输入用户姓名!"));
    accept();
}
