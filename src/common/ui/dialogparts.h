#pragma once
#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <initializer_list>

class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the dialogs share.
// A push button with its component name; Enter does not press it by default.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption);
// A modal dialog with a fixed border and no caption buttons.
void SetupFixedDialog(QDialog *dialog, const QString &name, const QString &caption);
// The buttons at the bottom of a dialog, to the right; Tab goes through them in this order.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);
// Tab goes from each widget to the next one, in this order (the order they stand in).
void TabChain(const QList<QWidget *> &widgets);
// Shows `button` (a ">>>" beside a field) only while `field` or the button itself has the
// focus. Focus moving into another window, or leaving for nowhere as it does while a window
// closes and its widgets are destroyed, changes nothing and touches no widget.
void RevealWhileFocused(QWidget *field, QWidget *button);
// The ">>>" buttons beside date fields, each revealed as RevealWhileFocused does.
void ShowWhileFocused(QWidget *owner, const QVector<QPair<QLineEdit *, QPushButton *>> &pairs);

// A line edit with its component name.
QLineEdit *MakeEdit(QWidget *parent, const QString &name);
// An editable drop-down with its component name; typed text is not added to its items.
QComboBox *MakeFreeCombo(QWidget *parent, const QString &name);
// Replaces the items of such a drop-down; its text becomes empty.
void FillFreeCombo(QComboBox *combo, const QStringList &items);
// One row of a dialog's fields: the label, the field and an optional button beside it.
void AddFieldRow(QGridLayout *grid, int row, const QString &label, QWidget *field, QWidget *button = nullptr);
// Moves a window to the centre of its screen's free area.
void CentreOnScreen(QWidget *window);
