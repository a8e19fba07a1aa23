#include "common/moneysum.h"
#include "data/query.h"
#include <QLocale>
#include <cmath>

QString ShortestNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString MoneyText(double amount, bool twoDecimals)
{
    if (!std::isfinite(amount))
        return QString::number(amount);
    if (!twoDecimals) {
        MoneySum m;
        m.add(amount);
        return m.text();
    }
    ExactSum s;
    s.add(amount);
    const QString t = s.text(2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

QString MoneyText(const QVariant &amount, bool twoDecimals)
{
    if (amount.isNull() || !amount.isValid() || amount.toString().trimmed().isEmpty())
        return QString();
    bool ok = false;
    const double x = amount.toDouble(&ok);
    return ok ? MoneyText(x, twoDecimals) : amount.toString();
}

void MoneySum::add(const QVariant &amount)
{
    if (amount.isNull() || !amount.isValid())
        return;
    add(amount.toDouble());
}

QString MoneySum::text() const
{
    QString s = m_sum.text(2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

double MoneySum::value() const { return m_sum.rounded(2); }

QString SumAmounts(Query &q)
{
    q.open();
    MoneySum sum;
    for (int r = 0; r < q.rowCount(); ++r)
        sum.add(q.value(r, 0));
    q.close();
    return sum.text();
}
