/*
 * Turns lists of column mappings into the values of server rows, and checks or converts the values
 * of document lines. MappedColumns resolves each mapping's source when it is built; afterwards
 * values are fetched from the header, line, gas or server row and converted by the mapping's type.
 * Positions tie the parts together: a list of values must be in the order of the columns it was
 * made for, and MappingSources::row in the order of the rowColumns given to the constructor. The
 * FieldMapping functions supply that column order, the insert text and the error messages.
 */
#include "documents/fieldmapping.h"
#include "common/typedvalues.h"
#include "data/columnlimits.h"
#include "data/dialect.h"
#include "data/dberror.h"
#include <algorithm>

// The first two characters of a source select where to read and the rest is the name there:
// "r.spbh" reads the server row at the place of spbh in rowColumns, or null when the name is not
// among them.
MappedColumns::MappedColumns(const QVector<FieldMap> &maps, const QStringList &rowColumns)
{
    m_columns.reserve(maps.size());
    for (const FieldMap &f : maps) {
        Column c{f.column, Source::Constant, f.from.mid(2), f.type, f.constant};
        if (!f.from.isEmpty()) {
            const QStringView src = QStringView(f.from).left(2);
            c.source = src == QLatin1String("h.") ? Source::Header
                : src == QLatin1String("l.")      ? Source::Line
                : src == QLatin1String("g.")      ? Source::Gas
                : src == QLatin1String("r.")      ? Source::Row
                                                  : Source::Constant;
            if (c.source == Source::Constant)
                c.constant = QVariant();   // an unknown source gives nothing
            if (c.source == Source::Row)
                c.rowAt = int(rowColumns.indexOf(c.name));
        }
        // Taken before the append, the size is the index this column is about to get.
        if (c.source != Source::Constant && c.source != Source::Header)
            m_ofLine.append(int(m_columns.size()));
        m_columns.append(c);
    }
}

QStringList MappedColumns::columns() const
{
    QStringList out;
    out.reserve(m_columns.size());
    for (const Column &c : m_columns)
        out << c.column;
    return out;
}

int MappedColumns::indexOf(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].column == column)
            return i;
    return -1;
}

// A source that was not supplied, or lacks the name, reads as null and is still converted: Text
// gives an empty string, Number gives 0, Keep stays null.
QVariant MappedColumns::value(int i, const MappingSources &s) const
{
    const Column &c = m_columns[i];
    const QVariantMap *m = c.source == Source::Header ? s.header
        : c.source == Source::Line                    ? s.line
        : c.source == Source::Gas                     ? s.gas
                                                      : nullptr;
    const QVariant v = c.source == Source::Constant ? c.constant
        : m                                         ? m->value(c.name)
        : c.source == Source::Row && s.row && c.rowAt >= 0 ? s.row->value(c.rowAt)
                                                    : QVariant();
    switch (c.type) {
    case FieldMap::Type::Text:
        return FieldMapping::text(v);
    case FieldMap::Type::Number:
        switch (v.typeId()) {
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
            return v.toDouble();   // a number is never blank
        default:
            return v.isNull() || v.toString().trimmed().isEmpty() ? 0.0 : v.toDouble();
        }
    case FieldMap::Type::Date:
        return Dialect::dateParam(Dialect::toDate(v));
    case FieldMap::Type::Keep:
        break;
    }
    return v;
}

// The map is sorted by column name, so mapping order is lost; of two mappings to one column the
// later value stays.
QVariantMap MappedColumns::row(const MappingSources &s) const
{
    QVariantMap out;
    for (int i = 0; i < m_columns.size(); ++i)
        out.insert(m_columns[i].column, value(i, s));
    return out;
}

QVariantList MappedColumns::values(const MappingSources &s) const
{
    QVariantList out;
    out.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        out.append(value(i, s));
    return out;
}

QVariantList MappedColumns::documentValues(const MappingSources &s) const
{
    QVariantList out;
    out.reserve(m_columns.size());
    // Line-dependent columns still get a null entry, because the per-line overload overwrites by
    // index and needs the full length.
    for (int i = 0; i < m_columns.size(); ++i)
        out.append(m_columns[i].source == Source::Constant || m_columns[i].source == Source::Header ? value(i, s) : QVariant());
    return out;
}

// documentValues must come from this same mapping and the same header. With columns header, line,
// constant, just index 1 is computed again for each line.
QVariantList MappedColumns::values(const MappingSources &s, const QVariantList &documentValues) const
{
    QVariantList out = documentValues;
    for (const int i : m_ofLine)
        out[i] = value(i, s);
    return out;
}

ServerLines ServerLines::fromRows(const QStringList &columns, const QVector<QVariantMap> &rows)
{
    ServerLines out{columns, {}};
    out.rows.reserve(rows.size());
    for (const QVariantMap &r : rows) {
        QVariantList v;
        v.reserve(columns.size());
        for (const QString &c : columns)
            v << r.value(c);
        out.rows << v;
    }
    return out;
}

// Looks up the place of each column once, ahead of the rows, so the cost of searching by name does
// not grow with the number of lines.
ServerLines ServerLines::fromRows(const QStringList &columns, const Rows &rows)
{
    QVector<int> at;
    at.reserve(columns.size());
    for (const QString &c : columns)
        at << rows.column(c);
    ServerLines out{columns, {}};
    out.rows.reserve(rows.size());
    for (const QVariantList &r : rows.values()) {
        QVariantList v;
        v.reserve(columns.size());
        for (const int i : std::as_const(at))
            v << (i < 0 ? QVariant() : r.value(i));
        out.rows << v;
    }
    return out;
}

// The line holds a pointer to its MappedColumns, not a copy, so the mapping must outlive it.
QVariant ServerLine::value(const QString &column) const
{
    const int at = m_columns->indexOf(column);
    return at < 0 ? QVariant() : m_values[at];
}

void ServerLine::set(const QString &column, const QVariant &value)
{
    const int at = m_columns->indexOf(column);
    // Stops a debug build on an unmapped column; where assertions are off, the value is dropped
    // without an error.
    Q_ASSERT_X(at >= 0, "ServerLine::set", qPrintable(column));
    if (at >= 0)
        m_values[at] = value;
}

namespace FieldMapping {

// Names come in order of first use, and whoever fills MappingSources::row from them must keep that
// order.
QStringList rowColumns(const QVector<FieldMap> &maps)
{
    QStringList out;
    for (const FieldMap &f : maps)
        if (f.from.startsWith(QLatin1String("r.")) && !out.contains(f.from.mid(2)))
            out << f.from.mid(2);
    return out;
}

// Each placeholder is named after its column, so values are bound by column name and a column
// should be mapped once.
QString insertSql(const QString &table, const QVector<FieldMap> &maps)
{
    QStringList cols, params;
    for (const FieldMap &f : maps) {
        cols << f.column;
        params << QLatin1Char(':') + f.column;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString text(const QVariant &v)
{
    const QString s = v.isNull() ? QString() : v.toString();
    // A variant can hold a null string without being null itself, hence this second test.
    return s.isNull() ? QStringLiteral("") : s;
}

// Formats are tried in turn and the first valid date wins: "2024/3/5" fails both dashed forms and
// is read by the third. The message quotes the text untrimmed, as it was typed.
QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    throw DbError(QStringLiteral("“%1”不是有效的日期").arg(text));
}

bool isEmptyText(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
}

namespace FieldMapping {
QString fieldTitle(const TDocumentProfile &p, const QString &field)
{
    for (const GridColumnDef &c : p.gridColumns)
        if (c.field == field && !c.title.isEmpty())
            return c.title;
    return ColumnLimits::label(field);
}

// Tests all values in one pass and looks for the field to name only if one fails. Just Double and
// Float values are measured; integers, text and nulls pass.
void checkLineNumbers(const TDocumentProfile &p, const QVariantMap &line)
{
    auto inBounds = [](const QVariant &v) {
        const int type = v.typeId();
        return (type != QMetaType::Double && type != QMetaType::Float) || NumberInBounds(v.toDouble());
    };
    if (std::all_of(line.begin(), line.end(), inBounds))
        return;
    auto check = [&](const QString &field, const QVariant &v) {
        if (!inBounds(v))
            throw DbError(NumberBoundProblem(fieldTitle(p, field), v.toDouble()));
    };
    // the grid's columns first, in their order, then the line's other fields
    for (const GridColumnDef &c : p.gridColumns)
        check(c.field, line.value(c.field));
    // Fields outside the grid follow in key order, the order of the map, so the same line reports
    // the same field each time.
    for (auto it = line.begin(); it != line.end(); ++it)
        if (std::none_of(p.gridColumns.begin(), p.gridColumns.end(), [&](const GridColumnDef &c) { return c.field == it.key(); }))
            check(it.key(), it.value());
}
}
