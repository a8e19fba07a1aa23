/*
 * Formats amounts through Decimal, so that rounding to cents works on decimal digits rather than
 * on the binary value.
 */
#include "platform/moneytext.h"
#include "platform/decimal.h"
#include <cmath>

QString ShortCentsText(QString cents)
{
    // The test for a point protects whole numbers: "1200.00" shrinks to "1200" and stops there,
    // keeping its own zeros.
    while (cents.contains(QLatin1Char('.')) && (cents.endsWith(QLatin1Char('0')) || cents.endsWith(QLatin1Char('.'))))
        cents.chop(1);
    return cents == QLatin1String("-0") ? QStringLiteral("0") : cents;
}

QString MoneyText(double amount, bool twoDecimals)
{
    if (!std::isfinite(amount))
        return QString::number(amount);
    if (std::fabs(amount) >= 1e17)   // beyond the exact decimal's reach; never stored today
        return QString::number(amount, 'f', 0);
    const QString t = Decimal::fromDouble(amount).toString(2);
    if (!twoDecimals)
        return ShortCentsText(t);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

QString MoneyText(const QVariant &amount, bool twoDecimals)
{
    if (amount.isNull() || !amount.isValid() || amount.toString().trimmed().isEmpty())
        return QString();
    bool ok = false;
    const double x = amount.toDouble(&ok);
    // Text that is not a number is shown unchanged.
    return ok ? MoneyText(x, twoDecimals) : amount.toString();
}
