/*
 * Lists, totals and stores daily expenses in s_rczcb. where() and bindFilter() serve both the list
 * and the total, so the two cover the same rows. save() validates first, then runs one transaction
 * inside RetryCollisions: it settles the number, deletes the old row if the loaded expense is
 * being replaced, and inserts the new one. An exception before the commit leaves the stored
 * expense as it was.
 */
#include "finance/expenses.h"
#include "admin/session.h"
#include "data/query.h"
#include "common/numbering.h"
#include "common/typedvalues.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "documents/fieldmapping.h"
#include "data/preparedstatements.h"
#include "masterdata/mastersave.h"

namespace Expenses {

namespace {
bool g_failAfterDelete = false;
const QString kAll = QStringLiteral("所有");

// An empty name and the "所有" entry both mean no restriction. where() and bindFilter() share this
// test so that they cannot disagree.
bool byFee(const Filter &f) { return !f.feeName.isEmpty() && f.feeName != kAll; }

QString where(const Filter &f)
{
    // A condition that is true for every row keeps the clause valid without filters. With only a
    // start date the result is "1 = 1 and drq >= :dfrom".
    QStringList w{QStringLiteral("1 = 1")};
    if (f.from.isValid())
        w << QStringLiteral("drq >= :dfrom");
    if (f.to.isValid())
        w << QStringLiteral("drq <= :dto");
    if (byFee(f))
        w << QStringLiteral("fymc = :fymc");
    return w.join(QStringLiteral(" and "));
}

// Repeats the conditions of where() one for one, so a placeholder is bound exactly when the SQL
// contains it. A new filter needs a change in both.
void bindFilter(Query &q, const Filter &f)
{
    if (f.from.isValid())
        q.bind(QStringLiteral(":dfrom"), Dialect::dateParam(f.from));
    if (f.to.isValid())
        q.bind(QStringLiteral(":dto"), Dialect::dateParam(f.to));
    if (byFee(f))
        q.bind(QStringLiteral(":fymc"), f.feeName);
}

}

void setListQuery(Query &q, const Filter &f)
{
    q.setSql(QStringLiteral("select * from s_rczcb where ") + where(f) + QStringLiteral(" order by djh"));
    bindFilter(q, f);
}

QString total(const Filter &f)
{
    Query q(QStringLiteral("qsum"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select je from s_rczcb where ") + where(f));
    bindFilter(q, f);
    return SumAmounts(q);
}

QStringList feeNames() { return MasterSave::distinctValues(QStringLiteral("w_sfxmb"), QStringLiteral("xmmc")); }
QStringList handlers() { return MasterSave::distinctValues(QStringLiteral("jf_ygb"), QStringLiteral("ygxm")); }

// Both emptiness checks come before the format checks: with a malformed date and no fee name, the
// fee name is reported. The date may already be written when the amount fails, so use the outputs
// only if no problem is returned.
Problem check(const Entry &e, QDate *date, double *amount)
{
    if (e.dateText.trimmed().isEmpty())
        return {QStringLiteral("日期不能为空！"), Problem::Date};
    if (e.feeName.trimmed().isEmpty())
        return {QStringLiteral("费用名称不能为空！"), Problem::FeeName};
    if (!ReadTypedDate(e.dateText, date))
        return {QStringLiteral("日期“%1”不是有效的日期，请按2024-03-05的样式输入！").arg(e.dateText), Problem::Date};
    if (!ReadTypedNumber(e.amountText, amount))
        return {TypedNumberProblem(QStringLiteral("支出金额"), e.amountText), Problem::Amount};
    return {};
}

Result save(const Entry &e, const QString &loadedNumber)
{
    QDate date;
    double amount = 0;
    // Done outside the retry, so bad input starts no transaction and takes no number.
    if (const Problem p = check(e, &date, &amount))
        throw DbError(p.message);
    // Run again when another workstation got in the way: its expense under this number is
    // then seen (and replaced only when it is the one loaded, else a fresh number is taken).
    return RetryCollisions([&] {
        Result res;
        Transaction t(Tdbhouse::adoacccon);
        // Taken from the entry again on each attempt, so a retry does not carry over a number
        // generated by the failed one.
        res.number = e.number.trimmed();
        if (res.number.isEmpty())
            res.number = GetNextExpenseNo();
        // The stored expense locked: a second workstation replacing it too waits and then
        // finds the one this save stores.
        PreparedStatements st(Tdbhouse::adoacccon);
        if (!st.lock(QStringLiteral("s_rczcb"), QStringLiteral("djh = :djh"), {{"djh", res.number}}).isEmpty()) {
            // With "A1" loaded, saving under "A1" replaces that row; saving under an "A2" that is
            // already stored takes a fresh number and leaves "A2" alone.
            if (res.number == loadedNumber.trimmed()) {
                // The expense the dialog was opened on: replaced, in this transaction.
                Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
                up.setSql(QStringLiteral("delete from s_rczcb where djh = :djh"));
                up.bind(QStringLiteral(":djh"), res.number);
                up.exec();
                res.changed = true;
                if (g_failAfterDelete) {
                    // Cleared before the throw, so one save fails and the next runs normally. The
                    // throw comes between delete and insert, where a lost rollback would show as a
                    // missing expense.
                    g_failAfterDelete = false;
                    throw DbError(QStringLiteral("simulated failure"));
                }
            } else {
                // Another workstation's expense under this number: never replaced.
                res.number = GetNextExpenseNo();
            }
        }
        Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("insert into s_rczcb (djh, drq, fymc, zy, je, jbr, czy, bzsm, lx) "
                                "values (:djh, :drq, :fymc, :zy, :je, :jbr, :czy, :bzsm, :lx)"));
        q.bind(QStringLiteral(":djh"), res.number);
        q.bind(QStringLiteral(":drq"), Dialect::dateParam(date));
        q.bind(QStringLiteral(":fymc"), FieldMapping::text(e.feeName));
        q.bind(QStringLiteral(":zy"), FieldMapping::text(e.summary));
        q.bind(QStringLiteral(":je"), amount);
        q.bind(QStringLiteral(":jbr"), FieldMapping::text(e.handler));
        // The operator at the time of saving is stored, so a replaced expense carries the name of
        // whoever changed it.
        q.bind(QStringLiteral(":czy"), FieldMapping::text(Session::CurrentOperatorName));
        q.bind(QStringLiteral(":bzsm"), FieldMapping::text(e.remark));
        q.bind(QStringLiteral(":lx"), QStringLiteral("支出"));
        q.exec();
        t.commit();
        return res;
    });
}

void remove(int iid) { MasterSave::deleteByIid(QStringLiteral("s_rczcb"), iid); }

void setFailAfterDelete(bool fail) { g_failAfterDelete = fail; }
}
