/*
 * Closes a business window through its MDI frame if it has one, and builds the enlarged title
 * label.
 */
#include "admin/ui/childwindow.h"
#include <QLabel>
#include <QMdiSubWindow>
#include <QWidget>

namespace ChildWindow {
void close(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

QLabel *title(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    QFont big = parent->font();
    // Expects a font sized in points: for one sized in pixels pointSize() is -1, giving 5 here.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    l->setFont(big);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}
