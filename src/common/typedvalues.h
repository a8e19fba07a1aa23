#pragma once
#include <QDate>
#include <QString>

// Reading what an operator typed into a number or date field. Both return false, and
// leave `value` alone, when the text does not read; nothing is guessed.
// A number: decimal point ".", an optional sign; an empty field reads as 0.
bool ReadTypedNumber(const QString &text, double *value);
// A date: "yyyy-MM-dd", "yyyy-M-d" or a date with the time "yyyy-MM-dd HH:mm:ss";
// an empty field does not read.
bool ReadTypedDate(const QString &text, QDate *value);
