#include "common/moneysum.h"

namespace ExactSum {
QStringList expressions(const QString &field)
{
    return {QStringLiteral("cast(sum(cast(round(%1 * 10000) as bigint)) as varchar(40))").arg(field),
            QStringLiteral("max(abs(round(%1 * 10000) / 10000 - %1))").arg(field), QStringLiteral("max(abs(%1))").arg(field)};
}

bool from(const QVariantList &values, int at, Decimal &sum)
{
    if (values.size() < at + 3)
        return false;
    sum = Decimal();
    if (values[at].isNull())   // no value at all
        return true;
    // Every value whole ten-thousandths as Decimal reads it (the rounded units give back the
    // very value, below 10^11).
    if (values[at + 1].toDouble() != 0 || !(values[at + 2].toDouble() < 1e11))
        return false;
    return Decimal::parse(values[at].toString().trimmed() + QLatin1String("e-4"), &sum);
}
}
