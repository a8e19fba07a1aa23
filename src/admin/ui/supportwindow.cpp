/*
 * Shows the support contacts and plays a timed progress display when the upgrade button is
 * pressed. The constructor builds the page and connects its two buttons. upgrade() stays on the
 * call stack while nested event loops run, so it has to allow for the window being destroyed
 * during a wait. Closing goes through ChildWindow.
 */
#include "admin/ui/supportwindow.h"
#include "admin/supportcontacts.h"
#include "admin/ui/childwindow.h"
#include "common/programtitle.h"
#include "common/ui/windowregistry.h"
#include "platform/ui/msg.h"
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

VELMORA_REGISTER_WINDOW(TFormzxbz);

namespace {
QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
}

TFormzxbz::TFormzxbz(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));

    auto *outer = new QVBoxLayout(this);
    // Together with the stretch of 2 at the end, this puts the box above the middle: of 300 spare
    // pixels about 100 go above it and 200 below.
    outer->addStretch(1);
    auto *box = new QWidget(this);
    auto *v = new QVBoxLayout(box);

    QLabel *title = ChildWindow::title(box, ProgramTitle());
    title->setObjectName(QStringLiteral("Label1"));
    v->addWidget(title);

    auto *contacts = new QGridLayout;
    contacts->addWidget(label(box, QStringLiteral("Label2"), QStringLiteral("技术支持电子邮件：")), 0, 0);
    QLabel *email = label(box, QStringLiteral("Label3"), SupportContacts::email());
    // Lets the user select the address with the mouse and copy it; a plain label does not allow
    // that.
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contacts->addWidget(email, 0, 1);
    contacts->addWidget(label(box, QStringLiteral("Label4"), QStringLiteral("技术支持电话：")), 1, 0);
    QLabel *phone = label(box, QStringLiteral("Label5"), SupportContacts::telephone());
    phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contacts->addWidget(phone, 1, 1);
    v->addLayout(contacts);

    QLabel *note = label(box, QStringLiteral("Label6"),
                         QStringLiteral("需要定制或修改软件版本的用户，请与开发商联系。"));
    note->setStyleSheet(QStringLiteral("color: blue"));
    v->addWidget(note);

    // Shown like a link; it leads nowhere.
    QLabel *site = label(box, QStringLiteral("Label7"), QStringLiteral("开发商网站"));
    QFont underlined = font();
    underlined.setUnderline(true);
    site->setFont(underlined);
    site->setStyleSheet(QStringLiteral("color: blue"));
    site->setCursor(Qt::PointingHandCursor);
    v->addWidget(site);

    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("pg1"));
    m_progress->setRange(0, 100);
    // Stays hidden until upgrade() shows it, and is hidden again when the run ends.
    m_progress->setVisible(false);
    v->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    m_upgrade = new QPushButton(QStringLiteral("自动升级"), box);
    m_upgrade->setObjectName(QStringLiteral("BitBtn2"));
    auto *back = new QPushButton(QStringLiteral("返回"), box);
    back->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addStretch(1);
    buttons->addWidget(m_upgrade);
    buttons->addWidget(back);
    buttons->addStretch(1);
    v->addLayout(buttons);

    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(2);

    connect(m_upgrade, &QPushButton::clicked, this, &TFormzxbz::upgrade);
    connect(back, &QPushButton::clicked, this, &TFormzxbz::closeWindow);
}

void TFormzxbz::upgrade()
{
    // Shows the steps of an upgrade; nothing is checked, fetched or changed.
    QPointer<TFormzxbz> self(this);
    // Waits without blocking painting or timers. User input is held back while the loop runs, so
    // clicks and keys are not handled in the middle of a step. Returns false once the window is
    // gone, and the caller must then return at once.
    auto wait = [&self](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return !self.isNull();
    };
    // Keeps a second run from starting inside the first one's event loops. The early returns need
    // not enable it again, since they happen only when the window no longer exists.
    m_upgrade->setEnabled(false);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    repaint();
    // Each pair is a wait in milliseconds and the value shown after it: 30 after 2 s, 60 after 3
    // s, 100 after 3.7 s. The last wait of 500 ms leaves the full bar visible until 4.2 s.
    for (const auto &[ms, value] : {std::pair{2000, 30}, std::pair{1000, 60}, std::pair{700, 100}}) {
        if (!wait(ms))
            return;
        m_progress->setValue(value);
    }
    if (!wait(500))
        return;
    m_progress->setVisible(false);
    m_upgrade->setEnabled(true);
    Msg::information(this, QStringLiteral("已升级完成！"));
}

void TFormzxbz::closeWindow() { ChildWindow::close(this); }
