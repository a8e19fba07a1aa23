/*
 * Builds each statement from a table name and column/value pairs: the names become part of the SQL
 * text, the values are bound to parameters. Lookups by key all compare through Dialect::ciEquals
 * against the parameter :mskey, so a count, a replace and an update agree on which rows a key
 * means.
 */
#include "masterdata/mastersave.h"
#include "common/typedvalues.h"
#include "data/dbhouse.h"
#include "data/dialect.h"

namespace MasterSave {
namespace {
void bindRow(Query &q, const Row &row)
{
    for (const auto &c : row)
        q.bind(QLatin1Char(':') + c.first, c.second);
}

void insertOn(Query &q, const QString &table, const Row &row)
{
    // Filled in one loop, so each placeholder stands at its column's position: spbh and spmc give
    // "(spbh, spmc) values (:spbh, :spmc)". The row needs at least one column.
    QStringList cols, params;
    for (const auto &c : row) {
        cols << c.first;
        params << QLatin1Char(':') + c.first;
    }
    q.setSql(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QStringLiteral(", ")),
                                                                    params.join(QStringLiteral(", "))));
    bindRow(q, row);
    q.exec();
}

void deleteOn(Query &q, const QString &table, const QString &keyColumn, const QString &key)
{
    q.setSql(QStringLiteral("delete from %1 where %2").arg(table, Dialect::ciEquals(keyColumn, QStringLiteral(":mskey"))));
    q.bind(":mskey", key);
    q.exec();
}
}

double typedNumber(const QString &text)
{
    double v = 0;
    if (!ReadTypedNumber(text, &v))
        throw DbError(TypedNumberProblem(QString(), text));
    return v;
}

int countByKey(const QString &table, const QString &keyColumn, const QString &key)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select count(*) as n from %1 where %2")
                 .arg(table, Dialect::ciEquals(keyColumn, QStringLiteral(":mskey"))));
    q.bind(":mskey", key);
    q.open();
    // A count gives one row even when nothing matches, so the first value can be read without
    // checking for an empty result.
    const int n = q.value(0, 0).toInt();
    q.close();
    return n;
}

bool existsByKey(const QString &table, const QString &keyColumn, const QString &key)
{
    return countByKey(table, keyColumn, key) > 0;
}

void insertRow(const QString &table, const Row &row)
{
    Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
    insertOn(ins, table, row);
}

void replaceByKey(const QString &table, const QString &keyColumn, const QString &key, const Row &row)
{
    Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
    // Begun before the delete and committed after the insert, so an insert that throws never
    // reaches the commit with the old rows already gone.
    Transaction t(up.connectionName());
    deleteOn(up, table, keyColumn, key);
    Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
    insertOn(ins, table, row);
    t.commit();
}

void updateByKey(const QString &table, const QString &keyColumn, const QString &key, const Row &values)
{
    QStringList sets;
    for (const auto &c : values)
        sets << QStringLiteral("%1 = :%1").arg(c.first);
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("update %1 set %2 where %3")
                 .arg(table, sets.join(QStringLiteral(", ")), Dialect::ciEquals(keyColumn, QStringLiteral(":mskey"))));
    bindRow(q, values);
    // Named apart from the column parameters: the values may set the key column to a new text
    // while the condition still looks for the old one.
    q.bind(":mskey", key);
    q.exec();
}

void deleteByIid(const QString &table, qint64 iid)
{
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("delete from %1 where iid = :iid").arg(table));
    q.bind(":iid", iid);
    q.exec();
}

QStringList distinctValues(const QString &table, const QString &column)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    // Each %1 takes the column name; sorting by it is allowed beside distinct because it is also
    // the selected column.
    q.setSql(QStringLiteral("select distinct %1 from %2 where %1 is not null and %1 <> '' order by %1").arg(column, table));
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r)
        out << q.value(r, 0).toString();
    q.close();
    return out;
}
}
