#include "data/query.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlDriver>
#include <QHash>

Query::Query(const QString &name, const QString &connection) : m_name(name), m_connection(connection) {}

QSqlDatabase Query::database() const { return QSqlDatabase::database(m_connection, false); }

void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_binds.clear();
}

Query &Query::bind(const QString &param, const QVariant &value)
{
    const QString p = param.startsWith(QLatin1Char(':')) ? param : QLatin1Char(':') + param;
    for (auto &b : m_binds)
        if (b.first == p) {
            b.second = value;
            return *this;
        }
    m_binds.append({p, value});
    return *this;
}

void Query::close()
{
    m_open = false;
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
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).at(c);
}

void Query::run(bool select)
{
    close();
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开 (%1)").arg(m_connection));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(m_sql))
        throw DbError::fromSql(q.lastError());
    for (const auto &b : m_binds)
        if (m_sql.contains(b.first))
            q.bindValue(b.first, b.second);
    if (!q.exec())
        throw DbError::fromSql(q.lastError());
    if (select || q.isSelect()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i);
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            m_rows.append(row);
        }
        m_open = true;
    }
    m_affected = q.numRowsAffected();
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
    if (st.depth == 0)
        QSqlDatabase::database(m_connection, false).rollback();
    else
        st.spoiled = true;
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
