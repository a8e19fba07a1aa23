#pragma once
#include <QString>
#include <QPair>
#include <QVector>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the dialogs share.
// A push button with its component name; Enter does not press it by default.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption);
// A modal dialog with a fixed border and no caption buttons.
void SetupFixedDialog(QDialog *dialog, const QString &name, const QString &caption);
// The buttons at the bottom of a dialog, to the right.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);
// Shows `button` (a ">>>" beside a field) only while `field` or the button itself has the
// focus. Focus moving into another window, or leaving for nowhere as it does while a window
// closes and its widgets are destroyed, changes nothing and touches no widget.
void RevealWhileFocused(QWidget *field, QWidget *button);
// The ">>>" buttons beside date fields, each revealed as RevealWhileFocused does.
void ShowWhileFocused(QWidget *owner, const QVector<QPair<QLineEdit *, QPushButton *>> &pairs);
