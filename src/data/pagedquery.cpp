#include "data/pagedquery.h"
#include "data/dberror.h"
#include "data/preparedstatements.h"
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace {
qint64 s_rowsRead = 0;
const QString LimitParam = QStringLiteral(":qfirstrows");
}

void ReadRows(QSqlQuery &q, QVector<QVariantList> &rows)
{
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        rows.append(row);
        ++s_rowsRead;
    }
}

void ReadResult(QSqlQuery &q, QStringList &fields, QVector<QVariantList> &rows)
{
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    ReadRows(q, rows);
}

qint64 RowsRead() { return s_rowsRead; }

void BoundStatement::bind(const QString &param, const QVariant &value)
{
    const QString p = param.startsWith(QLatin1Char(':')) ? param : QLatin1Char(':') + param;
    const auto at = m_bindAt.constFind(p);
    if (at != m_bindAt.constEnd()) {
        m_binds[*at].second = value;
        return;
    }
    m_bindAt.insert(p, m_binds.size());
    m_binds.append({p, value});
}

void BoundStatement::clearBindings()
{
    m_binds.clear();
    m_bindAt.clear();
}

QVariantList BoundStatement::valuesFor(const PreparedStatement &s, int limit, const QVariantMap &more) const
{
    QVariantList values(s.params().size());
    for (const auto &b : m_binds)
        if (const int at = s.param(b.first); at >= 0)
            values[at] = b.second;
    for (auto it = more.begin(); it != more.end(); ++it)
        if (const int at = s.param(it.key()); at >= 0)
            values[at] = it.value();
    if (const int at = s.param(LimitParam); at >= 0 && limit >= 0)
        values[at] = limit;
    return values;
}

std::unique_ptr<PreparedStatement> BoundStatement::execute(const QString &text, int limit, const QVariantMap &more) const
{
    auto s = std::make_unique<PreparedStatement>(connection, limit >= 0 ? text + QStringLiteral(" limit ") + LimitParam : text);
    s->run(valuesFor(*s, limit, more));
    return s;
}

namespace {
// A plain select that a limit appended to its text restricts to its first rows.
bool limitable(const QString &sql)
{
    const QString s = sql.simplified().toLower();
    return s.startsWith(QLatin1String("select ")) && !s.contains(QLatin1String(" limit "))
        && !s.contains(QLatin1String(" for update")) && !s.endsWith(QLatin1Char(';'));
}

// A statement that ends in an order of plain columns (each perhaps named with its table, and
// followed by asc or desc): the text before the order, and the columns with their direction.
// False for any other statement.
bool splitOrder(const QString &sql, QString &base, QVector<QPair<QString, bool>> &columns)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch last;
    for (auto it = orderBy.globalMatch(sql); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return false;
    columns.clear();
    for (const QString &part : sql.mid(last.capturedEnd()).split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = column.match(part);
        if (!m.hasMatch())
            return false;
        columns.append({m.captured(1), m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    base = sql.left(last.capturedStart());
    return true;
}

// The index of the one field of that name (case-insensitive); -1 when there is none or more.
int onlyField(const QStringList &fields, const QString &name)
{
    int at = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (at >= 0)
            return -1;
        at = i;
    }
    return at;
}
}

PagedQuery::PagedQuery(const BoundStatement &statement) : m_statement(statement) {}

PagedQuery PagedQuery::whole(const BoundStatement &statement, const QStringList &fields, int rows)
{
    PagedQuery p(statement);
    p.m_fields = fields;
    p.m_read = rows;
    return p;
}

bool PagedQuery::pageable(const QString &sql) { return limitable(sql); }

QVector<QVariantList> PagedQuery::openFirst(int rows)
{
    QString base;
    QVector<QPair<QString, bool>> order;
    if (splitOrder(m_statement.sql, base, order)) {
        // The result's fields, to find the order's columns among them and the iid that
        // gives every row its own place in it.
        const auto probe = m_statement.execute(QStringLiteral("select * from (%1) qpage where 1 = 0").arg(base));
        QStringList fields;
        QVector<QVariantList> none;
        ReadResult(probe->result(), fields, none);
        QVector<OrderColumn> columns;
        QStringList named;
        for (const auto &c : order) {
            columns.append({c.first, onlyField(fields, c.first), c.second});
            named << c.first;
        }
        if (!named.contains(QStringLiteral("iid"), Qt::CaseInsensitive))
            columns.append({QStringLiteral("iid"), onlyField(fields, QStringLiteral("iid")), false});
        if (std::all_of(columns.begin(), columns.end(), [](const OrderColumn &c) { return c.at >= 0; })) {
            m_fields = m_ownFields = fields;
            m_base = m_ownBase = base;
            m_order = m_ownOrder = columns;
        }
    }
    m_page = rows;
    m_partial = true;
    return nextRows(rows);
}

bool PagedQuery::nullsFirst(const OrderColumn &c) const
{
    // SQLite sorts nulls before every value, PostgreSQL after every value.
    return (QSqlDatabase::database(m_statement.connection, false).driverName() == QLatin1String("QPSQL")) == c.descending;
}

// The condition on the columns of `order` from `column` on that holds for the rows after
// `key` (the order's values of a row), among those equal to it in the columns before; the
// row itself too when `inclusive`. Its values go into `values`.
QString PagedQuery::after(const QVector<OrderColumn> &order, const QVariantList &key, int column, bool inclusive,
                     QVariantMap &values) const
{
    const OrderColumn &c = order[column];
    const QVariant &v = key[column];
    const QString p = QStringLiteral(":qk%1").arg(column);
    const bool more = column + 1 < order.size();
    const QString beyond = (c.descending ? QStringLiteral("<") : QStringLiteral(">")) + (inclusive && !more ? QStringLiteral("=") : QString());
    if (!v.isNull())
        values.insert(p, v);
    if (column == 0) {
        // The first column keeps to the rows of the key's kind, null or not (readAfter reads
        // the others), and bounds the rest from the key's value, as an index is read.
        if (v.isNull())
            return c.field + (more ? QStringLiteral(" is null and (%1)").arg(after(order, key, 1, inclusive, values))
                                   : (inclusive ? QStringLiteral(" is null") : QStringLiteral(" is null and 1 = 0")));
        if (!more)
            return QStringLiteral("%1 %2 %3").arg(c.field, beyond, p);
        return QStringLiteral("%1 %2= %3 and (%1 %2 %3 or (%1 = %3 and (%4)))")
            .arg(c.field, beyond.left(1), p, after(order, key, 1, inclusive, values));
    }
    QStringList either;
    if (v.isNull()) {
        if (nullsFirst(c))
            either << c.field + QStringLiteral(" is not null");
        if (more)
            either << QStringLiteral("(%1 is null and (%2))").arg(c.field, after(order, key, column + 1, inclusive, values));
        else if (inclusive)
            either << c.field + QStringLiteral(" is null");
    } else {
        either << (nullsFirst(c) ? QStringLiteral("%1 %2 %3").arg(c.field, beyond, p)
                                 : QStringLiteral("(%1 %2 %3 or %1 is null)").arg(c.field, beyond, p));
        if (more)
            either << QStringLiteral("(%1 = %2 and (%3))").arg(c.field, p, after(order, key, column + 1, inclusive, values));
    }
    return either.isEmpty() ? QStringLiteral("1 = 0") : either.join(QStringLiteral(" or "));
}

void PagedQuery::readPage(const QVector<OrderColumn> &order, const QString &condition, const QVariantMap &values, int rows,
                     QVector<QVariantList> &out) const
{
    QStringList by;
    for (const OrderColumn &c : order)
        by << (c.descending ? c.field + QStringLiteral(" desc") : c.field);
    QString sql = QStringLiteral("select * from (%1) qpage").arg(m_base);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += QStringLiteral(" order by ") + by.join(QStringLiteral(", "));
    ReadRows(m_statement.execute(sql, rows, values)->result(), out);
}

// The rows after `key` in `order` (from the start when `key` is empty): those among the rows
// whose first order value is null (or is not) as the key's, then, when the others come later
// in the order, those from their start.
void PagedQuery::readAfter(const QVector<OrderColumn> &order, const QVariantList &key, bool inclusive, int rows,
                      QVector<QVariantList> &out) const
{
    if (key.isEmpty()) {
        readPage(order, QString(), {}, rows, out);
        return;
    }
    QVariantMap values;
    readPage(order, after(order, key, 0, inclusive, values), values, rows, out);
    const OrderColumn &first = order.first();
    const bool keyNull = key.first().isNull();
    if ((rows < 0 || out.size() < rows) && keyNull == nullsFirst(first))
        readPage(order, first.field + (keyNull ? QStringLiteral(" is not null") : QStringLiteral(" is null")), {},
                 rows < 0 ? -1 : rows - int(out.size()), out);
}

// The number of rows after `key` in `order`, without reading them.
int PagedQuery::countAfter(const QVector<OrderColumn> &order, const QVariantList &key) const
{
    QVariantMap values;
    int n = countWhere(after(order, key, 0, false, values), values);
    const OrderColumn &first = order.first();
    const bool keyNull = key.first().isNull();
    if (keyNull == nullsFirst(first))
        n += countWhere(first.field + (keyNull ? QStringLiteral(" is not null") : QStringLiteral(" is null")), {});
    return n;
}

// The order read backwards: every column the other way round (nulls too, on both engines).
QVector<PagedQuery::OrderColumn> PagedQuery::reversedOrder() const
{
    QVector<OrderColumn> back = m_order;
    for (OrderColumn &c : back)
        c.descending = !c.descending;
    return back;
}

QVariantList PagedQuery::keyOf(const QVariantList &row) const
{
    QVariantList key;
    for (const OrderColumn &c : m_order)
        key << row.at(c.at);
    return key;
}

// Notes where `rows` (read in order) stand: `before` rows may come before them, `after` after.
void PagedQuery::keep(const QVector<QVariantList> &rows, bool before, bool after)
{
    m_before = before;
    m_partial = after;
    if (rows.isEmpty())
        return;
    if (!m_order.isEmpty()) {
        m_first = keyOf(rows.first());
        m_last = keyOf(rows.last());
    }
}

QVector<QVariantList> PagedQuery::nextRows(int rows)
{
    QVector<QVariantList> out;
    if (!m_partial || rows == 0)
        return out;
    if (m_order.isEmpty()) {
        // Rows without a place of their own in the order are counted off.
        const auto s = m_statement.execute(m_statement.sql + QStringLiteral(" limit %1 offset :qoffset").arg(LimitParam), -1,
                               {{LimitParam, rows < 0 ? std::numeric_limits<int>::max() : rows}, {QStringLiteral(":qoffset"), m_read}});
        if (m_fields.isEmpty())
            ReadResult(s->result(), m_fields, out);
        else
            ReadRows(s->result(), out);
    } else {
        readAfter(m_order, m_last, false, rows, out);
    }
    m_partial = rows > 0 && out.size() >= rows;
    m_read += out.size();
    if (!out.isEmpty() && !m_order.isEmpty()) {
        if (m_first.isEmpty())
            m_first = keyOf(out.first());
        m_last = keyOf(out.last());
    }
    return out;
}

QVector<QVariantList> PagedQuery::previousRows(int rows)
{
    QVector<QVariantList> out;
    if (!m_before || rows == 0 || m_order.isEmpty() || m_first.isEmpty())
        return out;
    readAfter(reversedOrder(), m_first, false, rows, out);
    std::reverse(out.begin(), out.end());
    m_before = rows > 0 && out.size() >= rows;
    if (!out.isEmpty())
        m_first = keyOf(out.first());
    return out;
}

QVector<QVariantList> PagedQuery::seekFirst(int rows)
{
    QVector<QVariantList> out;
    readAfter(m_order, {}, false, rows, out);
    m_first.clear();
    m_last.clear();
    keep(out, false, rows > 0 && out.size() >= rows);
    return out;
}

QVector<QVariantList> PagedQuery::seekLast(int rows)
{
    QVector<QVariantList> out;
    readAfter(reversedOrder(), {}, false, rows, out);
    std::reverse(out.begin(), out.end());
    m_first.clear();
    m_last.clear();
    keep(out, rows > 0 && out.size() >= rows, false);
    return out;
}

QVector<QVariantList> PagedQuery::seekAt(const QString &field, const QVariant &value, int rows)
{
    QVector<QVariantList> at;
    if (!value.isNull())
        readPage(m_order, field + QStringLiteral(" = :qat"), {{QStringLiteral(":qat"), value}}, 1, at);
    if (at.isEmpty())
        return seekFirst(rows);
    QVector<QVariantList> out;
    readAfter(m_order, keyOf(at.first()), true, rows, out);
    if (out.isEmpty())
        return seekFirst(rows);
    keep(out, true, rows > 0 && out.size() >= rows);
    m_first = keyOf(out.first());
    m_last = keyOf(out.last());
    return out;
}

int PagedQuery::countBefore() const
{
    if (!m_before || m_order.isEmpty() || m_first.isEmpty())
        return 0;
    return countAfter(reversedOrder(), m_first);
}

PagedQuery PagedQuery::reordered(const QString &key, bool descending) const
{
    PagedQuery q(*this);
    q.m_read = 0;
    q.m_first.clear();
    q.m_last.clear();
    q.m_before = false;
    q.m_partial = true;
    q.m_base = m_ownBase;
    q.m_fields = m_ownFields;
    QVector<OrderColumn> order;
    const int plain = onlyField(m_ownFields, key);
    if (plain >= 0) {
        order.append({m_ownFields[plain], plain, descending});
    } else {
        // The key worked out by the database beside the result's columns, so that a page
        // goes on from its value.
        q.m_base = QStringLiteral("select qsrc.*, %1 as qsortkey from (%2) qsrc").arg(key, m_ownBase);
        q.m_fields << QStringLiteral("qsortkey");
        order.append({QStringLiteral("qsortkey"), int(q.m_fields.size()) - 1, descending});
    }
    for (const OrderColumn &c : m_ownOrder)
        if (c.at != order.first().at)
            order.append(c);
    q.m_order = order;
    return q;
}

int PagedQuery::countAll() const
{
    if (!m_partial && m_order.isEmpty())
        return m_read;
    return countWhere(QString(), {});
}

int PagedQuery::countWhere(const QString &condition, const QVariantMap &values) const
{
    QString sql = QStringLiteral("select count(*) from (%1) qall").arg(m_base.isEmpty() ? m_statement.sql : m_base);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return m_statement.execute(sql, -1, values)->firstValue().toInt();
}

void PagedQuery::scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const
{
    const auto s = m_statement.execute(QStringLiteral("select %1 from (%2) qall").arg(fields.join(QStringLiteral(", ")), m_statement.sql));
    QSqlQuery &q = s->result();
    QVariantList values;
    while (q.next()) {
        values.clear();
        for (int i = 0; i < fields.size(); ++i)
            values << q.value(i);
        row(values);
    }
}
