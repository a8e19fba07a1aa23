#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QHash>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>
#include "data/dberror.h"
#include "data/pagedquery.h"

class QSqlQuery;
class PreparedStatement;

// One named statement on one connection. Callers set the text, bind named
// `:params` and open (a read, fetched whole) or exec (a write). Failures throw DbError
// with the driver's text.
class Query {
public:
    Query(const QString &name = QString(), const QString &connection = QString());

    QString name() const { return m_name; }
    QString connectionName() const { return m_statement.connection; }
    QSqlDatabase database() const;

    void setSql(const QString &sql);     // closes the query and clears the bindings
    QString sql() const { return m_statement.sql; }
    Query &bind(const QString &param, const QVariant &value);   // "name" or ":name"

    void open();     // runs a read; all rows are fetched
    // Runs a read and fetches only its first `rows` rows when the statement is a plain select
    // without a limit of its own (else all of them), through a PagedQuery. Further rows come
    // a page at a time (nextRows), all at once (fetchRest), or by themselves when anything
    // asks for the whole result (rowCount, rows, a row past the fetched ones, eof at their end).
    void openFirst(int rows);
    bool isPartial() const { return m_paged && m_paged->isPartial(); }
    int pageRows() const { return m_paged ? m_paged->pageRows() : 0; }   // the `rows` of openFirst
    // The next `rows` rows (all of them when `rows` < 0) after the last one read (see
    // PagedQuery::nextRows). Returned, not kept.
    QVector<QVariantList> nextRows(int rows);
    void fetchRest();                    // the rows after the fetched ones, kept with them
    // The list as a PagedQuery that goes on where this one stands (a whole result: nothing
    // left to read).
    PagedQuery pages() const;
    int countAll() const;                // rows of the whole result, without fetching them
    // Rows of the whole result for which `condition` (over its fields, with `values` bound
    // besides the statement's own) holds, without fetching them.
    int countWhere(const QString &condition, const QVariantMap &values) const;
    // Rows delivered by the database to the selects of this process so far.
    static qint64 rowsRead();
    // Runs the whole statement selecting only `fields` (columns of its result) and hands each
    // row's values to `row` as they arrive, keeping none.
    void scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const;
    int exec();      // runs a write; returns the rows affected
    void close();
    bool isOpen() const { return m_open; }

    int rowCount() const { return whole().m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }   // a partial result has rows
    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &field) const;   // case-insensitive; -1 when absent
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const { return (row < m_rows.size() ? *this : whole()).m_rows.at(row).at(column); }
    const QVector<QVariantList> &rows() const { return whole().m_rows; }
    const QVector<QVariantList> &fetchedRows() const { return m_rows; }   // no more than fetched

    // Cursor over the fetched rows.
    int pos() const { return m_pos; }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }
    bool eof() const { return m_pos >= m_rows.size() && m_pos >= whole().m_rows.size(); }
    QVariant value(const QString &field) const { return value(m_pos, field); }

    // Convenience: text, number and date of the current row (null reads as empty / 0).
    QString str(const QString &field) const { return value(field).toString(); }
    double num(const QString &field) const { return value(field).toDouble(); }

private:
    void run(bool select);
    const Query &whole() const;   // fetches the rest of a partial result first
    QString m_name;
    BoundStatement m_statement;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    std::optional<PagedQuery> m_paged;   // the rest of a result opened with its first rows
    bool m_open = false;
    int m_pos = 0;
    int m_affected = 0;
};

// Opens the query (a statement selecting amounts in its first column), sums them exactly
// (null adds nothing), closes it and returns the sum rounded to cents in its shortest form:
// "0" when no row, "1234.5", "-0.03".
QString SumAmounts(Query &q);

// A point inside the open transaction of a connection. rollback() undoes what came after
// it, a failed statement included, and the transaction goes on; release() keeps it.
// Left alive, it is released.
class Savepoint {
public:
    explicit Savepoint(const QString &connection);
    ~Savepoint();
    void release();
    void rollback();
private:
    QString m_connection, m_name;
    bool m_spoiled = false;   // the transaction's state when the point was set
    bool m_done = false;
};

// One transaction on a connection: rolled back unless committed. On SQLite it starts
// with the write lock (BEGIN IMMEDIATE), so two processes on one file take turns.
class Transaction {
public:
    explicit Transaction(const QString &connection);
    ~Transaction();
    void commit();
    // True while a Transaction is open on the connection (an action then joins it).
    static bool active(const QString &connection);
    // PostgreSQL: no other transaction writes the table until this one ends (a second one
    // waits here), as an SQLite transaction holds its whole file; reads go on. Nothing on
    // SQLite.
    void lockTable(const QString &table);
private:
    QString m_connection;
    bool m_done = false;
};
