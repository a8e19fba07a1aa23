#pragma once
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>

class PreparedStatement;
class QSqlQuery;

// The rows of an executed select appended to `rows`, and with its field names.
void ReadRows(QSqlQuery &q, QVector<QVariantList> &rows);
void ReadResult(QSqlQuery &q, QStringList &fields, QVector<QVariantList> &rows);
// Rows delivered by the database to the selects of this process so far.
qint64 RowsRead();

// A statement text on a connection with its bound named `:params`: what a query runs.
class BoundStatement {
public:
    QString connection, sql;

    void bind(const QString &param, const QVariant &value);   // "name" or ":name"
    void clearBindings();
    // The bound values of `s`, with `more` and the limit of its first rows (":qfirstrows"); a
    // value the statement does not name is left aside (a caller may bind more than one form
    // of its statement uses).
    QVariantList valuesFor(const PreparedStatement &s, int limit = -1, const QVariantMap &more = {}) const;
    // Prepares `text` (with " limit :qfirstrows" when limit >= 0) and runs it with the bound
    // values and `more`. Failures throw DbError.
    std::unique_ptr<PreparedStatement> execute(const QString &text, int limit = -1, const QVariantMap &more = {}) const;

private:
    QVector<QPair<QString, QVariant>> m_binds;
    QHash<QString, int> m_bindAt;   // position of each name in m_binds
};

// A select read a page at a time, for a list that shows only what is on screen. Opened with
// its first rows; further rows come page by page after the last one read. A statement that
// ends in an order of columns of its result is read in an order that gives every row its
// own place (the row's iid, when the result has one, is added as the order's last column):
// each page is found by the place of the last row read, not by counting, so a row another
// workstation stores meanwhile before it is not read, one after it is, and no row comes
// twice; such a list can also be read from its end, from a given row, backwards, and in
// another order. Rows without a place of their own (no order, or no iid) are counted off.
// The pages are returned, not kept. Failures throw DbError.
class PagedQuery {
public:
    explicit PagedQuery(const BoundStatement &statement);
    // A whole result read already: nothing is left to read.
    static PagedQuery whole(const BoundStatement &statement, const QStringList &fields, int rows);

    // True for a plain select without a limit of its own, which a limit appended to its text
    // restricts to its first rows; any other statement is read whole.
    static bool pageable(const QString &sql);
    // Runs the read and returns its first `rows` rows (a pageable statement only).
    QVector<QVariantList> openFirst(int rows);

    const QStringList &fields() const { return m_fields; }
    bool isPartial() const { return m_partial; }   // rows are left to read
    int pageRows() const { return m_page; }        // the `rows` of openFirst
    // The next `rows` rows (all of them when `rows` < 0) after the last one read.
    QVector<QVariantList> nextRows(int rows);
    // Read in its order: can be read from anywhere in it, and in another order.
    bool canSeek() const { return !m_order.isEmpty(); }
    // The same statement ordered first by `key` (an expression over the result's columns,
    // a plain column or Dialect::ciKey of one), descending when asked, then in its own
    // order; nothing read yet (seek... reads). Only when canSeek().
    PagedQuery reordered(const QString &key, bool descending) const;
    // Reads `rows` rows (all when < 0) from the start of the order, from its end (the last
    // ones, in order), or from the row whose `field` holds `value` on (from the start when
    // no row does), and returns them; the list goes on after them (nextRows) and before
    // them (previousRows).
    QVector<QVariantList> seekFirst(int rows);
    QVector<QVariantList> seekLast(int rows);
    QVector<QVariantList> seekAt(const QString &field, const QVariant &value, int rows);
    // The `rows` rows (all when < 0) before the first one read, in order.
    QVector<QVariantList> previousRows(int rows);
    bool hasBefore() const { return m_before; }   // rows may come before the first one read
    int countBefore() const;                      // rows before the first one read
    int countAll() const;                         // rows of the whole result, without reading them
    // Rows of the whole result for which `condition` (over its fields, with `values` bound
    // besides the statement's own) holds, without reading them.
    int countWhere(const QString &condition, const QVariantMap &values) const;
    // Runs the whole statement selecting only `fields` (columns of its result) and hands each
    // row's values to `row` as they arrive, keeping none.
    void scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const;

private:
    // A column of the order the list is read in.
    struct OrderColumn {
        QString field;
        int at = -1;   // index in m_fields
        bool descending = false;
    };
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

    BoundStatement m_statement;
    QStringList m_fields;
    bool m_partial = false;
    QString m_base;                  // the statement without its order
    QVector<OrderColumn> m_order;    // and the order it is read in
    // The statement's own base, order and fields, which another order starts from.
    QString m_ownBase;
    QVector<OrderColumn> m_ownOrder;
    QStringList m_ownFields;
    QVariantList m_last;             // the order's values of the last row read
    QVariantList m_first;            // and of the first one
    bool m_before = false;           // rows may come before the first one read
    int m_page = 0;
    int m_read = 0;                  // rows read so far
};
