/*
 * Adds up the zje totals of the stock-in and sales headers over a period and stores both sums and
 * their difference as the only row of x_llb. The totals come from the business connection and the
 * row goes to the local one, so the transaction covers the local write alone. The grid query shows
 * new figures only after run has committed.
 */
#include "documents/profit.h"
#include "platform/decimal.h"
#include "common/typedvalues.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"

namespace Profit {
namespace {
QDate dateOf(const QString &text)
{
    QDate d;
    if (!ReadTypedDate(text.trimmed(), &d))
        throw DbError(QStringLiteral("“%1”不是有效的日期，请按2024-03-05的样式输入！").arg(text));
    return d;
}

Decimal totals(PreparedStatements &st, const QString &table, const QDate &from, const QDate &to)
{
    Decimal s;
    // Both end days count. A start after the end matches no row and gives 0.
    const auto rows = st.select(QStringLiteral("select zje from %1 where drq >= :a and drq <= :b").arg(table),
                                {{"a", Dialect::dateParam(from)}, {"b", Dialect::dateParam(to)}});
    for (const Rows::Row &r : rows) {
        const QVariant v = r.value(QStringLiteral("zje"));
        // Rows without a total are skipped.
        if (!v.isNull())
            s += v.toDouble();
    }
    return s;
}
}

Figures run(const QString &fromText, const QString &toText, const std::function<void(int)> &progress)
{
    auto step = [&](int p) {
        if (progress)
            progress(p);
    };
    step(0);
    Figures f;
    f.from = dateOf(fromText);
    f.to = dateOf(toText);
    PreparedStatements business(Tdbhouse::adoacccon);
    const Decimal in = totals(business, QStringLiteral("q_rkhzb"), f.from, f.to);
    step(15);
    const Decimal out = totals(business, QStringLiteral("q_xshzb"), f.from, f.to);
    step(30);
    // Subtracted as decimals before the conversion: with doubles 0.3 - 0.1 would give
    // 0.19999999999999998.
    const Decimal profit = out - in;
    f.rkje = in.toDouble();
    f.xsje = out.toDouble();
    f.llje = profit.toDouble();
    {
        // Emptying and filling belong together: the old row must not be lost when the insert
        // fails.
        Transaction t(Tdbhouse::bdado);
        PreparedStatements local(Tdbhouse::bdado);
        local.exec(QStringLiteral("delete from x_llb"));
        local.exec(QStringLiteral("insert into x_llb (rkje, xsje, xsthje, zlje, tcje, llje, rq1, rq2) "
                                  "values (:rkje, :xsje, 0, 0, 0, :llje, :rq1, :rq2)"),
                   {{"rkje", f.rkje}, {"xsje", f.xsje}, {"llje", f.llje}, {"rq1", Dialect::dateParam(f.from)},
                    {"rq2", Dialect::dateParam(f.to)}});
        t.commit();
    }
    // Reported only once the new row is committed.
    step(90);
    step(100);
    return f;
}

void setGridQuery(Query &q) { q.setSql(QStringLiteral("select * from x_llb order by iid")); }
}
