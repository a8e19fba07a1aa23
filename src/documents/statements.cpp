/*
 * Runs SQL on one connection that is already open, keeping a prepared query for each statement
 * text. The public calls exec, select and scalar go through run, which prepares on first use,
 * binds the values and executes; they then take their result and finish the query so that it can
 * be run again.
 */
#include "documents/statements.h"
#include "data/dberror.h"
#include "data/columnlimits.h"
#include "data/dbhouse.h"
#include "data/query.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

Statements::Statements(const QString &connection)
    : m_db(QSqlDatabase::database(connection, false)), m_business(connection == Tdbhouse::adoacccon)
{
    if (!m_db.isValid() || !m_db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开 (%1)").arg(connection));
}

Statements::~Statements()
{
    // Hands the queries over until the transaction ends, so this object may be destroyed inside
    // it.
    for (const QSqlQuery &q : std::as_const(m_prepared))
        Transaction::keepUntilEnd(m_db.connectionName(), q);
}

bool Statements::isOn(const QString &connection) const
{
    const QSqlDatabase now = QSqlDatabase::database(connection, false);
    // A connection removed and added again under the same name has another driver object.
    return now.isOpen() && now.driver() == m_db.driver();
}

QSqlQuery &Statements::run(const QString &sql, const QVariantMap &values)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError::fromSql(q.lastError());
        // The lookbehind skips PostgreSQL casts: ":djh::date" yields the name djh but not date.
        static const QRegularExpression param(QStringLiteral("(?<!:):([A-Za-z_][A-Za-z0-9_]*)"));
        QStringList names;
        for (auto m = param.globalMatch(sql); m.hasNext();) {
            const QString n = m.next().captured(1);
            if (!names.contains(n))
                names << n;
        }
        m_params.insert(sql, names);
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery &q = it.value();
    const QStringList &names = m_params[sql];
    if (m_business) {
        QVector<QPair<QString, QVariant>> binds;
        binds.reserve(names.size());
        for (const QString &n : names)
            binds.append({n, values.value(n)});
        ColumnLimits::checkWrite(sql, binds);
    }
    // Every name is bound on each run, since a reused query would keep its earlier value; a name
    // without a value is bound as null.
    for (const QString &n : names)
        q.bindValue(QLatin1Char(':') + n, values.value(n));
    ++m_count;
    if (!q.exec())
        throw DbError::fromSql(q.lastError());
    return q;
}

QString Statements::forUpdate() const
{
    return m_db.driverName() == QLatin1String("QPSQL") ? QStringLiteral(" for update") : QString();
}

QVector<QVariantMap> Statements::lock(const QString &table, const QString &where, const QVariantMap &values)
{
    const QString lockSql = QStringLiteral("select * from %1 where %2%3").arg(table, where, forUpdate());
    if (forUpdate().isEmpty())
        return select(lockSql, values);
    const QString countSql = QStringLiteral("select count(*) from %1 where %2").arg(table, where);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QVector<QVariantMap> rows = select(lockSql, values);
        // Suppose another transaction re-saved three lines while this one waited: the lock may
        // return 0 rows while the count sees 3, so the next attempt locks the new ones.
        if (scalar(countSql, values).toInt() == rows.size())
            return rows;
    }
    throw DbError::conflict(QStringLiteral("%1: 记录正被其他工作站反复修改").arg(table));
}

int Statements::exec(const QString &sql, const QVariantMap &values)
{
    QSqlQuery &q = run(sql, values);
    // Read before finish, after which the query is inactive and no longer reports the count.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVector<QVariantMap> Statements::select(const QString &sql, const QVariantMap &values)
{
    QSqlQuery &q = run(sql, values);
    QVector<QVariantMap> rows;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap r;
        // Keys are lower case whatever the driver reports; of two columns with the same name the
        // later one stays.
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toLower(), q.value(i));
        rows << r;
    }
    q.finish();
    return rows;
}

QVariant Statements::scalar(const QString &sql, const QVariantMap &values)
{
    QSqlQuery &q = run(sql, values);
    // Stays null when there is no row, which the caller cannot tell from a stored null.
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}
