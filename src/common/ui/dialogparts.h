#pragma once
#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QBoxLayout;
class QObject;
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
// A modal dialog with a fixed border and no caption buttons; Esc keeps what was typed
// (KeepTypedInputOnEsc).
void SetupFixedDialog(QDialog *dialog, const QString &name, const QString &caption);

// Esc does not close a dialog that holds typed input: it closes through its "返回"/"取消".
// Typed input is a field a person can edit (line edit, drop-down, text box, check box) that
// is shown and holds something else than when the dialog was shown or last marked untouched,
// or a change of what `more` describes (the lines of a grid, as text). An untouched dialog
// still closes on Esc; Esc in an open cell, a drop-down list or a pick list closes just that.
void KeepTypedInputOnEsc(QDialog *dialog, std::function<QString()> more = {});
// What the dialog holds now counts as untouched: a dialog that resets itself for the next
// entry after a save calls it at the end of its reset.
void MarkUntouched(QDialog *dialog);

// Connects `save` to `button` so that a click saves once, however fast the clicks come: the
// second press of a double-click, a click pressed while the save still ran (its events wait
// until the save returns) and a click while the save shows a message do nothing.
void ConnectSave(QAbstractButton *button, QObject *context, std::function<void()> save);
// The buttons at the bottom of a dialog, to the right; Tab goes through them in this order.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);
// The buttons of an add dialog that stays open for the next entry, in a ButtonRow at the
// bottom of `layout`: "保存" (BitBtn1) runs `save` once a click (ConnectSave), "返回" (BitBtn2)
// closes the dialog, and the hidden "ini" runs `ini`, which makes it ready for a new entry.
void AddSaveBackButtons(QDialog *dialog, QBoxLayout *layout, std::function<void()> save, std::function<void()> ini);
// Tab goes from each widget to the next one, in this order (the order they stand in).
void TabChain(const QList<QWidget *> &widgets);
// Shows `button` (a ">>>" beside a field) only while `field` or the button itself has the
// focus; hidden, it keeps its place in the layout, so no other control ever moves. Focus moving into another window, or leaving for nowhere as it does while a window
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
// Makes a window no larger than its screen's free area (never below its minimum size) and
// moves it wholly onto it, so that every button of it can be reached on a small screen.
void FitOnScreen(QWidget *window);
// FitOnScreen for every dialog of the program as it is shown (the program calls this once).
void FitDialogsOnScreen();
