/*
 * Puts SQL text and bound values into a Query the caller supplies; running it is left to the
 * caller. The text from period and the values from bindPeriod depend on the same two date checks,
 * so a placeholder exists exactly when its value is bound. Typed text travels as bound values,
 * while the numbered slots take SQL fragments.
 */
#include "documents/entrysearch.h"
#include "data/dialect.h"
#include "data/query.h"

namespace EntrySearch {
namespace {
// The result begins with " and", so it must follow another condition; with two invalid dates it is
// empty and the search is open at both ends.
QString period(const QDate &from, const QDate &to)
{
    QString w;
    if (from.isValid())
        w += QStringLiteral(" and drq >= :from");
    if (to.isValid())
        w += QStringLiteral(" and drq <= :to");
    return w;
}

void bindPeriod(Query &q, const QString &customerName, const QDate &from, const QDate &to)
{
    q.bind(QStringLiteral(":khmc"), Dialect::likeContains(customerName));
    if (from.isValid())
        q.bind(QStringLiteral(":from"), Dialect::dateParam(from));
    if (to.isValid())
        q.bind(QStringLiteral(":to"), Dialect::dateParam(to));
}
}

void setGasNameSearch(Query &q, const QVariant &cell)
{
    q.setSql(QStringLiteral("select * from s_spmcb where %1 or %2 or %3 order by spbh, spmc")
                 .arg(Dialect::ciLike(QStringLiteral("spmc"), QStringLiteral(":spmc")),
                      Dialect::ciLike(QStringLiteral("xhgg"), QStringLiteral(":xhgg")),
                      Dialect::ciLike(QStringLiteral("spbh"), QStringLiteral(":spbh"))));
    // A typed null makes the like comparisons unknown in SQL, which a where clause treats as no
    // match.
    const QVariant v = cell.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Dialect::likeContains(cell.toString()));
    for (const char *p : {":spmc", ":xhgg", ":spbh"})
        q.bind(QLatin1String(p), v);
}

void setRentalSearch(Query &q, const QString &customerName, const QDate &from, const QDate &to)
{
    q.setSql(QStringLiteral("select * from q_zlhzb where %1%2 order by djh")
                 .arg(Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":khmc")), period(from, to)));
    bindPeriod(q, customerName, from, to);
}

void setRentalLines(Query &q, const QString &rental)
{
    q.setSql(QStringLiteral("select * from q_zlmxb where djh = :djh order by iid"));
    q.bind(QStringLiteral(":djh"), rental);
}

void setNotReturnedSearch(Query &q, const QString &customerName, const QDate &from, const QDate &to)
{
    // A null djh fails the <> test as well as an empty one.
    q.setSql(QStringLiteral("select * from q_zlmxb where %1%2 and wghsl > 0 and djh <> '' order by djh, spbh")
                 .arg(Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":khmc")), period(from, to)));
    bindPeriod(q, customerName, from, to);
}
}
