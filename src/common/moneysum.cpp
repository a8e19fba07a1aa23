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
