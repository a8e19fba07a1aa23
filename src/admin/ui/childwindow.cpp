#include "admin/ui/childwindow.h"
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
}
