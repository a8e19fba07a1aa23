/*
 * A worker thread opens its own database connection, runs one transaction on it and ends, while
 * the creating thread follows it through m_state. The constructor blocks until that leaves 0, and
 * error() gives nothing before it reaches 2, so call wait() first.
 */
#include "heldtransaction.h"
#include "testdb.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

HeldTransaction::HeldTransaction(const TestDb &db, const QStringList &first, int holdMs, const QStringList &then)
    : m_name(QStringLiteral("held-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_thread = std::thread(&HeldTransaction::run, this, db.workerArgs(), first, holdMs, then);
    while (m_state.load() == 0)
        QThread::msleep(5);
}

HeldTransaction::~HeldTransaction() { wait(); }

void HeldTransaction::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

// m_error is written by the worker without a lock, so it is read only once the worker is done with
// it.
QString HeldTransaction::error() const { return m_state.load() == 2 ? m_error : QString(); }

void HeldTransaction::run(QStringList args, QStringList first, int holdMs, QStringList then)
{
    const bool pg = args.value(0) != QLatin1String("sqlite");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
        if (pg) {
            c.setHostName(args.value(1));
            c.setPort(args.value(2).toInt());
            c.setUserName(args.value(3));
            c.setDatabaseName(args.value(4));
        } else {
            c.setDatabaseName(args.value(1));
            c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
        }
        QSqlQuery q(c);
        const auto step = [&](const QString &statement) {
            const QStringList forms = statement.split(QStringLiteral("||"));
            // "a||b" gives a on PostgreSQL and b on SQLite; text without "||" serves both. SQL's
            // own || operator would be split too.
            const QString sql = forms.value(pg ? 0 : 1, forms.value(0));
            if (m_error.isEmpty() && !q.exec(sql))
                m_error = sql + QStringLiteral(": ") + q.lastError().text();
        };
        if (!c.open()) {
            m_error = c.lastError().text();
        } else {
            step(pg ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
            for (const QString &s : first)
                step(s);
        }
        // Set even when opening or a statement failed, or the constructor would wait forever.
        m_state = 1;
        if (c.isOpen()) {
            QThread::msleep(holdMs);
            for (const QString &s : then)
                step(s);
            step(QStringLiteral("commit"));
            // After a failure step skips everything, so the rollback goes straight to the query.
            if (!m_error.isEmpty())
                q.exec(QStringLiteral("rollback"));
        }
        // The query and the connection must be gone before removeDatabase, which otherwise finds
        // the name still in use.
        q = QSqlQuery();
        c.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_state = 2;
}
