#pragma once
#include <QDate>
#include <QString>
#include "data/numberbounds.h"

// Reading what an operator typed into a number or date field. Both return false, and
// leave `value` alone, when the text does not read; nothing is guessed.
// A number: decimal point ".", an optional sign; an empty field reads as 0. A number that is
// not finite or not below NumberLimit in magnitude (data/numberbounds.h) does not read either:
// every quantity, price and amount stays small enough to be added exactly.
bool ReadTypedNumber(const QString &text, double *value);
// A date: "yyyy-MM-dd", "yyyy-M-d" or a date with the time "yyyy-MM-dd HH:mm:ss";
// an empty field does not read.
bool ReadTypedDate(const QString &text, QDate *value);

// The text is written as a number but does not read: it is outside the bound.
bool TypedNumberOutOfBounds(const QString &text);
// Why `text`, typed into the field `label`, does not read as a number: "label“text”不是有效的
// 数字！" or, for a number outside the bound, the message that names the bound.
QString TypedNumberProblem(const QString &label, const QString &text);
