/*
 * Builds the main window from the menu tables and runs the start of the program: the first show
 * opens the local database, then a timer starts the login, and a failure of either closes the
 * window. Menu actions and navigation buttons are found by name and end in openWindow(), which
 * replaces the current business window. WindowRegistry holds the live instance per class, and the
 * frames here must clear that entry before their window is destroyed.
 */
#include "app/ui/formmain.h"
#include "admin/ui/loginfm.h"
#include "common/programtitle.h"
#include "platform/ui/desktopopen.h"
#include "common/ui/windowregistry.h"
#include "data/menutable.h"
#include "app/global.h"
#include "data/dbhouse.h"
#include "platform/desktop.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCloseEvent>

TFormmain *Formmain = nullptr;
const QString TFormmain::AppTitle = ProgramTitle();

namespace {
// The login runs once the main window is shown; it ends the program unless it succeeds.
TFormmain::LoginProcedure &loginProcedure()
{
    // A function-local static, so the default exists by the first use, whichever of the setter or
    // runLogin() comes first.
    static TFormmain::LoginProcedure p = [](TFormmain *w) {
        Tloginfm dlg(w, w);
        Modal::exec(&dlg);
        return dlg.loginOk();
    };
    return p;
}

// Frame of one business window; frees itself and clears the form variable when closed.
class ChildFrame : public QMdiSubWindow {
public:
    // Deletes itself on close unless closeChildren() has switched that off.
    ChildFrame(const QString &className, QWidget *parent) : QMdiSubWindow(parent), m_class(className)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    }
    QString className() const { return m_class; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        QMdiSubWindow::closeEvent(e);
        // The base handler asks the inner window first and may refuse. The entry is cleared only
        // after an accepted close, and only if it still points to this frame's window, so that a
        // newer instance is not dropped.
        if (e->isAccepted() && WindowRegistry::instance(m_class) == widget())
            WindowRegistry::setInstance(m_class, nullptr);
    }

private:
    QString m_class;
};

// Stands in for a window whose class is not built: a plain child titled with the caption.
class PlainChild : public QWidget {
public:
    explicit PlainChild(const QString &caption)
    {
        setWindowTitle(caption);
        auto *l = new QVBoxLayout(this);
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignCenter);
        l->addWidget(label);
    }
};
}

void TFormmain::setLoginProcedure(LoginProcedure p) { loginProcedure() = std::move(p); }

TFormmain::TFormmain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(AppTitle);
    // The first window made becomes the shared one; a later one leaves it alone.
    if (!Formmain)
        Formmain = this;

    auto *central = new QWidget(this);
    auto *h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // Must run before the next line, which puts the m_nav it creates into the layout.
    buildNavigation();
    h->addWidget(m_nav);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0x3a, 0x6e, 0xa5));
    h->addWidget(m_mdi, 1);
    setCentralWidget(central);

    buildMenu();

    m_statusBar = new StatusPanels({{QStringLiteral("当前操作员："), 160, true},
                              {QString(), 160, false},
                              {QStringLiteral("日期："), 160, true},
                              {QString(), 160, false},
                              {QString(), 190, false}},
                             this);
    m_statusBar->setObjectName(QStringLiteral("sb1"));
    setStatusBar(m_statusBar);

    // Only set up here; showEvent() starts it once the local database is open, so the login cannot
    // run before that.
    m_loginTimer = new QTimer(this);
    m_loginTimer->setObjectName(QStringLiteral("Timer1"));
    m_loginTimer->setInterval(1000);
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, [this] {
        m_loginTimer->stop();
        runLogin();
    });
}

TFormmain::~TFormmain()
{
    // Done while the MDI area still exists, so that the registry keeps no pointers to windows
    // destroyed with it.
    closeChildren();
    if (Formmain == this)
        Formmain = nullptr;
}

// Fills m_tops and m_items, the maps behind topMenu(), menuItem() and navigate(). The table must
// contain N9, N4 and n22, because their actions are used below without a null check.
void TFormmain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuTopDef &t : MenuTable::tops()) {
        QMenu *m = bar->addMenu(t.caption);
        m->setObjectName(t.name);
        m->menuAction()->setObjectName(t.name);
        if (t.hidden)
            m->menuAction()->setVisible(false);
        m_tops.insert(t.name, m);
        for (const MenuItemDef &i : MenuTable::items()) {
            if (i.top != t.name)
                continue;
            // An entry without a name is a separator and gets no place in m_items.
            if (i.name.isEmpty()) {
                QAction *sep = m->addSeparator();
                sep->setVisible(!i.hidden);
                continue;
            }
            // A hidden item is a right of its own that only a hidden button checks: it
            // stays out of the menu (an action made invisible would also be disabled).
            QAction *a = i.hidden ? new QAction(i.caption, this) : m->addAction(i.caption);
            a->setObjectName(i.name);
            // Items start disabled, and navigate() reads this flag as the operator's right. Only
            // the three items at the end are enabled here.
            a->setEnabled(false);
            m_items.insert(i.name, a);
            const QString name = i.name;
            connect(a, &QAction::triggered, this, [this, name] { activateItem(name); });
        }
    }
    QAction *help = m_items.value(QStringLiteral("N9"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::ApplicationShortcut);
    // Attached to the window as well, so F1 does not depend on the item being in a menu.
    addAction(help);
    for (const char *always : {"N9", "N4", "n22"})
        m_items.value(QString::fromLatin1(always))->setEnabled(true);
}

void TFormmain::buildNavigation()
{
    m_nav = new QFrame(this);
    m_nav->setObjectName(QStringLiteral("ExPanel1"));
    m_nav->setFixedWidth(146);
    m_nav->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(m_nav);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(3);
    auto *head = new QToolButton(m_nav);
    head->setObjectName(QStringLiteral("ExPanel1Caption"));
    head->setText(QStringLiteral("导航向导"));
    head->setCheckable(true);
    head->setChecked(true);
    head->setArrowType(Qt::DownArrow);
    head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    v->addWidget(head);
    auto *body = new QWidget(m_nav);
    auto *bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(3);
    for (const NavButtonDef &b : MenuTable::navButtons()) {
        auto *btn = new QPushButton(b.caption, body);
        btn->setObjectName(b.name);
        btn->setMinimumHeight(30);
        // Hidden buttons are still created and stored, so navButton() finds them.
        btn->setVisible(!b.hidden);
        m_buttons.insert(b.name, btn);
        const QString name = b.name;
        connect(btn, &QPushButton::clicked, this, [this, name] { navigate(name); });
        bv->addWidget(btn);
    }
    bv->addStretch(1);
    v->addWidget(body, 1);
    // Folding hides only the body. The head button lies outside it and stays visible for
    // unfolding, with the panel shrunk to the button's width plus 6 pixels.
    connect(head, &QToolButton::toggled, this, [this, head, body](bool open) {
        body->setVisible(open);
        head->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_nav->setFixedWidth(open ? 146 : head->sizeHint().width() + 6);
    });
}

QAction *TFormmain::menuItem(const QString &name) const { return m_items.value(name); }
QMenu *TFormmain::topMenu(const QString &name) const { return m_tops.value(name); }
QPushButton *TFormmain::navButton(const QString &name) const { return m_buttons.value(name); }

// N9 and n22 are handled here and never reach the table lookup. Any other item opens the window
// its table entry names, or does nothing if it names none.
void TFormmain::activateItem(const QString &itemName)
{
    if (itemName == QLatin1String("N9")) {
        openHelpFolder();
        return;
    }
    if (itemName == QLatin1String("n22")) {
        close();
        return;
    }
    const MenuItemDef *def = MenuTable::item(itemName);
    if (def && !def->opens.isEmpty())
        openWindow(def->opens, def->caption);
}

// If a button names an item in `checks`, that item's enabled state decides and its action is run,
// even if `opens` is also set. A button with only `opens` opens its window without a right being
// checked. An unknown name does nothing.
void TFormmain::navigate(const QString &buttonName)
{
    for (const NavButtonDef &b : MenuTable::navButtons()) {
        if (b.name != buttonName)
            continue;
        if (!b.checks.isEmpty()) {
            QAction *a = m_items.value(b.checks);
            if (!a || !a->isEnabled()) {
                Msg::information(this, QStringLiteral("您没有此操作权限"));
                return;
            }
            activateItem(b.checks);
        } else if (!b.opens.isEmpty()) {
            openWindow(b.opens, b.caption);
        }
        return;
    }
}

void TFormmain::closeChildren()
{
    if (!m_mdi)
        return;
    const auto subs = m_mdi->subWindowList();
    for (QMdiSubWindow *s : subs) {
        // Without this, close() would also schedule the frame for deletion, which is done directly
        // below.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->close();
        // Covers a window that refused to close, for which closeEvent() left the entry in place.
        // The frame is deleted in either case, taking its window with it, so the entry must go
        // first.
        if (auto *f = dynamic_cast<ChildFrame *>(s))
            if (WindowRegistry::instance(f->className()) == s->widget())
                WindowRegistry::setInstance(f->className(), nullptr);
        delete s;
    }
}

QWidget *TFormmain::currentChild() const
{
    const auto subs = m_mdi->subWindowList();
    // openWindow() closes the others first, so the first entry is the one open window.
    return subs.isEmpty() ? nullptr : subs.first()->widget();
}

QWidget *TFormmain::openWindow(const QString &className, const QString &caption)
{
    closeChildren();
    // Looked up after closeChildren(), which clears the entries of the windows it closes; an
    // instance still registered is reused instead of created twice.
    QWidget *w = WindowRegistry::instance(className);
    if (!w) {
        const WindowRegistry::Factory f = WindowRegistry::find(className);
        w = f ? f() : new PlainChild(caption.isEmpty() ? className : caption);
        // Drops the first letter of the class name: "Tuserfm" becomes "userfm". A name the window
        // set itself is kept.
        if (w->objectName().isEmpty())
            w->setObjectName(className.mid(1));
        WindowRegistry::setInstance(className, w);
    }
    auto *frame = new ChildFrame(className, m_mdi);
    frame->setWidget(w);
    // The frame owns the window and deletes it, so the window must not also delete itself when
    // closed.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    m_mdi->addSubWindow(frame);
    frame->showMaximized();
    return w;
}

bool TFormmain::openLocalDatabase()
{
    QString err;
    // main() creates dbhouse after this window but before showing it, so the constructor could not
    // do this yet.
    if (!dbhouse || !dbhouse->openLocal(Tdbhouse::localDbPath(), &err)) {
        Msg::error(this, QStringLiteral("bddata error"));
        return false;
    }
    return true;
}

bool TFormmain::runLogin()
{
    // Reset first, so loginOk() stays false while the procedure runs. An empty procedure counts as
    // a refused login.
    m_loginOk = false;
    if (loginProcedure())
        m_loginOk = loginProcedure()(this);
    if (!m_loginOk)
        close();
    return m_loginOk;
}

void TFormmain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Show events come again, for instance after hiding and showing; the start sequence must run
    // once.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Queued, so this show event is finished before an error box can open its own event loop.
    QTimer::singleShot(0, this, [this] {
        if (!openLocalDatabase()) {
            close();
            // Makes app.exec() return 1; main() still saves the settings afterwards.
            QApplication::exit(1);
            return;
        }
        m_loginTimer->start();
    });
}

void TFormmain::openHelpFolder()
{
    OpenWithDesktopOrTell(this, QDir(Tdbhouse::programDir()).filePath(QStringLiteral("操作说明")));
}
