/*
 * Clears the business data on request and shows how far it has got. The constructor lays out the
 * warning, the bar and two buttons. initialise() asks first, then hands SystemInit a callback that
 * moves the bar, and closes the window only if the clearing succeeded.
 */
#include "admin/ui/systeminitwindow.h"
#include "admin/systeminit.h"
#include "admin/ui/childwindow.h"
#include "common/ui/windowregistry.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

VELMORA_REGISTER_WINDOW(TFormxtcsh);

TFormxtcsh::TFormxtcsh(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formxtcsh"));
    setWindowTitle(QStringLiteral("系统初始化"));

    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto *box = new QWidget(this);
    auto *g = new QGridLayout(box);
    auto *picture = new QLabel(box);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    // Spans three rows, one for each warning line added by the loop below; a further line would
    // need a larger span and would push the bar and the buttons down.
    g->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    const QStringList lines = {QStringLiteral("注意："), QStringLiteral("系统如果被初始化，则原有的"),
                               QStringLiteral("数据将被清空，且不可恢复！")};
    for (int i = 0; i < lines.size(); ++i) {
        auto *l = new QLabel(lines.at(i), box);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setFont(big);
        l->setStyleSheet(QStringLiteral("color: red"));
        g->addWidget(l, i, 1);
    }
    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("pg1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    g->addWidget(m_progress, 3, 0, 1, 2);
    auto *run = new QPushButton(QStringLiteral("初始化"), box);
    run->setObjectName(QStringLiteral("BitBtn1"));
    auto *back = new QPushButton(QStringLiteral("返回"), box);
    back->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(back);
    buttons->addStretch(1);
    g->addLayout(buttons, 4, 0, 1, 2);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(2);

    connect(run, &QPushButton::clicked, this, &TFormxtcsh::initialise);
    connect(back, &QPushButton::clicked, this, &TFormxtcsh::closeWindow);
}

void TFormxtcsh::initialise()
{
    // Nothing has been touched before this answer, so declining leaves both the data and the bar
    // as they were.
    if (!Msg::question(this, QStringLiteral("您确定要初始化吗？")))
        return;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    const bool ok = guarded(this, [&] {
        // The callback runs while clearBusinessData is still at work, so events are processed here
        // to let the bar repaint. User input stays excluded: a click on "初始化" would otherwise
        // start a second clearing inside the first, and "返回" could close the window under it.
        SystemInit::clearBusinessData([this](int p) {
            m_progress->setValue(p);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    if (!ok) {
        // Nothing was cleared: the bar shows so.
        m_progress->setValue(0);
        return;
    }
    Msg::information(this, QStringLiteral("数据清除成功！"));
    m_progress->setValue(0);
    // Comes last, so that no member is used after the window has been asked to close.
    closeWindow();
}

void TFormxtcsh::closeWindow() { ChildWindow::close(this); }
