#include "common/moneysum.h"
#include "data/query.h"

QString SumAmounts(Query &q)
{
    q.open();
    Decimal sum;
    for (int r = 0; r < q.rowCount(); ++r) {
        const QVariant v = q.value(r, 0);
        if (v.isValid() && !v.isNull())
            sum += v.toDouble();
    }
    q.close();
    return rd2(sum).toString();
}

namespace ExactSum {
namespace {
// The value is a whole number of 10^-places units, as Decimal::fromDouble tells (below `bound`,
// and the rounded units give back the very value).
QString whole(const QString &field, const char *scale, const char *bound)
{
    return QStringLiteral("abs(%1) < %3 and round(%1 * %2) / %2 = %1").arg(field, QLatin1String(scale), QLatin1String(bound));
}
}

QStringList expressions(const QString &field)
{
    const QString cents = whole(field, "100", "10000000000000");
    const QString fine = whole(field, "10000", "100000000000");
    return {QStringLiteral("cast(sum(case when %1 then cast(round(%2 * 100) as bigint) end) as varchar(40))").arg(cents, field),
            QStringLiteral("cast(sum(case when not (%1) and %2 then cast(round(%3 * 10000) as bigint) end) as varchar(40))")
                .arg(cents, fine, field),
            QStringLiteral("sum(case when %1 is not null and not (%2) and not (%3) then 1 else 0 end)").arg(field, cents, fine)};
}

bool from(const QVariantList &values, int at, Decimal &sum)
{
    if (values.size() < at + 3 || values[at + 2].toLongLong() != 0)
        return false;
    sum = Decimal();
    for (const auto &[i, exponent] : {std::pair{at, "e-2"}, std::pair{at + 1, "e-4"}}) {
        if (values[i].isNull())
            continue;
        Decimal part;
        if (!Decimal::parse(values[i].toString().trimmed() + QLatin1String(exponent), &part))
            return false;
        sum += part;
    }
    return true;
}
}
