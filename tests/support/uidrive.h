#pragma once
// Window tests drive the widgets as a person does: mouse clicks at a cell's rectangle on the
// view's viewport, keys into whatever holds the focus, clicks on visible buttons.
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QElapsedTimer>

namespace Drive {

// Shows the window and makes it the active one, so that the focus moves as on a desktop.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    w->raise();
    return QTest::qWaitForWindowActive(w);
}

inline QPoint cellCentre(QAbstractItemView *v, const QModelIndex &i)
{
    v->scrollTo(i);
    return v->visualRect(i).center();
}

inline void clickCell(QAbstractItemView *v, int row, int column, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, cellCentre(v, v->model()->index(row, column)));
}

// A click on a column title.
inline void clickTitle(QTableView *v, int section)
{
    QHeaderView *h = v->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

inline void doubleClickCell(QAbstractItemView *v, int row, int column)
{
    const QPoint p = cellCentre(v, v->model()->index(row, column));
    // A person's double-click: press, release, then the double-click press and its release.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
}

// Turns the mouse wheel over the middle of the view's viewport by `notches` notches,
// towards the end of the list (negative: towards its start).
inline void wheel(QAbstractItemView *v, int notches)
{
    const QPoint at = v->viewport()->rect().center();
    QWheelEvent e(at, v->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &e);
    QCoreApplication::processEvents();
}

// The widget that holds the keyboard focus (an open cell editor, a field, the grid).
inline QWidget *focused() { return QApplication::focusWidget(); }

// Types text into whatever holds the focus, one key at a time (the first key may open a
// cell editor that takes the rest). Chinese characters arrive as committed key text.
inline void type(const QString &text)
{
    for (const QChar c : text) {
        QWidget *w = focused();
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
{
    QTest::keyClick(focused(), k, mods);
}

// The mouse as the window system moves it: each press and release goes to the window at a
// point of the screen, and the window hands it to whatever is under the pointer (a release to
// the widget that took the press). Between the two a person's finger takes a moment, in which
// the window lays itself out again: a control that moves away under the pointer gets no
// click. A press soon after the last one at the same point is a double-click.
namespace detail {
inline void mouseAt(QWindow *window, QPointF global, QEvent::Type type, int timestamp)
{
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, type, {},
                        timestamp);
}
// False (and nothing sent) when `w` is not on screen: its window is hidden or does not come
// (a window just shown is waited for, as a person waits for it to appear).
inline bool onScreen(QWidget *w)
{
    if (!w->isVisible())
        return false;
    QWindow *window = w->window()->windowHandle();
    if (window && !window->isExposed())
        (void)QTest::qWaitForWindowExposed(w->window());
    if (!window || !window->isExposed())
        return false;
    // A click into a window that is not active activates it first.
    if (!w->window()->isActiveWindow()) {
        w->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(w->window());
    }
    return true;
}
// The moment between a press and its release: the window lays itself out.
inline void fingerUp() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

// The window system's clock of the events sent here (QTest's, in ms). It keeps pace with real
// time: a press comes after whatever the last click set off (a save) has taken, as a
// person's next press does, and a click of its own comes at least a double-click interval
// after the last one.
struct Clock {
    QElapsedTimer real;
    qint64 lead = 0;   // the clock ahead of real time
    static Clock &get()
    {
        static Clock c;
        if (!c.real.isValid())
            c.real.start();
        return c;
    }
    // The stamp of the next press of a click of its own.
    int nextClick()
    {
        int &t = QTest::lastMouseTimestamp;
        t = int(qMax<qint64>(t + 1, real.elapsed() + lead + QTest::mouseDoubleClickInterval));
        return t;
    }
    qint64 now() const { return real.elapsed(); }
    // After the last event of a click, stamped `last` at real time `at`, once the window has
    // handled it.
    void clicked(int last, qint64 at)
    {
        lead = qMax<qint64>(lead, last - at);
        QTest::lastMouseTimestamp = qMax(QTest::lastMouseTimestamp, last) + QTest::mouseDoubleClickInterval;
    }
};
}

// A person's click at `pos` of `w` (its centre by default) as it stands now. A widget that is
// not on screen gets the click directly.
inline void clickWhereItStands(QWidget *w, QPoint pos = QPoint())
{
    if (pos.isNull())
        pos = w->rect().center();
    if (!detail::onScreen(w)) {
        QTest::mouseClick(w, Qt::LeftButton, {}, pos);
        return;
    }
    // The pointer stays at this point of the screen, whatever moves under it.
    QWindow *window = w->window()->windowHandle();
    const QPointF at = w->mapToGlobal(QPointF(pos));
    detail::Clock &clock = detail::Clock::get();
    const int pressed = clock.nextClick();
    detail::mouseAt(window, at, QEvent::MouseButtonPress, pressed);
    detail::fingerUp();
    const qint64 released = clock.now();
    detail::mouseAt(window, at, QEvent::MouseButtonRelease, pressed + 1);
    clock.clicked(pressed + 1, released);
}

// A person's double-click at the centre of `w` as it stands now: two quick clicks at the
// same point, stamped by the window system as they are made; whatever the first click sets
// off runs before the window sees the second.
inline void doubleClickWhereItStands(QWidget *w)
{
    const QPoint pos = w->rect().center();
    if (!detail::onScreen(w)) {
        QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
        return;
    }
    QWindow *window = w->window()->windowHandle();
    const QPointF at = w->mapToGlobal(QPointF(pos));
    detail::Clock &clock = detail::Clock::get();
    const int pressed = clock.nextClick();
    const qint64 started = clock.now();
    int stamp = pressed;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonRelease}) {
        if (type == QEvent::MouseButtonRelease)
            detail::fingerUp();
        detail::mouseAt(window, at, type, stamp);
        stamp += 60;
    }
    clock.clicked(stamp - 60, started);
}

namespace detail {
// False, with the reason in the test's log, when a person could not click `b` now.
inline bool clickable(QAbstractButton *b, const char *name)
{
    const auto refuse = [b, name](const char *why) {
        qWarning("Drive::click: button %s %s", name ? name : qPrintable(b ? b->objectName() : QString()), why);
        return false;
    };
    if (!b)
        return refuse("is missing");
    if (!b->isVisible())
        return refuse("is hidden");
    if (!b->isEnabled())
        return refuse("is disabled");
    if (!onScreen(b))
        return refuse("is not on screen");
    QWidget *top = b->window();
    QWidget *under = top->childAt(top->mapFromGlobal(b->mapToGlobal(b->rect().center())));
    if (top != b && under != b && !b->isAncestorOf(under))
        return refuse("is covered at its centre");
    return true;
}
}

// The click of the window tests on a button: the pointer goes to the centre of `b` where it
// stands on screen at this moment and presses there, and the window hands the press and the
// release to whatever is under the pointer (clickWhereItStands): a button that moves away
// between the two gets no click. False, and no click (the reason in the test's log), when the
// button is missing, hidden, disabled, not on screen or covered at its centre:
//     QVERIFY(Drive::click(dialog, "BitBtn2"));
[[nodiscard]] inline bool click(QAbstractButton *b)
{
    if (!detail::clickable(b, nullptr))
        return false;
    clickWhereItStands(b);
    return true;
}

// The same on the button of that objectName in `in`.
[[nodiscard]] inline bool click(QWidget *in, const char *name)
{
    auto *b = in ? in->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
    if (!detail::clickable(b, name))
        return false;
    clickWhereItStands(b);
    return true;
}

// The widget of that objectName in `in`, as a person finds it on the window; a test that
// asks for one the window does not have fails there (and stops: nothing can go on).
template <class T>
T *child(QObject *in, const char *name)
{
    T *c = in ? in->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!c) {
        QTest::qFail(qPrintable(QStringLiteral("no %1 named %2 in %3")
                                    .arg(QLatin1String(T::staticMetaObject.className()), QLatin1String(name),
                                         in ? QLatin1String(in->metaObject()->className()) : QLatin1String("nothing"))),
                     __FILE__, __LINE__);
        qFatal("Drive::child: no widget %s", name);
    }
    return c;
}

// What a person does to put `text` into a field: a click into it, everything selected, the
// text typed over it (an empty text deletes what was there). False when the field did not
// take the focus.
inline bool fill(QWidget *field, const QString &text)
{
    // A person's click into a window that is not active activates it first.
    if (QWidget *window = field->window(); !window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QWidget *w = focused();
    if (!w || (w != field && !field->isAncestorOf(w)))
        return false;
    // Ctrl+A as a keyboard sends it: its text is the control character, not "a".
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        type(text);
    return true;
}

// A right-click at `pos` on `w` and a click on the item `caption` of the menu it opens.
// False when no menu opened or it had no such item.
inline bool contextMenuItem(QWidget *w, const QPoint &pos, const QString &caption)
{
    bool picked = false;
    QTimer::singleShot(0, w, [&picked, caption] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (a->text() == caption && a->isVisible() && a->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                picked = true;
                return;
            }
        menu->close();
    });
    // The right button goes down and the window system asks for the context menu there.
    QTest::mousePress(w, Qt::RightButton, {}, pos);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &menuEvent);
    QTest::mouseRelease(w, Qt::RightButton, {}, pos);
    QCoreApplication::processEvents();
    return picked;
}

// The main window's menu as a person uses it: a click on the title `path[0]` where it stands in
// the menu bar opens its menu, then a click on each further item where it stands in the open
// menu (an item with a menu of its own opens it). False, and every menu closed again, when a
// title or item cannot be seen in its menu, is disabled, or its menu did not open.
inline bool menu(QMainWindow *window, const QStringList &path)
{
    const auto closeMenus = [] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        return false;
    };
    const auto find = [](QWidget *on, const QString &caption) -> QAction * {
        for (QAction *a : on->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    };
    if (path.isEmpty() || (!window->isActiveWindow() && !showActive(window)))
        return false;
    QMenuBar *bar = window->menuBar();
    QAction *title = find(bar, path.first());
    if (!title || !title->isVisible() || !title->isEnabled() || bar->actionGeometry(title).isEmpty())
        return false;
    clickWhereItStands(bar, bar->actionGeometry(title).center());
    QMenu *open = title->menu();
    if (!open || !QTest::qWaitFor([open] { return open->isVisible(); }, 1000))
        return closeMenus();
    for (qsizetype i = 1; i < path.size(); ++i) {
        QAction *item = find(open, path.at(i));
        const QRect at = item ? open->actionGeometry(item) : QRect();
        if (!item || !item->isVisible() || !item->isEnabled() || item->isSeparator() || at.isEmpty())
            return closeMenus();
        clickWhereItStands(open, at.center());
        if (QMenu *sub = item->menu()) {
            if (!QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000))
                return closeMenus();
            open = sub;
        }
    }
    // The last click chose its item: the menus are closed and what it set off has run.
    if (path.size() > 1)
        return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 1000) || closeMenus();
    return true;
}

// A choice in a drop-down list as a person makes it: a click opens the list, the arrow keys
// go to the item, Enter chooses it. False when the list did not open or holds no such item.
inline bool choose(QComboBox *box, const QString &item)
{
    const int row = box->findText(item);
    if (row < 0)
        return false;
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QAbstractItemView *list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 1000))
        return false;
    for (int at = list->currentIndex().row(); at < row; ++at)
        QTest::keyClick(list, Qt::Key_Down);
    for (int at = list->currentIndex().row(); at > row; --at)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 1000) && box->currentIndex() == row;
}

// A click on a grid line (its first visible cell).
inline void clickRow(QTableView *v, int row)
{
    int column = 0;
    while (column < v->model()->columnCount() - 1 && v->isColumnHidden(column))
        ++column;
    clickCell(v, row, column);
}

// Runs a dialog modally as the program does while `person` works in it; a dialog the person
// leaves open is cancelled. Afterwards its owner is the active window again, as the window
// manager makes it when a modal dialog closes.
inline int runModal(QDialog *d, const std::function<void(QDialog *)> &person)
{
    QTimer::singleShot(0, d, [d, person] {
        if (QTest::qWaitForWindowExposed(d))
            person(d);
        if (d->isVisible())
            d->reject();
    });
    const int result = d->exec();
    if (QWidget *owner = d->parentWidget() ? d->parentWidget()->window() : nullptr) {
        owner->activateWindow();
        (void)QTest::qWaitForWindowActive(owner);
    }
    return result;
}

} // namespace Drive
