#pragma once
#include <QDate>
#include <QString>

class QLineEdit;
class QWidget;

// Fields read for a save, before anything is written. A field that does not read is named
// in a message box with its text, takes the focus, and the call returns false.
// A number field left empty becomes "0" first.
bool ReadNumberEdit(QWidget *parent, QLineEdit *edit, const QString &label, double *value);
bool ReadDateEdit(QWidget *parent, QLineEdit *edit, const QString &label, QDate *value);
