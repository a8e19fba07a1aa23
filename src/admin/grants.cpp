#include "admin/grants.h"
#include "data/dbhouse.h"

QStringList ReadGrants(const QString &operatorCode)
{
    Query &q = dbhouse->q(QStringLiteral("pub"));
    q.setSql(QStringLiteral("select * from yhqxb where ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":tjq1")));
    q.bind(QStringLiteral(":tjq1"), operatorCode);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("funcename")).trimmed();
    q.close();
    return out;
}
