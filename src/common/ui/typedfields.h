#pragma once
#include <QDate>
#include <QString>
#include <initializer_list>
#include <utility>

class QAbstractItemView;
class QLineEdit;
class QWidget;

// Fields read for a save, before anything is written. A field that does not read is named
// in a message box with its text, takes the focus, and the call returns false.
// A number field left empty becomes "0" first.
bool ReadNumberEdit(QWidget *parent, QLineEdit *edit, const QString &label, double *value);
bool ReadDateEdit(QWidget *parent, QLineEdit *edit, const QString &label, QDate *value);

// The field takes no more characters than the business column it is stored in declares
// (nothing changes for a column without a declared length; a field limited to one column
// already keeps to the shorter of the two).
void LimitToColumn(QLineEdit *edit, const QString &table, const QString &column);
// The same for several fields of one table; a field may be an editable drop-down.
void LimitToColumns(const QString &table, std::initializer_list<std::pair<QWidget *, const char *>> fields);
// The same for the cells of one column of a grid typed over in place: the editor a cell
// opens takes no more characters than the column it is stored in.
void LimitCellsToColumn(QAbstractItemView *view, int section, const QString &table, const QString &column);
