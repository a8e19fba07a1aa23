/*
 * Maintains the phrase table x_zyb: two searches for pick lists, and the storing, removing and
 * renaming of phrases. The searches only prepare the caller's query and leave opening it to the
 * caller. Storing and renaming run their own statements on Tdbhouse::adoacccon, and both count the
 * rows that hold the same text before they write.
 */
#include "finance/summaryphrases.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "masterdata/mastersave.h"

namespace SummaryPhrases {

void setContainsQuery(Query &q, const QString &text)
{
    q.setSql(QStringLiteral("select * from x_zyb where ") + Dialect::ciLike(QStringLiteral("zymc"), QStringLiteral(":zymc"))
             + QStringLiteral(" order by zymc"));
    // The pattern bound here is the sole difference from setPrefixQuery; the SQL text is the same.
    q.bind(QStringLiteral(":zymc"), Dialect::likeContains(text));
}

void setPrefixQuery(Query &q, const QString &text)
{
    q.setSql(QStringLiteral("select * from x_zyb where ") + Dialect::ciLike(QStringLiteral("zymc"), QStringLiteral(":zymc"))
             + QStringLiteral(" order by zymc"));
    q.bind(QStringLiteral(":zymc"), Dialect::likePrefix(text));
}

void remember(const QString &text)
{
    if (text.isEmpty())
        return;
    try {
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("select count(*) as expr1000 from x_zyb where zymc = :zymc"));
        q.bind(QStringLiteral(":zymc"), text);
        q.open();
        const bool stored = q.value(0, 0).toInt() > 0;
        q.close();
        if (stored)
            return;
        Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
        ins.setSql(QStringLiteral("insert into x_zyb (zymc) values (:zymc)"));
        ins.bind(QStringLiteral(":zymc"), text);
        ins.exec();
    } catch (const DbError &) {
        // Stored by another workstation in the meantime: the phrase is there either way.
    }
}

void remove(int iid) { MasterSave::deleteByIid(QStringLiteral("x_zyb"), iid); }

void rename(int iid, const QString &text)
{
    // The count and the update share one transaction, opened inside the lambda so that a repeated
    // run begins with a fresh count.
    RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        // The row's own iid is left out: when phrase 5 is renamed to the text it already holds,
        // its own row does not count as taken.
        q.setSql(QStringLiteral("select count(*) as expr1000 from x_zyb where zymc = :zymc and iid <> :iid"));
        q.bind(QStringLiteral(":zymc"), text);
        q.bind(QStringLiteral(":iid"), iid);
        q.open();
        const bool taken = q.value(0, 0).toInt() > 0;
        q.close();
        if (taken)
            throw DbError(QStringLiteral("摘要名称“%1”已经存在，不能改成这个名称！").arg(text));
        Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
        up.setSql(QStringLiteral("update x_zyb set zymc = :zymc where iid = :iid"));
        up.bind(QStringLiteral(":zymc"), text);
        up.bind(QStringLiteral(":iid"), iid);
        up.exec();
        t.commit();
    });
}
}
