#include "common/numbering.h"
#include "data/dbhouse.h"

// Placeholder until the numbering routines are in.
QString GetNextGasCode()
{
    Query &q = dbhouse->q(QStringLiteral("qlsh"));
    q.setSql(QStringLiteral("select spbh from s_spmcb where spbh like :spbh and length(spbh) = :t1"));
    q.bind(":spbh", QStringLiteral("S%"));
    q.bind(":t1", 5);
    q.open();
    int best = 0;
    for (int r = 0; r < q.rowCount(); ++r) {
        bool ok = false;
        const int n = q.value(r, 0).toString().mid(1).toInt(&ok);
        if (ok && n > best)
            best = n;
    }
    q.close();
    if (best >= 9999)
        throw DbError(QStringLiteral("气体编号已用完"));
    return QStringLiteral("S%1").arg(best + 1, 4, 10, QLatin1Char('0'));
}
