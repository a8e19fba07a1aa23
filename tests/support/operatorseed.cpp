/*
 * Fills the operator and grant tables with fixed rows and reads them back as sorted strings,
 * columns joined by "|", that compare directly with SeedOperators and SeedGrants. Each statement
 * goes through run on the business connection, which must be set up beforehand, and a failing one
 * throws DbError.
 */
#include "operatorseed.h"
#include "data/passwordhash.h"
#include "data/dbhouse.h"
#include "data/dberror.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace OperatorSeed {

const QStringList SeedOperators = {"admin|管理员|01", "wang|王工|02"};
// Kept in the order pairs sorts by character code: N18 stands before m_jcsjgl, though seed inserts
// it afterwards.
const QStringList SeedGrants = {"admin|m_czygl", "admin|s_czysqgl", "wang|N18", "wang|m_jcsjgl", "zhao|s_csh"};

namespace {
QSqlQuery run(const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}

// Takes a query already executed and not yet stepped; sorting makes the result independent of the
// order in which the database returns rows.
QStringList pairs(QSqlQuery q, int columns)
{
    QStringList out;
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < columns; ++i)
            parts << q.value(i).toString().trimmed();
        out << parts.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}
}

void seed()
{
    const QList<QStringList> ops = {{"admin", "管理员", "01", "1234"}, {"wang", "王工", "02", "111"}};
    for (const QStringList &o : ops)
        run("insert into userk (dm, loginuser, userid, pd, yfjejx) values (:d, :n, :i, :p, 1)",
            {{"d", o[0]}, {"n", o[1]}, {"i", o[2]}, {"p", PasswordHash::hash(o[3])}});
    const QList<QStringList> grants = {{"admin", "m_czygl"}, {"admin", "s_czysqgl"}, {"wang", "m_jcsjgl"},
                                       {"wang", "N18"}, {"zhao", "s_csh"}};
    // One :f value fills both name columns, so grantsOf("wang") gives "N18|N18" and
    // "m_jcsjgl|m_jcsjgl".
    for (const QStringList &g : grants)
        run("insert into yhqxb (loginuser, funcename, funccname) values (:u, :f, :f)", {{"u", g[0]}, {"f", g[1]}});
}

QStringList operators() { return pairs(run("select dm, loginuser, userid from userk"), 3); }
QStringList grants() { return pairs(run("select loginuser, funcename from yhqxb"), 2); }
QStringList grantsOf(const QString &code)
{
    return pairs(run("select funcename, funccname from yhqxb where loginuser = :u", {{"u", code}}), 2);
}
QString storedPassword(const QString &code)
{
    QSqlQuery q = run("select pd from userk where dm = :d", {{"d", code}});
    // An unknown code gives a null string; a stored value comes back untrimmed, unlike those in
    // the lists.
    return q.next() ? q.value(0).toString() : QString();
}
}
