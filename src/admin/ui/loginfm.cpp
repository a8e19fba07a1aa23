/*
 * Asks for server, operator code and password and hands them to LoginCheck, which does the
 * checking and returns a result. login() turns that result into messages and then into one of
 * three ends: accepted with the menu rights applied, rejected when the program is to end, or still
 * open with the focus on the field to correct. The settings in Global must be loaded before the
 * dialog is created.
 */
#include "admin/ui/loginfm.h"
#include "admin/ui/menurights.h"
#include "admin/session.h"
#include "data/settings.h"
#include "admin/ui/mainmenu.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Override cursors form a stack, so each set needs its restore. The destructor does that even when
// the attempt throws, and it runs before a handler can show its message.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

Tloginfm::Tloginfm(MainMenu *main, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_main(main)
{
    // Q_ASSERT does nothing in release builds, so the caller has to make sure that the settings
    // exist; the next line dereferences them.
    Q_ASSERT(Global);
    m_check = std::make_unique<LoginCheck>(*Global);
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);
    build();
    m_server->setText(Global->server_name);
    m_operatorCode->setText(Global->ss_czy);
}

Tloginfm::~Tloginfm()
{
    // The field still exists here, as child widgets are deleted by the base class destructor after
    // this body.
    if (m_password)
        m_password->clear();
}

void Tloginfm::setConnector(LoginCheck::Connector c) { m_check->setConnector(std::move(c)); }

void Tloginfm::build()
{
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("Edit3"));
    m_operatorCode = new QLineEdit(this);
    m_operatorCode->setObjectName(QStringLiteral("Edit1"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    grid->addWidget(label("Label3", QStringLiteral("服务器电脑名称或IP")), 0, 0);
    grid->addWidget(m_server, 0, 1);
    grid->addWidget(label("Label1", QStringLiteral("用户代码：")), 1, 0);
    grid->addWidget(m_operatorCode, 1, 1);
    grid->addWidget(label("Label2", QStringLiteral("口    令:")), 2, 0);
    grid->addWidget(m_password, 2, 1);
    v->addLayout(grid);

    auto *note1 = label("Label4", QStringLiteral("提示：请先开启数据库，电脑桌面上有一个开启数据库的快捷方式"));
    auto *note2 = label("Label5", QStringLiteral("双击它就可以开启数据库！"));
    note1->setStyleSheet(QStringLiteral("color: #a00000;"));
    note2->setStyleSheet(QStringLiteral("color: #a00000;"));
    v->addWidget(note1);
    v->addWidget(note2);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("登录"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn2"));
    // Enter belongs to the fields; the buttons are not defaults.
    for (QPushButton *b : {ok, quit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    buttons->addStretch(1);
    v->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Tloginfm::login);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Enter leads from the code to the password and from there to login(), each time only when the
    // fields so far are filled. The login button has no such condition and passes on empty fields
    // too.
    connect(m_operatorCode, &QLineEdit::returnPressed, this, [this] {
        if (!m_operatorCode->text().isEmpty())
            m_password->setFocus();
    });
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_operatorCode->text().isEmpty() && !m_password->text().isEmpty())
            login();
    });
    setTabOrder(m_server, m_operatorCode);
    setTabOrder(m_operatorCode, m_password);
    setTabOrder(m_password, ok);
    setTabOrder(ok, quit);
}

void Tloginfm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centring and the initial focus belong to the first show; a later one keeps the position.
    if (m_shown)
        return;
    m_shown = true;
    // Both centres are needed because move() sets the top left corner. On a free area of 1920 by
    // 1040 at 0,0 a 400 by 200 dialog gets 959,519 minus 199,99, which is 760,420.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_operatorCode->setFocus();
    // The focus is set once more after half a second. With the dialog as context object the call
    // is dropped if the dialog is destroyed earlier.
    QTimer::singleShot(500, this, [this] { m_operatorCode->setFocus(); });
}

void Tloginfm::login()
{
    // Declared outside the lambda so that the result outlives the guarded call.
    LoginCheck::Result r;
    const bool ran = guarded(this, [&] {
        WaitCursor wait;
        r = m_check->attempt(m_server->text(), m_operatorCode->text(), m_password->text());
    });
    if (!ran)
        return;   // a database error was shown; the dialog stays open for another try

    if (!r.message.isEmpty()) {
        if (r.outcome == LoginCheck::Outcome::NotConnected)
            Msg::error(this, r.message);
        else
            Msg::information(this, r.message, r.caption);
    }
    // Shown whatever the outcome; a settings error does not stop a successful login.
    if (!r.settingsError.isEmpty())
        Msg::error(this, r.settingsError);

    if (r.outcome == LoginCheck::Outcome::LoggedIn) {
        if (m_main) {
            // Works from the grants already in the result, so no database call happens here
            // outside guarded().
            ApplyMenuRights(m_main, r.grants);
            m_main->statusPanels()->setPanelText(1, Session::CurrentOperatorCode);
            m_main->statusPanels()->setPanelText(3, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        }
        m_loginOk = true;
        accept();
        return;
    }
    // Tested after the messages, so the user reads the reason before the dialog closes.
    if (r.endProgram) {
        m_loginOk = false;
        reject();
        return;
    }
    if (r.focus == LoginCheck::Focus::Password)
        m_password->setFocus();
    else
        m_operatorCode->setFocus();
}
