#include "common/moneysum.h"
#include "data/query.h"
#include <QLocale>

QString ShortestNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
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
