#include "documents/stockcounters.h"
#include "documents/fieldmapping.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace StockCounters {
// The statements of one effect.
struct Texts {
    MappedColumns created{{}}, createdAsGiven{{}};
    QString createdAtZero, createdOrNothing, createdOrAdded, update;
};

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

// Lines read by field name: stored lines (name -> value), or lines being written (values in
// the order of `columns`), whose fields are found once.
struct Lines {
    const QVector<QVariantMap> *maps = nullptr;
    const MappedColumns *columns = nullptr;
    const QVector<QVariantList> *values = nullptr;
    int size() const { return int(maps ? maps->size() : values->size()); }
};

struct Field {
    QString name;
    int at = -1;
};

Field field(const Lines &l, const QString &name) { return {name, l.columns ? l.columns->indexOf(name) : -1}; }

QVariant read(const Lines &l, int row, const Field &f)
{
    if (l.maps)
        return (*l.maps)[row].value(f.name);
    return f.at < 0 ? QVariant() : (*l.values)[row][f.at];
}

// The fields of one effect's keys and quantity in one kind of lines.
struct EffectFields {
    EffectFields(const CounterEffect &e, const Lines &l) : quantity(field(l, e.quantity))
    {
        for (const CounterKey &k : e.keys)
            keys << field(l, k.from);
    }
    QVector<Field> keys;
    Field quantity;
};

QVariantMap keyValues(const CounterEffect &e, const EffectFields &f, const Lines &l, int row)
{
    QVariantMap v;
    for (int i = 0; i < e.keys.size(); ++i) {
        const CounterKey &k = e.keys[i];
        const QVariant x = read(l, row, f.keys[i]);
        v.insert(QLatin1String("k_") + k.column,
                 k.text ? QVariant(FieldMapping::text(x)) : (x.isNull() ? QVariant() : QVariant(x.toDouble())));
    }
    return v;
}

// The key of a counter row as text, equal for the lines naming one row. The texts of the
// values are kept for the document: its lines name few gases and sizes.
class GroupKeys {
public:
    QString of(const CounterEffect &e, const EffectFields &f, const Lines &l, int row)
    {
        QString s;
        for (int i = 0; i < e.keys.size(); ++i) {
            const QVariant x = read(l, row, f.keys[i]);
            if (e.keys[i].text)
                s += text(x.toString());
            else
                s += x.isNull() ? QStringLiteral("\x01") : number(x.toDouble());
            s += QChar(0x1f);
        }
        return s;
    }

private:
    const QString &text(const QString &v)
    {
        auto it = m_texts.find(v);
        if (it == m_texts.end())
            it = m_texts.insert(v, v.trimmed().toLower());
        return *it;
    }
    const QString &number(double v)
    {
        auto it = m_numbers.find(v);
        if (it == m_numbers.end())
            it = m_numbers.insert(v, QString::number(v, 'g', 17));
        return *it;
    }
    QHash<QString, QString> m_texts;
    QHash<double, QString> m_numbers;
};

// A number key without a value equals no stored row.
bool matchesNothing(const CounterEffect &e, const EffectFields &f, const Lines &l, int row)
{
    for (int i = 0; i < e.keys.size(); ++i)
        if (!e.keys[i].text && read(l, row, f.keys[i]).isNull())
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

// One counter row and what the lines naming it take off and put on (the first line of each).
struct Target {
    int effect = 0;
    int takenRow = -1;
    int putRow = -1;
    double taken = 0;
    double put = 0;
};

// The statements of each effect; created rows are read from the new lines.
Prepared prepare(const QVector<CounterEffect> &effects, const MappedColumns *putColumns)
{
    auto texts = std::make_shared<QVector<Texts>>(effects.size());
    for (int i = 0; i < effects.size(); ++i) {
        const CounterEffect &e = effects[i];
        Texts &x = (*texts)[i];
        x.update = QStringLiteral("update %1 set %2 = coalesce(%2, 0) + :amount where %3").arg(e.table, e.column, whereKeys(e));
        if (!e.createMissing)
            continue;
        x.createdAsGiven = MappedColumns(e.createColumns, putColumns);
        x.createdAtZero = FieldMapping::insertSql(e.table, e.createColumns) + QStringLiteral(" on conflict do nothing");
        const QVector<FieldMap> columns = createdColumns(e);
        x.created = MappedColumns(columns, putColumns);
        const QString insert = FieldMapping::insertSql(e.table, columns) + QStringLiteral(" on conflict (%1) do ").arg(uniqueKey(e));
        x.createdOrNothing = insert + QStringLiteral("nothing");
        x.createdOrAdded = insert + QStringLiteral("update set %2 = coalesce(%1.%2, 0) + :amount").arg(e.table, e.column);
    }
    return texts;
}

void moveLines(PreparedStatements &st, const QVector<CounterEffect> &effects, const Lines &taken, const Lines &put,
               const std::function<void()> &afterEach, Prepared *kept = nullptr)
{
    // ordered by table, key columns and key: the order every action locks counter rows in;
    // the table and key columns of each effect by their place in that order
    QVector<std::pair<QString, QString>> tables;
    for (const CounterEffect &e : effects) {
        QStringList cols;
        for (const CounterKey &k : e.keys)
            cols << k.column.toLower();
        tables.append({e.table.toLower(), cols.join(QLatin1Char(','))});
    }
    QVector<std::pair<QString, QString>> sorted = tables;
    std::sort(sorted.begin(), sorted.end());
    std::map<std::tuple<int, QString, int>, Target> targets;
    QVector<EffectFields> takenFields, putFields;
    GroupKeys keys;
    for (int i = 0; i < effects.size(); ++i) {
        const CounterEffect &e = effects[i];
        takenFields << EffectFields(e, taken);
        putFields << EffectFields(e, put);
        const int table = int(std::lower_bound(sorted.begin(), sorted.end(), tables[i]) - sorted.begin());
        for (const bool isPut : {false, true}) {
            const Lines &lines = isPut ? put : taken;
            const EffectFields &f = isPut ? putFields[i] : takenFields[i];
            for (int r = 0; r < lines.size(); ++r) {
                Target &t = targets[std::make_tuple(table, keys.of(e, f, lines, r), i)];
                t.effect = i;
                const double q = read(lines, r, f.quantity).toDouble();
                if (isPut) {
                    t.putRow = t.putRow >= 0 ? t.putRow : r;
                    t.put += q;
                } else {
                    t.takenRow = t.takenRow >= 0 ? t.takenRow : r;
                    t.taken += q;
                }
            }
        }
    }
    Prepared made;
    if (!kept || !*kept) {
        made = prepare(effects, put.columns);
        if (kept)
            *kept = made;
    }
    const QVector<Texts> &texts = made ? *made : **kept;
    for (const auto &[order, t] : targets) {
        const CounterEffect &e = effects[t.effect];
        const Texts &x = texts[t.effect];
        const bool isPut = t.putRow >= 0;
        const Lines &lines = isPut ? put : taken;
        const EffectFields &f = isPut ? putFields[t.effect] : takenFields[t.effect];
        const int row = isPut ? t.putRow : t.takenRow;
        const double amount = e.sign * (t.put - t.taken);
        const bool create = e.createMissing && isPut;
        MappingSources src;
        if (isPut && put.values)
            src.rowValues = &(*put.values)[row];
        else
            src.row = &(*lines.maps)[row];
        if (matchesNothing(e, f, lines, row)) {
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
            QVariantMap v = keyValues(e, f, lines, row);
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

void move(PreparedStatements &st, const QVector<CounterEffect> &effects, const QVector<QVariantMap> &taken,
          const QVector<QVariantMap> &put, const std::function<void()> &afterEach)
{
    moveLines(st, effects, Lines{&taken}, Lines{&put}, afterEach);
}

void move(PreparedStatements &st, const QVector<CounterEffect> &effects, const QVector<QVariantMap> &taken,
          const MappedColumns &putColumns, const QVector<QVariantList> &put, const std::function<void()> &afterEach,
          Prepared *kept)
{
    moveLines(st, effects, Lines{&taken}, Lines{nullptr, &putColumns, &put}, afterEach, kept);
}
}
