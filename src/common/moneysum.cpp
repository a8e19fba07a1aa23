#include "common/moneysum.h"
#include "data/query.h"

void MoneySum::add(const QVariant &amount)
{
    if (amount.isNull() || !amount.isValid())
        return;
    add(amount.toDouble());
}

QString MoneySum::text() const
{
    return ShortCentsText(m_sum.text(2));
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
