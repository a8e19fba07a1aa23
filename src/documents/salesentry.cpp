/*
 * Prepares the look-ups of the sales entry form: each setter only puts SQL text and bound patterns
 * into the caller's Query, which the caller then runs and reads. The two stock searches share one
 * select list and differ in how they match the code. Prices come through PriceStore instead.
 */
#include "documents/salesentry.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "masterdata/pricestore.h"

namespace SalesEntry {
namespace {
// Ends in "where ", so a condition must be appended. A null counter counts as 0: czpsl 10 with
// xspsl null gives a balance of 10.
const QString kStock = QStringLiteral(
    "select spbh, spmc, xhgg, czpsl, xspsl, coalesce(czpsl, 0) - coalesce(xspsl, 0) as kcpsl2 from q_qtpkcb where ");
}

void setCustomerSearch(Query &q, const QString &text)
{
    q.setSql(QStringLiteral("select * from q_khhzb where %1 or %2 order by khbh, khmc")
                 .arg(Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":khmc")),
                      Dialect::ciLike(QStringLiteral("khbh"), QStringLiteral(":khbh"))));
    q.bind(QStringLiteral(":khmc"), Dialect::likeContains(text));
    q.bind(QStringLiteral(":khbh"), Dialect::likeContains(text));
}

void setFullStockSearch(Query &q, const QVariant &cell)
{
    q.setSql(kStock + QStringLiteral("%1 or %2 order by spbh, spmc")
                          .arg(Dialect::ciLike(QStringLiteral("spmc"), QStringLiteral(":spmc")),
                               Dialect::ciLike(QStringLiteral("spbh"), QStringLiteral(":spbh"))));
    // Kept as a null parameter: a like comparison with null is never true.
    const QVariant v = cell.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Dialect::likeContains(cell.toString()));
    q.bind(QStringLiteral(":spmc"), v);
    q.bind(QStringLiteral(":spbh"), v);
}

void setFullStockOwnSearch(Query &q, const QString &text)
{
    q.setSql(kStock + QStringLiteral("%1 or %2 order by spbh, spmc")
                          .arg(Dialect::ciLike(QStringLiteral("spbh"), QStringLiteral(":spbh")),
                               Dialect::ciLike(QStringLiteral("spmc"), QStringLiteral(":spmc"))));
    q.bind(QStringLiteral(":spbh"), Dialect::likePrefix(text));
    q.bind(QStringLiteral(":spmc"), Dialect::likeContains(text));
}

double partnerPrice(const QString &partner, const QString &gas, const QString &kind)
{
    // A missing price and a stored price of 0 look the same to the caller.
    return PriceStore::lookup(partner, gas, kind).value_or(0.0);
}
}
