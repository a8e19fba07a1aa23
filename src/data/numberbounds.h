#pragma once
#include <QString>

// The bound of every stored quantity, price and amount: 10^10 (exclusive), so that every sum
// of them stays exact. The stores refuse a number outside it before anything is written;
// the windows refuse it as it is typed.
constexpr double NumberLimit = 1e10;
// Finite and below NumberLimit in magnitude.
bool NumberInBounds(double value);
// The message for a value of the field `label` outside the bound, the value written as
// `shown`: "label“shown”超出允许的范围：数值的绝对值必须小于10000000000！".
QString NumberBoundProblem(const QString &label, const QString &shown);
// The same for a computed value.
QString NumberBoundProblem(const QString &label, double value);
