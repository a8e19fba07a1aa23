#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QHash>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include "data/dberror.h"

class QSqlQuery;
class PreparedStatement;

// One named statement on one connection. Callers set the text, bind named
// `:params` and open (a read, fetched whole) or exec (a write). Failures throw DbError
// with the driver's text.
class Query {
public:
    Query(const QString &name = QString(), const QString &connection = QString());

    QString name() const { return m_name; }
    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;

    void setSql(const QString &sql);     // closes the query and clears the bindings
    QString sql() const { return m_sql; }
    Query &bind(const QString &param, const QVariant &value);   // "name" or ":name"

    void open();     // runs a read; all rows are fetched
    // Runs a read and fetches only its first `rows` rows when the statement is a plain select
    // without a limit of its own (else all of them). Further rows come a page at a time
    // (nextRows), all at once (fetchRest), or by themselves when anything asks for the whole
    // result (rowCount, rows, a row past the fetched ones, eof at their end). A statement that
    // ends in an order of columns of its result is read in an order that gives every row its
    // own place: the row's iid, when the result has one, is added as the order's last column.
    void openFirst(int rows);
    bool isPartial() const { return m_partial; }
    int pageRows() const { return m_page; }   // the `rows` of openFirst
    // The next `rows` rows (all of them when `rows` < 0) after the last one read, found by its
    // place in the order, not by counting: a row another workstation stores meanwhile before
    // it is not read, one after it is, and no row comes twice. Returned, not kept. Rows
    // without a place of their own (no order, or no iid) are counted off instead.
    QVector<QVariantList> nextRows(int rows);
    void fetchRest();                    // the rows after the fetched ones, kept with them
    // A partial result read in its order can be read from anywhere in it, and in another
    // order. True when it can.
    bool canSeek() const { return m_open && !m_order.isEmpty(); }
    // The same statement ordered first by `key` (an expression over the result's columns,
    // a plain column or Dialect::ciKey of one), descending when asked, then in its own
    // order; nothing read yet (seek... reads). Only when canSeek().
    Query reordered(const QString &key, bool descending) const;
    // Reads `rows` rows (all when < 0) from the start of the order, from its end (the last
    // ones, in order), or from the row whose `field` holds `value` on (from the start when
    // no row does), and returns them, not kept; the result goes on after them (nextRows)
    // and before them (previousRows).
    QVector<QVariantList> seekFirst(int rows);
    QVector<QVariantList> seekLast(int rows);
    QVector<QVariantList> seekAt(const QString &field, const QVariant &value, int rows);
    // The `rows` rows (all when < 0) before the first one read, in order.
    QVector<QVariantList> previousRows(int rows);
    bool hasBefore() const { return m_before; }   // rows may come before the first one read
    int countBefore() const;                      // rows before the first one read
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
    // A column of the order a partial result is read in.
    struct OrderColumn {
        QString field;
        int at = -1;   // index in m_fields
        bool descending = false;
    };
    void run(bool select);
    QVariantList valuesFor(const PreparedStatement &s, int limit = -1, const QVariantMap &more = {}) const;
    // Prepares `sql` (with " limit :qfirstrows" when limit >= 0) and runs it with the bound
    // values and `more`.
    std::unique_ptr<PreparedStatement> execute(const QString &sql, int limit = -1, const QVariantMap &more = {}) const;
    const Query &whole() const;   // fetches the rest of a partial result first
    bool nullsFirst(const OrderColumn &c) const;
    QString after(const QVector<OrderColumn> &order, const QVariantList &key, int column, bool inclusive,
                  QVariantMap &values) const;
    void readPage(const QVector<OrderColumn> &order, const QString &condition, const QVariantMap &values, int rows,
                  QVector<QVariantList> &out) const;
    void readAfter(const QVector<OrderColumn> &order, const QVariantList &key, bool inclusive, int rows,
                   QVector<QVariantList> &out) const;
    int countAfter(const QVector<OrderColumn> &order, const QVariantList &key) const;
    QVector<OrderColumn> reversedOrder() const;
    QVariantList keyOf(const QVariantList &row) const;
    void keep(const QVector<QVariantList> &rows, bool before, bool after);
    QString m_name, m_connection, m_sql;
    QVector<QPair<QString, QVariant>> m_binds;
    QHash<QString, int> m_bindAt;   // position of each name in m_binds
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    bool m_open = false;
    bool m_partial = false;
    QString m_base;                  // a partial result's statement without its order
    QVector<OrderColumn> m_order;    // and the order it is read in
    // The statement's own base, order and fields, which another order starts from.
    QString m_ownBase;
    QVector<OrderColumn> m_ownOrder;
    QStringList m_ownFields;
    QVariantList m_last;             // the order's values of the last row read
    QVariantList m_first;            // and of the first one
    bool m_before = false;           // rows may come before the first one read
    int m_page = 0;
    int m_read = 0;                  // rows read of a partial result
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
