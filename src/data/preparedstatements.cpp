/*
 * Prepares SQL texts with named parameters, runs them with values bound by place or by name, and
 * keeps them for reuse. PreparedStatement wraps one driver query: a run binds and executes, then
 * one of the readers takes the result and releases it. PreparedStatements maps each text to its
 * statement on one connection. A map by connection name, shared across the process, holds the
 * statements of the open transaction and the queries dropped during it, until transactionEnded()
 * frees them.
 */
#include "data/preparedstatements.h"
#include "data/dberror.h"
#include "data/dbhouse.h"
#include "data/query.h"
#include "data/statementwatch.h"
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

namespace {
// The named parameters of a statement text in the order they first appear; quoted text
// and PostgreSQL's "::" casts name none.
QStringList paramNames(const QString &sql)
{
    QStringList names;
    QSet<QString> seen;   // a statement of many rows names thousands
    QChar quote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Inside quotes everything is skipped up to the same quote character. A doubled quote, as
        // in 'it''s', closes and at once reopens the text, so it needs no case of its own.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // In "a::int" the first colon fails the letter test below, because another colon follows
        // it, and the second is skipped here, because one stands before it.
        if (c != QLatin1Char(':') || i + 1 >= n || (i > 0 && sql[i - 1] == QLatin1Char(':')))
            continue;
        const QChar first = sql[i + 1];
        if (!(first.isLetter() || first == QLatin1Char('_')) || first.unicode() > 127)
            continue;
        qsizetype end = i + 1;
        while (end < n && sql[end].unicode() < 128 && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        if (!seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
        // The loop's ++i then lands on the first character after the name. "a=:x or b=:x and c=:y"
        // gives x, y.
        i = end - 1;
    }
    return names;
}

// PreparedStatements let go of while a transaction was open on their connection, freed once it
// has ended; and the statements of each open transaction.
struct Kept {
    QVector<QSqlQuery> released;
    std::unique_ptr<PreparedStatements> ofTransaction;
    bool ending = false;   // being freed now: what goes now is freed at once
};
std::unordered_map<QString, Kept> &kept()
{
    static std::unordered_map<QString, Kept> k;
    return k;
}
}

bool LockUntilSteady(int attempts, const std::function<bool()> &attempt)
{
    // Stops at the first success; with no attempts allowed the answer is false and nothing is
    // called.
    for (int i = 0; i < attempts; ++i)
        if (attempt())
            return true;
    return false;
}

PreparedStatement::PreparedStatement(const QString &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_q(QSqlDatabase::database(connection, false))
{
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开 (%1)").arg(connection));
    // Must come before prepare(), as Qt asks. The rows can then only be walked forwards, which is
    // all the readers here do.
    m_q.setForwardOnly(true);
    if (!m_q.prepare(sql))
        throw DbError::fromSql(m_q.lastError(), m_q.driver());
    m_params = paramNames(sql);
    for (const QString &p : std::as_const(m_params)) {
        // A parameter has the same index in m_params, m_placeholders and m_at; run() and bind()
        // rely on it.
        m_at.insert(QLatin1Char(':') + p, int(m_placeholders.size()));
        m_placeholders << QLatin1Char(':') + p;
    }
    if (connection == Tdbhouse::adoacccon)
        m_check = ColumnLimits::WriteCheck(sql, m_params);
}

PreparedStatement::~PreparedStatement()
{
    if (!Transaction::active(m_connection))
        return;
    // Copies of a QSqlQuery share one result, so the copy put in `released` keeps the driver's
    // statement alive after this object is gone. finish() gives up the rows first but leaves the
    // statement prepared.
    Kept &k = kept()[m_connection];
    if (!k.ending) {
        m_q.finish();
        k.released.append(m_q);
    }
}

int PreparedStatement::param(const QString &name) const
{
    return m_at.value(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, -1);
}

namespace StatementWatch {
namespace {
Watch &watcher()
{
    static Watch w;
    return w;
}
}
void set(Watch watch) { watcher() = std::move(watch); }
const Watch &current() { return watcher(); }
}

PreparedStatement &PreparedStatement::run(const QVariantList &values)
{
    // Checked before anything is bound or sent, so a refused value never reaches the database.
    m_check.check(values);
    // An empty watch, the state until set() is called, is skipped.
    if (const auto &watch = StatementWatch::current())
        watch(m_sql, m_params, values);
    // Bound by name, so a parameter used twice in the text needs one value. With three parameters
    // and two values the third is bound to null; surplus values are ignored.
    for (qsizetype i = 0; i < m_placeholders.size(); ++i)
        m_q.bindValue(m_placeholders[i], i < values.size() ? values[i] : QVariant());
    if (!m_q.exec())
        throw DbError::fromSql(m_q.lastError(), m_q.driver(),
                               m_sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive));
    return *this;
}

PreparedStatement &PreparedStatement::run(const QVariantMap &values)
{
    QVariantList v;
    v.reserve(m_params.size());
    for (const QString &p : std::as_const(m_params))
        v << values.value(p);
    return run(v);
}

PreparedStatement &PreparedStatement::bind(const QString &name, const QVariant &value)
{
    if (const int at = param(name); at >= 0) {
        // Values bound earlier keep their places; those not bound yet are invalid variants and run
        // as null.
        m_bound.resize(m_params.size());
        m_bound[at] = value;
    }
    return *this;
}

PreparedStatement &PreparedStatement::run() { return run(m_bound); }

Rows PreparedStatement::rows()
{
    // The names are read before finish(), which ends the result they come from.
    const QSqlRecord rec = m_q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i).toLower();
    QVector<QVariantList> out;
    while (m_q.next()) {
        QVariantList r;
        r.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            r << m_q.value(i);
        out << r;
    }
    m_q.finish();
    return Rows(names, std::move(out));
}

QVariant PreparedStatement::firstValue()
{
    // Stays an invalid QVariant when the result has no row.
    QVariant v;
    if (m_q.next())
        v = m_q.value(0);
    m_q.finish();
    return v;
}

int PreparedStatement::affected()
{
    // Must be read before finish(): an inactive query reports -1.
    const int n = m_q.numRowsAffected();
    m_q.finish();
    return n;
}

PreparedStatements::PreparedStatements(const QString &connection)
    : m_connection(connection), m_db(QSqlDatabase::database(connection, false))
{
    if (!m_db.isValid() || !m_db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开 (%1)").arg(connection));
}

PreparedStatements::~PreparedStatements() = default;

PreparedStatement &PreparedStatements::prepare(const QString &sql)
{
    auto it = m_prepared.find(sql);
    // The statement is built before the map is touched, so a text that fails to prepare leaves no
    // entry. References handed out stay valid as the map grows, because it holds pointers.
    if (it == m_prepared.end())
        it = m_prepared.emplace(sql, std::make_unique<PreparedStatement>(m_connection, sql)).first;
    return *it->second;
}

PreparedStatement &PreparedStatements::run(PreparedStatement &s, const QVariantList &values)
{
    // Counted before the run, so failed runs count too.
    ++m_count;
    s.run(values);
    return s;
}

PreparedStatement &PreparedStatements::run(const QString &sql, const QVariantMap &values)
{
    PreparedStatement &s = prepare(sql);
    ++m_count;
    s.run(values);
    return s;
}

int PreparedStatements::exec(PreparedStatement &s, const QVariantList &values) { return run(s, values).affected(); }

Rows PreparedStatements::select(PreparedStatement &s, const QVariantList &values) { return run(s, values).rows(); }

int PreparedStatements::exec(const QString &sql, const QVariantMap &values) { return run(sql, values).affected(); }

Rows PreparedStatements::select(const QString &sql, const QVariantMap &values) { return run(sql, values).rows(); }

QVariant PreparedStatements::scalar(const QString &sql, const QVariantMap &values) { return run(sql, values).firstValue(); }

bool PreparedStatements::onPostgres() const { return m_db.driverName() == QLatin1String("QPSQL"); }

QString PreparedStatements::forUpdate() const { return onPostgres() ? QStringLiteral(" for update") : QString(); }

Rows PreparedStatements::lock(const QString &table, const QString &where, const QVariantMap &values)
{
    const QString lockSql = QStringLiteral("select * from %1 where %2%3").arg(table, where, forUpdate());
    if (!onPostgres())
        return select(lockSql, values);
    const QString countSql = QStringLiteral("select count(*) from %1 where %2").arg(table, where);
    Rows rows;
    // Suppose three rows match and one is deleted and inserted again while the lock is awaited.
    // The lock returns two, the later count sees three, and the next attempt locks all three.
    // After 100 unequal attempts the conflict is thrown.
    if (LockUntilSteady(100, [&] {
            rows = select(lockSql, values);
            return scalar(countSql, values).toInt() == rows.size();
        }))
        return rows;
    throw DbError::conflict(QStringLiteral("%1: 记录正被其他工作站反复修改").arg(table));
}

bool PreparedStatements::isOn(const QString &connection) const
{
    const QSqlDatabase now = QSqlDatabase::database(connection, false);
    // A connection set up anew under the same name has another driver object, so this gives false
    // for it.
    return now.isOpen() && now.driver() == m_db.driver();
}

PreparedStatements &PreparedStatements::ofTransaction(const QString &connection)
{
    // Call it only while a transaction is active, as Query::run does: the entry made here goes
    // only when transactionEnded() is called.
    Kept &k = kept()[connection];
    if (!k.ofTransaction)
        k.ofTransaction = std::make_unique<PreparedStatements>(connection);
    return *k.ofTransaction;
}

void PreparedStatements::transactionEnded(const QString &connection)
{
    // Looked up with count(), since operator[] would create an entry.
    if (!kept().count(connection))
        return;
    // Transaction::commit() gets here while its depth still counts as active, so the destructors
    // run by reset() look up this entry. It must therefore still exist, and `ending` tells them
    // not to set their queries aside again. erase() then frees the released ones.
    kept()[connection].ending = true;
    kept()[connection].ofTransaction.reset();
    kept().erase(connection);
}
