#include "data/query.h"
#include "data/columnlimits.h"
#include "data/dbhouse.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlDriver>
#include <QHash>

namespace {
// The field names and every row of an executed select.
void readResult(QSqlQuery &q, QStringList &fields, QVector<QVariantList> &rows)
{
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        rows.append(row);
    }
}
}

Query::Query(const QString &name, const QString &connection) : m_name(name), m_connection(connection) {}

QSqlDatabase Query::database() const { return QSqlDatabase::database(m_connection, false); }

void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_binds.clear();
    m_bindAt.clear();
}

Query &Query::bind(const QString &param, const QVariant &value)
{
    const QString p = param.startsWith(QLatin1Char(':')) ? param : QLatin1Char(':') + param;
    const auto at = m_bindAt.constFind(p);
    if (at != m_bindAt.constEnd()) {
        m_binds[*at].second = value;
        return *this;
    }
    m_bindAt.insert(p, m_binds.size());
    m_binds.append({p, value});
    return *this;
}

void Query::close()
{
    m_open = false;
    m_partial = false;
    m_fields.clear();
    m_rows.clear();
    m_pos = 0;
}

int Query::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0)
        throw DbError(QStringLiteral("字段 %1 不存在").arg(field));
    const Query &q = row < m_rows.size() ? *this : whole();
    if (row < 0 || row >= q.m_rows.size())
        return QVariant();
    return q.m_rows.at(row).at(c);
}

namespace {
const QString LimitParam = QStringLiteral(":qfirstrows");

// Binds the values and runs the statement. A value the statement does not name is left
// aside by the driver (a caller may bind more than one form of its statement uses).
void bindAndExec(QSqlQuery &q, const QVector<QPair<QString, QVariant>> &binds, int limit)
{
    for (const auto &b : binds)
        q.bindValue(b.first, b.second);
    if (limit >= 0)
        q.bindValue(LimitParam, limit);
    if (!q.exec())
        throw DbError::fromSql(q.lastError());
}

// Statements prepared inside a transaction, kept until it ends: a long action (an import)
// runs the same few statements for every row and prepares each once.
struct StatementCache {
    QHash<QString, std::shared_ptr<QSqlQuery>> byText;
    // Statements let go of during the transaction (their first run failed, or their owner
    // went): freed with the others once it has ended, as a failed transaction refuses the
    // statement that frees one on PostgreSQL.
    QVector<std::shared_ptr<QSqlQuery>> released;
};
QHash<QString, StatementCache> &statementCaches()
{
    static QHash<QString, StatementCache> c;
    return c;
}
void dropStatements(const QString &connection) { statementCaches().remove(connection); }

// Data statements only: their result shape cannot change within the transaction.
bool cacheable(const QString &sql)
{
    const QString head = sql.left(12).trimmed().toLower();
    return head.startsWith(QLatin1String("insert")) || head.startsWith(QLatin1String("update"))
        || head.startsWith(QLatin1String("delete")) || head.startsWith(QLatin1String("select"));
}

// A plain select that a limit appended to its text restricts to its first rows.
bool limitable(const QString &sql)
{
    const QString s = sql.simplified().toLower();
    return s.startsWith(QLatin1String("select ")) && !s.contains(QLatin1String(" limit "))
        && !s.contains(QLatin1String(" for update")) && !s.endsWith(QLatin1Char(';'));
}
}

void Query::execute(QSqlQuery &q, const QString &sql, int limit) const
{
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开 (%1)").arg(m_connection));
    q.setForwardOnly(true);
    if (!q.prepare(limit >= 0 ? sql + QStringLiteral(" limit ") + LimitParam : sql))
        throw DbError::fromSql(q.lastError());
    bindAndExec(q, m_binds, limit);
}

void Query::openFirst(int rows)
{
    if (rows <= 0 || !limitable(m_sql)) {
        open();
        return;
    }
    close();
    QSqlQuery q(database());
    execute(q, m_sql, rows);
    readResult(q, m_fields, m_rows);
    m_open = true;
    m_partial = m_rows.size() >= rows;
}

void Query::fetchRest()
{
    if (!m_partial)
        return;
    Query full = *this;   // a failed read leaves the first rows as they were
    full.run(true);
    full.m_pos = m_pos;
    *this = std::move(full);
}

const Query &Query::whole() const
{
    if (m_partial)
        const_cast<Query *>(this)->fetchRest();
    return *this;
}

int Query::countAll() const
{
    if (!m_partial)
        return m_rows.size();
    QSqlQuery q(database());
    execute(q, QStringLiteral("select count(*) from (%1) qall").arg(m_sql));
    return q.next() ? q.value(0).toInt() : 0;
}

void Query::scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const
{
    QSqlQuery q(database());
    execute(q, QStringLiteral("select %1 from (%2) qall").arg(fields.join(QStringLiteral(", ")), m_sql));
    QVariantList values;
    while (q.next()) {
        values.clear();
        for (int i = 0; i < fields.size(); ++i)
            values << q.value(i);
        row(values);
    }
}

void Query::run(bool select)
{
    close();
    if (!select && m_connection == Tdbhouse::adoacccon) {
        QVector<QPair<QString, QVariant>> binds;
        binds.reserve(m_binds.size());
        for (const auto &b : m_binds)
            binds.append({b.first.mid(1), b.second});
        ColumnLimits::checkWrite(m_sql, binds);
    }
    QSqlQuery local(database());
    std::shared_ptr<QSqlQuery> kept;
    if (Transaction::active(m_connection) && cacheable(m_sql)) {
        StatementCache &cache = statementCaches()[m_connection];
        kept = cache.byText.value(m_sql);
        if (!kept) {
            kept = std::make_shared<QSqlQuery>(database());
            try {
                execute(*kept, m_sql);
            } catch (const DbError &) {
                cache.released.append(kept);
                throw;
            }
            cache.byText.insert(m_sql, kept);
        } else {
            bindAndExec(*kept, m_binds, -1);
        }
    } else {
        execute(local, m_sql);
    }
    QSqlQuery &q = kept ? *kept : local;
    if (select || q.isSelect()) {
        readResult(q, m_fields, m_rows);
        m_open = true;
    }
    m_affected = q.numRowsAffected();
    if (kept)
        kept->finish();   // kept for the next run, its result released
}

void Query::open() { run(true); }

int Query::exec()
{
    run(false);
    return m_affected;
}

namespace {
// Open transactions per connection: an inner Transaction joins the outer one, so a save
// that runs inside a larger action (an import, say) commits or rolls back with it.
// An inner one that ends without commit spoils the outer one: it can then only roll back.
struct TxState {
    int depth = 0;
    bool spoiled = false;
    int savepoints = 0;   // names given so far
};
QHash<QString, TxState> &states()
{
    static QHash<QString, TxState> s;
    return s;
}
}

Transaction::Transaction(const QString &connection) : m_connection(connection)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开 (%1)").arg(m_connection));
    TxState &st = states()[m_connection];
    if (st.depth == 0) {
        if (db.driverName() == QLatin1String("QSQLITE")) {
            // Take the write lock at the start: a second process waits for it (busy
            // timeout of the connection) instead of failing when it upgrades a read lock.
            QSqlQuery begin(db);
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throw DbError::fromSql(begin.lastError());
        } else if (!db.transaction()) {
            throw DbError::fromSql(db.lastError());
        }
        st.spoiled = false;
    }
    ++st.depth;
}

Transaction::~Transaction()
{
    TxState &st = states()[m_connection];
    --st.depth;
    if (m_done)
        return;
    if (st.depth == 0) {
        QSqlDatabase::database(m_connection, false).rollback();
        dropStatements(m_connection);
    } else {
        st.spoiled = true;
    }
}

namespace {
// A statement the server does not prepare (transaction control), run as it stands.
void execPlain(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError());
}
}

Savepoint::Savepoint(const QString &connection) : m_connection(connection)
{
    auto it = states().find(m_connection);
    if (it == states().end() || it->depth == 0)
        throw DbError(QStringLiteral("保存点只能设在事务之中 (%1)").arg(m_connection));
    m_spoiled = it->spoiled;
    m_name = QStringLiteral("vsp%1").arg(++it->savepoints);
    execPlain(m_connection, QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        release();
    } catch (const DbError &) {
        // The transaction itself reports the failure when it ends.
        states()[m_connection].spoiled = true;
    }
}

void Savepoint::release()
{
    m_done = true;
    execPlain(m_connection, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void Savepoint::rollback()
{
    m_done = true;
    execPlain(m_connection, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    execPlain(m_connection, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    // What spoiled the transaction after the point is undone with it.
    states()[m_connection].spoiled = m_spoiled;
}

void Transaction::keepUntilEnd(const QString &connection, const QSqlQuery &statement)
{
    if (active(connection))
        statementCaches()[connection].released.append(std::make_shared<QSqlQuery>(statement));
}

void Transaction::lockTable(const QString &table)
{
    if (QSqlDatabase::database(m_connection, false).driverName() == QLatin1String("QPSQL"))
        execPlain(m_connection, QStringLiteral("lock table %1 in share row exclusive mode").arg(table));
}

bool Transaction::active(const QString &connection)
{
    auto it = states().constFind(connection);
    return it != states().constEnd() && it->depth > 0;
}

void Transaction::commit()
{
    m_done = true;
    TxState &st = states()[m_connection];
    if (st.depth > 1)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The kept statements go once the transaction has ended (freeing one on PostgreSQL is a
    // statement of its own, refused inside a failed transaction).
    struct Drop {
        QString connection;
        ~Drop() { dropStatements(connection); }
    } drop{m_connection};
    if (st.spoiled) {
        db.rollback();
        st.spoiled = false;
        throw DbError(QStringLiteral("操作没有完成，数据已恢复原样"));
    }
    if (!db.commit()) {
        const DbError err = DbError::fromSql(db.lastError());
        db.rollback();
        throw err;
    }
}
