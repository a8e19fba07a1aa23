#include "data/query.h"
#include "data/dbhouse.h"
#include "data/preparedstatements.h"
#include "platform/decimal.h"
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlDriver>
#include <QHash>

Query::Query(const QString &name, const QString &connection) : m_name(name) { m_statement.connection = connection; }

QSqlDatabase Query::database() const { return QSqlDatabase::database(m_statement.connection, false); }

void Query::setSql(const QString &sql)
{
    close();
    m_statement.sql = sql;
    m_statement.clearBindings();
}

Query &Query::bind(const QString &param, const QVariant &value)
{
    m_statement.bind(param, value);
    return *this;
}

void Query::close()
{
    m_open = false;
    m_paged.reset();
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
// Data statements only: their result shape cannot change within the transaction.
bool cacheable(const QString &sql)
{
    const QString head = sql.left(12).trimmed().toLower();
    return head.startsWith(QLatin1String("insert")) || head.startsWith(QLatin1String("update"))
        || head.startsWith(QLatin1String("delete")) || head.startsWith(QLatin1String("select"));
}
}

qint64 Query::rowsRead() { return RowsRead(); }

void Query::openFirst(int rows)
{
    if (rows <= 0 || !PagedQuery::pageable(m_statement.sql)) {
        open();
        return;
    }
    close();
    try {
        m_paged.emplace(m_statement);
        m_rows = m_paged->openFirst(rows);
        m_fields = m_paged->fields();
        m_open = true;
    } catch (const DbError &) {
        close();
        throw;
    }
}

QVector<QVariantList> Query::nextRows(int rows) { return m_paged ? m_paged->nextRows(rows) : QVector<QVariantList>(); }

void Query::fetchRest()
{
    if (isPartial())
        m_rows += nextRows(-1);
}

const Query &Query::whole() const
{
    if (isPartial())
        const_cast<Query *>(this)->fetchRest();
    return *this;
}

PagedQuery Query::pages() const { return m_paged ? *m_paged : PagedQuery::whole(m_statement, m_fields, int(m_rows.size())); }

int Query::countAll() const { return m_paged ? m_paged->countAll() : int(m_rows.size()); }

int Query::countWhere(const QString &condition, const QVariantMap &values) const
{
    return pages().countWhere(condition, values);
}

void Query::scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const
{
    PagedQuery(m_statement).scan(fields, row);
}

void Query::run(bool select)
{
    close();
    std::unique_ptr<PreparedStatement> own;
    PreparedStatement *s;
    const QString &connection = m_statement.connection;
    if (Transaction::active(connection) && cacheable(m_statement.sql)) {
        s = &PreparedStatements::ofTransaction(connection).prepare(m_statement.sql);
    } else {
        own = std::make_unique<PreparedStatement>(connection, m_statement.sql);
        s = own.get();
    }
    QSqlQuery &q = s->run(m_statement.valuesFor(*s)).result();
    if (select || q.isSelect()) {
        ReadResult(q, m_fields, m_rows);
        m_open = true;
    }
    m_affected = s->affected();   // the result released; a kept statement runs again
}

void Query::open() { run(true); }

int Query::exec()
{
    run(false);
    return m_affected;
}

QString SumAmounts(Query &q)
{
    q.open();
    Decimal sum;
    for (int r = 0; r < q.rowCount(); ++r) {
        const QVariant v = q.value(r, 0);
        if (v.isValid() && !v.isNull())
            sum += v.toDouble();
    }
    q.close();
    return rd2(sum).toString();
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
                throw DbError::fromSql(begin.lastError(), begin.driver());
        } else if (!db.transaction()) {
            throw DbError::fromSql(db.lastError(), db.driver());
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
        PreparedStatements::transactionEnded(m_connection);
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
        throw DbError::fromSql(q.lastError(), q.driver());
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
        ~Drop() { PreparedStatements::transactionEnded(connection); }
    } drop{m_connection};
    if (st.spoiled) {
        db.rollback();
        st.spoiled = false;
        throw DbError(QStringLiteral("操作没有完成，数据已恢复原样"));
    }
    if (!db.commit()) {
        const DbError err = DbError::fromSql(db.lastError(), db.driver());
        db.rollback();
        throw err;
    }
}
