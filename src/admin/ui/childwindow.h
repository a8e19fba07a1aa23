#pragma once
class QWidget;
class QLabel;
class QString;

namespace ChildWindow {
// Closes a business window: its frame in the main window when it has one (which frees it
// and clears its form variable), else the widget itself.
void close(QWidget *window);
// The large centred title of a window.
QLabel *title(QWidget *parent, const QString &text);
}
