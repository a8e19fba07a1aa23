#pragma once
#include <QString>
#include <QVariant>

// A money figure as shown: rounded to cents (an exact half of the amount as typed going to
// the even cent) in its shortest form ("427.52", "1200", "0.5", "0"), or with exactly two
// decimals ("1200.00") where a format asks for them. Empty for a null or blank value.
QString MoneyText(double amount, bool twoDecimals = false);
QString MoneyText(const QVariant &amount, bool twoDecimals = false);

// A figure with two decimals in its shortest form: "1234.50" -> "1234.5", "-0.00" -> "0".
QString ShortCentsText(QString cents);
