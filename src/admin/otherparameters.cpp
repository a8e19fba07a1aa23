/*
 * Runs the SQL behind the size and warehouse lists on the business connection. Each add or remove
 * is one statement with a single bound value, sent through run(). The open calls load a query that
 * the caller owns, so the caller has to open it again after a change to see the new rows.
 */
#include "admin/otherparameters.h"
#include "data/dbhouse.h"

namespace OtherParameters {
namespace {
// The value is bound, not joined into the text, so a quote in a warehouse name needs no escaping.
void run(const QString &sql, const QString &param, const QVariant &value)
{
    Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
    q.setSql(sql);
    q.bind(param, value);
    q.exec();
}

void reopen(Query &q, const QString &sql)
{
    q.setSql(sql);
    q.open();
}
}

void openSizes(Query &q) { reopen(q, QStringLiteral("select * from q_ggb order by xhgg ")); }
void openWarehouses(Query &q) { reopen(q, QStringLiteral("select * from jf_ckb order by ckmc ")); }

void addSize(double kilograms) { run(QStringLiteral("insert into q_ggb(xhgg) values(:xhgg) "), QStringLiteral("xhgg"), kilograms); }
void removeSize(const QVariant &iid) { run(QStringLiteral("delete from q_ggb where iid= :iid "), QStringLiteral("iid"), iid); }
void addWarehouse(const QString &name) { run(QStringLiteral("insert into jf_ckb(ckmc) values(:ckmc )"), QStringLiteral("ckmc"), name); }
void removeWarehouse(const QVariant &iid) { run(QStringLiteral("delete from jf_ckb where iid= :iid "), QStringLiteral("iid"), iid); }

QVector<double> sizes()
{
    Query q(QStringLiteral("qgg"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select xhgg from q_ggb order by xhgg"));
    q.open();
    QVector<double> out;
    for (int r = 0; r < q.rowCount(); ++r)
        if (!q.value(r, 0).isNull())
            out.append(q.value(r, 0).toDouble());
    return out;
}
}
