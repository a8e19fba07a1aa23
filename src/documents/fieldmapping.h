#pragma once
#include "documents/documentprofile.h"
#include "data/rows.h"
#include <QDate>

// The values a column mapping reads from (see FieldMap).
struct MappingSources {
    const QVariantMap *header = nullptr;
    const QVariantMap *line = nullptr;
    const QVariantMap *gas = nullptr;
    // The server line, its values in the order of the columns the mapping was worked out
    // against (MappedColumns' `rowColumns`).
    const QVariantList *row = nullptr;
};

// Server lines of one table, each one's values in the order of `columns`: the one form in
// which a document's lines are written, moved on the counters and copied back.
struct ServerLines {
    QStringList columns;
    QVector<QVariantList> rows;
    int size() const { return int(rows.size()); }
    int indexOf(const QString &column) const { return int(columns.indexOf(column)); }
    // Rows read as column -> value (a select): the values of `columns` in that order (null
    // for a column a row lacks).
    static ServerLines fromRows(const QStringList &columns, const QVector<QVariantMap> &rows);
    static ServerLines fromRows(const QStringList &columns, const Rows &rows);
};

// A list of column mappings with each one's source worked out once, so that the rows of
// many lines cost no more than reading their values.
class MappedColumns {
public:
    // `rowColumns`: the columns of the server line that "r." sources read, by place from
    // MappingSources::row (a name it lacks reads null).
    explicit MappedColumns(const QVector<FieldMap> &maps, const QStringList &rowColumns = {});
    int size() const { return int(m_columns.size()); }
    const QString &column(int i) const { return m_columns[i].column; }
    QStringList columns() const;   // in order
    int indexOf(const QString &column) const;   // -1 when not mapped
    QVariant value(int i, const MappingSources &s) const;
    QVariantMap row(const MappingSources &s) const;   // column -> value
    QVariantList values(const MappingSources &s) const;   // in the order of the columns
    // The values that are the same for every line of a document (constants and header
    // values; the others null), worked out once for all its lines ...
    QVariantList documentValues(const MappingSources &s) const;
    // ... and the values of one line from them.
    QVariantList values(const MappingSources &s, const QVariantList &documentValues) const;

private:
    enum class Source { Constant, Header, Line, Gas, Row };
    struct Column {
        QString column;
        Source source;
        QString name;   // of the value in its source
        FieldMap::Type type;
        QVariant constant;
        int rowAt = -1;   // place of a "r." source in the row columns
    };
    QVector<Column> m_columns;
    QVector<int> m_ofLine;   // the columns read from the line, its gas or the server line
};

// A server line being written, its values in the order of its columns, read and changed by
// column name.
class ServerLine {
public:
    ServerLine(const MappedColumns &columns, QVariantList values) : m_columns(&columns), m_values(std::move(values)) {}
    QVariant value(const QString &column) const;   // null for a column the line lacks
    void set(const QString &column, const QVariant &value);   // a column the line has
    const QVariantList &values() const { return m_values; }

private:
    const MappedColumns *m_columns;
    QVariantList m_values;
};

namespace FieldMapping {
// The server line columns that the "r." sources of the mappings read, each once.
QStringList rowColumns(const QVector<FieldMap> &maps);
// "insert into t (a, b) values (:a, :b)" for the mapped columns.
QString insertSql(const QString &table, const QVector<FieldMap> &maps);
// The value as text; never a null string, which the drivers would store as NULL.
QString text(const QVariant &v);
// A typed date ("yyyy-MM-dd", also "yyyy-M-d" or with "/"); throws DbError with the
// conversion message when the text is no date.
QDate parseDate(const QString &text);
// Null and blank text are "empty"; numbers never are.
bool isEmptyText(const QVariant &v);
// The grid title of a line field (its common label when the grid does not show it).
QString fieldTitle(const TDocumentProfile &p, const QString &field);
// Every number of a line, typed or computed, is within the bound of stored amounts; throws
// DbError naming the first field outside it (in the order of the grid's columns).
void checkLineNumbers(const TDocumentProfile &p, const QVariantMap &line);
}

// Short constructors of column mappings for the document profiles.
namespace FieldMaps {
inline FieldMap text(const QString &c, const QString &from) { return {c, from, FieldMap::Type::Text}; }
inline FieldMap num(const QString &c, const QString &from) { return {c, from, FieldMap::Type::Number}; }
inline FieldMap keep(const QString &c, const QString &from) { return {c, from, FieldMap::Type::Keep}; }
inline FieldMap date(const QString &c, const QString &from) { return {c, from, FieldMap::Type::Date}; }
inline FieldMap constant(const QString &c, const QVariant &v)
{
    return {c, QString(), v.typeId() == QMetaType::QString ? FieldMap::Type::Text : FieldMap::Type::Number, v};
}
}
