#include "documents/stockcounters.h"
#include "documents/fieldmapping.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include <map>
#include <tuple>

namespace StockCounters {
namespace {
QString whereKeys(const CounterEffect &e)
{
    QStringList parts;
    for (const CounterKey &k : e.keys)
        parts << (k.text ? Dialect::ciEquals(k.column, QLatin1String(":k_") + k.column)
                         : QStringLiteral("%1 = :k_%1").arg(k.column));
    return parts.join(QStringLiteral(" and "));
}

// The keys as the table's unique index holds them: the conflict target of a created row.
QString uniqueKey(const CounterEffect &e)
{
    QStringList parts;
    for (const CounterKey &k : e.keys)
        parts << (k.text ? Dialect::ciKey(k.column) : k.column);
    return parts.join(QStringLiteral(", "));
}

QVariantMap keyValues(const CounterEffect &e, const QVariantMap &row)
{
    QVariantMap v;
    for (const CounterKey &k : e.keys) {
        const QVariant x = row.value(k.from);
        v.insert(QLatin1String("k_") + k.column,
                 k.text ? QVariant(FieldMapping::text(x)) : (x.isNull() ? QVariant() : QVariant(x.toDouble())));
    }
    return v;
}

QString groupKey(const CounterEffect &e, const QVariantMap &row)
{
    QString s;
    for (const CounterKey &k : e.keys) {
        const QVariant x = row.value(k.from);
        if (k.text)
            s += x.toString().trimmed().toLower();
        else
            s += x.isNull() ? QStringLiteral("\x01") : QString::number(x.toDouble(), 'g', 17);
        s += QChar(0x1f);
    }
    return s;
}

// A number key without a value equals no stored row.
bool matchesNothing(const CounterEffect &e, const QVariantMap &row)
{
    for (const CounterKey &k : e.keys)
        if (!k.text && row.value(k.from).isNull())
            return true;
    return false;
}

// The columns of a created row, the counter among them.
QVector<FieldMap> createdColumns(const CounterEffect &e)
{
    QVector<FieldMap> columns = e.createColumns;
    for (const FieldMap &f : columns)
        if (f.column.compare(e.column, Qt::CaseInsensitive) == 0)
            return columns;
    columns.append(FieldMaps::constant(e.column, 0.0));
    return columns;
}

// One counter row and what the lines naming it take off and put on.
struct Target {
    int effect = 0;
    const QVariantMap *takenRow = nullptr;
    const QVariantMap *putRow = nullptr;
    double taken = 0;
    double put = 0;
};
}

void move(PreparedStatements &st, const QVector<CounterEffect> &effects, const QVector<QVariantMap> &taken,
          const QVector<QVariantMap> &put, const std::function<void()> &afterEach)
{
    // ordered by table, key columns and key: the order every action locks counter rows in
    std::map<std::tuple<QString, QString, QString, int>, Target> targets;
    for (int i = 0; i < effects.size(); ++i) {
        const CounterEffect &e = effects[i];
        QStringList cols;
        for (const CounterKey &k : e.keys)
            cols << k.column.toLower();
        const QString table = e.table.toLower(), keyColumns = cols.join(QLatin1Char(','));
        for (const bool isPut : {false, true})
            for (const QVariantMap &r : isPut ? put : taken) {
                Target &t = targets[std::make_tuple(table, keyColumns, groupKey(e, r), i)];
                t.effect = i;
                const double q = r.value(e.quantity).toDouble();
                if (isPut) {
                    t.putRow = t.putRow ? t.putRow : &r;
                    t.put += q;
                } else {
                    t.takenRow = t.takenRow ? t.takenRow : &r;
                    t.taken += q;
                }
            }
    }
    // The statements of each effect, worked out once for the document.
    struct Texts {
        MappedColumns created{{}}, createdAsGiven{{}};
        QString createdAtZero, createdOrNothing, createdOrAdded, update;
    };
    QVector<Texts> texts(effects.size());
    for (int i = 0; i < effects.size(); ++i) {
        const CounterEffect &e = effects[i];
        Texts &x = texts[i];
        x.update = QStringLiteral("update %1 set %2 = coalesce(%2, 0) + :amount where %3").arg(e.table, e.column, whereKeys(e));
        if (!e.createMissing)
            continue;
        x.createdAsGiven = MappedColumns(e.createColumns);
        x.createdAtZero = FieldMapping::insertSql(e.table, e.createColumns) + QStringLiteral(" on conflict do nothing");
        const QVector<FieldMap> columns = createdColumns(e);
        x.created = MappedColumns(columns);
        const QString insert = FieldMapping::insertSql(e.table, columns) + QStringLiteral(" on conflict (%1) do ").arg(uniqueKey(e));
        x.createdOrNothing = insert + QStringLiteral("nothing");
        x.createdOrAdded = insert + QStringLiteral("update set %2 = coalesce(%1.%2, 0) + :amount").arg(e.table, e.column);
    }
    for (const auto &[order, t] : targets) {
        const CounterEffect &e = effects[t.effect];
        const Texts &x = texts[t.effect];
        const QVariantMap &row = t.putRow ? *t.putRow : *t.takenRow;
        const double amount = e.sign * (t.put - t.taken);
        const bool create = e.createMissing && t.putRow;
        MappingSources src;
        src.row = &row;
        if (matchesNothing(e, row)) {
            if (!create)
                continue;
            // A new row at zero each time, as the unique key keeps rows without a number apart.
            st.exec(x.createdAtZero, x.createdAsGiven.row(src));
        } else if (create) {
            QVariantMap v = x.created.row(src);
            v.insert(e.column, e.sign * t.put);
            if (amount != 0)
                v.insert(QStringLiteral("amount"), amount);
            st.exec(amount == 0 ? x.createdOrNothing : x.createdOrAdded, v);
        } else if (amount != 0) {
            QVariantMap v = keyValues(e, row);
            v.insert(QStringLiteral("amount"), amount);
            st.exec(x.update, v);
        } else {
            continue;
        }
        if (afterEach)
            afterEach();
    }
}
}
