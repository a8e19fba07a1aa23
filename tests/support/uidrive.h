#pragma once
// Window tests drive the widgets as a person does: mouse clicks at a cell's rectangle on the
// view's viewport, keys into whatever holds the focus, clicks on visible buttons.
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <QTest>
#include <QWidget>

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

inline void doubleClickCell(QAbstractItemView *v, int row, int column)
{
    const QPoint p = cellCentre(v, v->model()->index(row, column));
    // A person's double-click: press, release, then the double-click press and its release.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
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

inline void clickButton(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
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
        QTest::qWaitForWindowActive(owner);
    }
    return result;
}

} // namespace Drive
