/*
 * Keeps fuel card top-ups and the balances of their cards in step. save() inserts a top-up and
 * adds its amount to the card; remove() locks the top-up, takes the stored amount off the card and
 * deletes the row. Both touch the top-up before the card and commit last, so leaving early by a
 * return or an exception undoes the balance move as well.
 */
#include "finance/fuelcards.h"
#include "platform/decimal.h"
#include "common/typedvalues.h"
#include "data/dialect.h"
#include "documents/fieldmapping.h"
#include "data/preparedstatements.h"
#include "masterdata/mastersave.h"
#include "masterdata/picklists.h"

namespace FuelCards {

namespace {
// Empty except in tests; remove() takes it out before calling it.
std::function<void()> g_afterLock;

// The card row a top-up moves: its number compares as the codes do.
QString cardRow() { return Dialect::ciEquals(QStringLiteral("kh"), QStringLiteral(":kh")); }
}

void setListQuery(Query &q, const Filter &f)
{
    // The card condition is present for any filter, so the where clause is never empty and :kh is
    // bound without a test. The date conditions below are optional and must be bound under the
    // same tests.
    QStringList w{Dialect::ciLike(QStringLiteral("kh"), QStringLiteral(":kh"))};
    if (f.from.isValid())
        w << QStringLiteral("drq >= :dfrom");
    if (f.to.isValid())
        w << QStringLiteral("drq <= :dto");
    q.setSql(QStringLiteral("select * from w_kczb where ") + w.join(QStringLiteral(" and "))
             + QStringLiteral(" order by iid"));
    q.bind(QStringLiteral(":kh"), Dialect::likePrefix(f.cardPrefix));
    if (f.from.isValid())
        q.bind(QStringLiteral(":dfrom"), Dialect::dateParam(f.from));
    if (f.to.isValid())
        q.bind(QStringLiteral(":dto"), Dialect::dateParam(f.to));
}

void setCardSearch(Query &q, const QString &text)
{
    PickLists::setContainsSearch(q,
                                 QStringLiteral("select * from w_kxxb where ")
                                     + Dialect::ciLike(QStringLiteral("kh"), QStringLiteral(":kh"))
                                     + QStringLiteral(" order by kh"),
                                 {QStringLiteral("kh")}, text);
}

QStringList stationNames() { return MasterSave::distinctValues(QStringLiteral("w_jyzmcb"), QStringLiteral("jyzmc")); }

QString balanceText(double balance)
{
    return rd2(Decimal::fromDouble(balance)).toString();
}

// Stops at the first problem, so the amount stays untouched when the date is wrong. The outputs
// are meaningful only when the returned Problem tests false.
Problem check(const Entry &e, QDate *date, double *amount)
{
    if (e.card.trimmed().isEmpty())
        return {QStringLiteral("卡号，不能为空！"), Problem::Card};
    if (e.dateText.trimmed().isEmpty())
        return {QStringLiteral("充值日期不能为空！"), Problem::Date};
    if (!ReadTypedDate(e.dateText, date))
        return {QStringLiteral("充值日期“%1”不是有效的日期，请按2024-03-05的样式输入！").arg(e.dateText), Problem::Date};
    if (!ReadTypedNumber(e.amountText, amount))
        return {TypedNumberProblem(QStringLiteral("充值金额"), e.amountText), Problem::Amount};
    return {};
}

void save(const Entry &e, const QString &connection)
{
    QDate date;
    double amount = 0;
    if (const Problem p = check(e, &date, &amount))
        throw DbError(p.message);
    PreparedStatements st(connection);
    Transaction t(connection);
    // The top-up is written before the card is updated, as in remove(). If one of them took the
    // card first, two transactions could each hold the row the other is waiting for.
    st.exec(QStringLiteral("insert into w_kczb (drq, kh, klb, czje, jyzmc, bzsm) "
                           "values (:drq, :kh, :klb, :czje, :jyzmc, :bzsm)"),
            {{QStringLiteral("drq"), Dialect::dateParam(date)},
             {QStringLiteral("kh"), FieldMapping::text(e.card)},
             {QStringLiteral("klb"), FieldMapping::text(e.cardClass)},
             {QStringLiteral("czje"), amount},
             {QStringLiteral("jyzmc"), FieldMapping::text(e.station)},
             {QStringLiteral("bzsm"), FieldMapping::text(e.remark)}});
    // coalesce() lets a card without a balance start from 0: null plus 50 would stay null, but
    // here becomes 50. The number of updated rows tells whether the card exists.
    const int moved = st.exec(QStringLiteral("update w_kxxb set ye = coalesce(ye, 0) + :czje where ") + cardRow(),
                              {{QStringLiteral("czje"), amount}, {QStringLiteral("kh"), e.card}});
    if (moved == 0)   // rolled back: a top-up that moves no balance is not stored
        throw DbError(QStringLiteral("卡号“%1”不存在，充值没有保存！请先选择一张卡。").arg(e.card));
    t.commit();
}

bool remove(qint64 iid, const QString &connection)
{
    PreparedStatements st(connection);
    Transaction t(connection);
    // The top-up is locked first, its card after it (the order of every save).
    const Rows rows = st.select(
        QStringLiteral("select kh, coalesce(czje, 0) as czje from w_kczb where iid = :iid") + st.forUpdate(),
        {{QStringLiteral("iid"), iid}});
    // Another workstation has already deleted the top-up. Returning here keeps its amount from
    // being taken off the card twice.
    if (rows.isEmpty())
        return false;
    if (g_afterLock) {
        // The hook is moved out and the global cleared before the call, so a hook that itself
        // calls remove() does not run again. The explicit nullptr is needed because a moved-from
        // std::function has no specified content.
        const auto hook = std::move(g_afterLock);
        g_afterLock = nullptr;
        hook();
    }
    // Amount and card come from the locked row, not from the caller, so they match what is stored.
    // A balance of 120.5 with a top-up of 20.5 goes back to 100. The row count is not tested,
    // because a missing card must not block the delete.
    st.exec(QStringLiteral("update w_kxxb set ye = coalesce(ye, 0) - :czje where ") + cardRow(),
            {{QStringLiteral("czje"), rows.first().value(QStringLiteral("czje")).toDouble()},
             {QStringLiteral("kh"), rows.first().value(QStringLiteral("kh"))}});
    if (st.exec(QStringLiteral("delete from w_kczb where iid = :iid"), {{QStringLiteral("iid"), iid}}) != 1)
        return false;   // rolled back with its balance move
    t.commit();
    return true;
}

void setAfterLockHook(std::function<void()> hook) { g_afterLock = std::move(hook); }
}
