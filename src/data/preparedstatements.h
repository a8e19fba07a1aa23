#pragma once
#include "data/columnlimits.h"
#include "data/rows.h"
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <unordered_map>

// Locks rows and looks again while a row was replaced (deleted and inserted again) while the
// lock was awaited: `attempt` locks, reads what it needs and tells whether what it locked is
// what is stored. At most `attempts` tries; false when the rows kept changing. On SQLite the
// transaction holds the whole file, so one try does.
bool LockUntilSteady(int attempts, const std::function<bool()> &attempt);

// One statement text prepared on one connection, run as often as needed. Its named
// parameters (`:name`) are found once, in the order they first appear, and every run binds
// one value to each; on the business connection the check of an insert or update against
// the declared columns (ColumnLimits) is worked out here once too. A statement let go of
// while a transaction is open on its connection is freed once the transaction has ended (a
// failed transaction refuses the statement that frees one on PostgreSQL). Failures throw
// DbError with the driver's text.
class PreparedStatement {
public:
    PreparedStatement(const QString &connection, const QString &sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    const QString &sql() const { return m_sql; }
    const QStringList &params() const { return m_params; }   // without ":"
    // The place of a parameter ("name" or ":name") in params(); -1 when the text lacks it.
    int param(const QString &name) const;

    // Runs with values[i] bound to params()[i] (null past the end of `values`).
    PreparedStatement &run(const QVariantList &values);
    // Runs with each parameter bound to the value of its name (null when `values` lacks it).
    PreparedStatement &run(const QVariantMap &values);
    // The value of a parameter ("name" or ":name") for the runs below, kept until bound
    // again; a name the text lacks is left aside.
    PreparedStatement &bind(const QString &name, const QVariant &value);
    PreparedStatement &run();   // with the values bound
    // What the last run gave, each read once: its rows, the first value of its first row, the
    // rows it changed. The result is released.
    Rows rows();
    QVariant firstValue();
    int affected();
    // The rows of the last run one after the other, none of them kept (a read too long to
    // hold): next() moves to the next row, false past the last; value() reads a column of
    // the row it stands on. finish() releases the result before its end.
    bool next() { return m_q.next(); }
    QVariant value(int column) const { return m_q.value(column); }
    void finish() { m_q.finish(); }
    bool isSelect() const { return m_q.isSelect(); }
    QSqlQuery &result() { return m_q; }   // of the last run, for the readers of this folder

private:
    QString m_connection, m_sql;
    QSqlQuery m_q;
    QStringList m_params;
    QStringList m_placeholders;   // ":name"
    QHash<QString, int> m_at;     // place of each ":name"
    QVariantList m_bound;
    ColumnLimits::WriteCheck m_check;
};

// The prepared statements of one connection, each text prepared once and kept for the
// object's life: an entry form's store saves document after document, and every save runs
// the same few statements for each line.
class PreparedStatements {
public:
    explicit PreparedStatements(const QString &connection);
    ~PreparedStatements();
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    // The statement of that text, prepared on its first use; it lives as long as this object.
    PreparedStatement &prepare(const QString &sql);
    int exec(PreparedStatement &s, const QVariantList &values);
    Rows select(PreparedStatement &s, const QVariantList &values);
    int exec(const QString &sql, const QVariantMap &values = {});
    Rows select(const QString &sql, const QVariantMap &values = {});
    QVariant scalar(const QString &sql, const QVariantMap &values = {});
    int count() const { return m_count; }   // statements run so far

    QString connectionName() const { return m_connection; }
    bool onPostgres() const;
    // " for update" where rows are locked one by one (PostgreSQL), else empty: SQLite
    // transactions hold the write lock of the whole file from their start.
    QString forUpdate() const;
    // The rows of `table` meeting `where`, locked until the transaction ends (PostgreSQL:
    // for update; SQLite holds the whole file from the transaction's start). A row that
    // another transaction replaced while this one waited for it (deleted and inserted
    // again: a re-save) is not among the rows such a lock returns: look again until the
    // rows locked are the rows stored. Throws the conflict when they keep changing.
    Rows lock(const QString &table, const QString &where, const QVariantMap &values);
    // Still the open connection of that name (not closed or opened anew since).
    bool isOn(const QString &connection) const;

    // The statements of the transaction open on the connection: the data module's queries
    // prepare each text once per transaction (an import runs the same few for every row).
    static PreparedStatements &ofTransaction(const QString &connection);
    // The outermost transaction on the connection has ended: its statements, and those let
    // go of while it was open, are freed.
    static void transactionEnded(const QString &connection);

private:
    PreparedStatement &run(PreparedStatement &s, const QVariantList &values);
    PreparedStatement &run(const QString &sql, const QVariantMap &values);
    QString m_connection;
    QSqlDatabase m_db;
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_prepared;
    int m_count = 0;
};
