#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <QVector>

// Statements of one multi-row action on one connection, each prepared once and run as
// often as the action needs (a document save runs the same few statements per line).
// Values are bound by name (":djh" <- "djh"); failures throw DbError with the driver's text.
class Statements {
public:
    explicit Statements(const QString &connection);
    ~Statements();
    int exec(const QString &sql, const QVariantMap &values = {});
    QVector<QVariantMap> select(const QString &sql, const QVariantMap &values = {});
    QVariant scalar(const QString &sql, const QVariantMap &values = {});
    int count() const { return m_count; }   // statements run so far
    // " for update" where rows are locked one by one (PostgreSQL), else empty: SQLite
    // transactions hold the write lock of the whole file from their start.
    QString forUpdate() const;
    // The rows of `table` meeting `where`, locked until the transaction ends (PostgreSQL:
    // for update; SQLite holds the whole file from the transaction's start). A row that
    // another transaction replaced while this one waited for it (deleted and inserted
    // again: a re-save) is not among the rows such a lock returns: look again until the
    // rows locked are the rows stored. Throws the conflict when they keep changing.
    QVector<QVariantMap> lock(const QString &table, const QString &where, const QVariantMap &values);
    // Still the open connection of that name (not closed or opened anew since).
    bool isOn(const QString &connection) const;

private:
    QSqlQuery &run(const QString &sql, const QVariantMap &values);
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_prepared;
    QHash<QString, QStringList> m_params;
    int m_count = 0;
    bool m_business = false;   // writes are checked against the business columns
};
