#include "documents/fieldmapping.h"
#include "common/typedvalues.h"
#include "data/columnlimits.h"
#include "data/dialect.h"
#include "data/dberror.h"

namespace FieldMapping {

QVariant value(const FieldMap &f, const MappingSources &s)
{
    QVariant v = f.constant;
    if (!f.from.isEmpty()) {
        const QString src = f.from.left(2);
        const QString name = f.from.mid(2);
        const QVariantMap *m = src == QLatin1String("h.") ? s.header
            : src == QLatin1String("l.")                ? s.line
            : src == QLatin1String("g.")                ? s.gas
            : src == QLatin1String("r.")                ? s.row
                                                        : nullptr;
        v = m ? m->value(name) : QVariant();
    }
    switch (f.type) {
    case FieldMap::Type::Text:
        return text(v);
    case FieldMap::Type::Number:
        return v.isNull() || v.toString().trimmed().isEmpty() ? 0.0 : v.toDouble();
    case FieldMap::Type::Date:
        return Dialect::dateParam(Dialect::toDate(v));
    case FieldMap::Type::Keep:
        break;
    }
    return v;
}

QVariantMap row(const QVector<FieldMap> &maps, const MappingSources &s)
{
    QVariantMap out;
    for (const FieldMap &f : maps)
        out.insert(f.column, value(f, s));
    return out;
}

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
    return s.isNull() ? QStringLiteral("") : s;
}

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

void checkLineNumbers(const TDocumentProfile &p, const QVariantMap &line)
{
    QStringList fields;
    for (const GridColumnDef &c : p.gridColumns)
        fields << c.field;
    for (auto it = line.begin(); it != line.end(); ++it)
        if (!fields.contains(it.key()))
            fields << it.key();
    for (const QString &f : fields) {
        const QVariant v = line.value(f);
        const int type = v.typeId();
        if ((type == QMetaType::Double || type == QMetaType::Float) && !NumberInBounds(v.toDouble()))
            throw DbError(NumberBoundProblem(fieldTitle(p, f), v.toDouble()));
    }
}
}
