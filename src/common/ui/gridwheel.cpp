/*
 * Replaces wheel events by Up and Down key presses sent to one grid. The filter sits on the
 * application object, so it sees events before their receivers do, and passes on everything except
 * wheel events that arrive while its grid has the focus.
 */
#include "common/ui/gridwheel.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {
class WheelStepper : public QObject {
public:
    explicit WheelStepper(QAbstractItemView *grid) : QObject(grid), m_grid(grid) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Wheel || !m_grid || !m_grid->hasFocus())
            return false;
        auto *w = static_cast<QWheelEvent *>(e);
        // A sideways turn counts when there is no vertical one. Just the sign matters: 120 and 360
        // both move one row up, -120 one row down.
        const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
        QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(m_grid, &key);
        return true;
    }

private:
    QPointer<QAbstractItemView> m_grid;
};
}

void StepGridRowsByWheel(QAbstractItemView *grid)
{
    if (grid)
        new WheelStepper(grid);
}
