#include "documents/stockcounters.h"
#include "documents/fieldmapping.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include "data/rowbatches.h"
#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace StockCounters {
// The statements of one effect.
struct EffectTexts {
    MappedColumns created{{}}, createdAsGiven{{}};
    QStringList createdNames;   // the columns of `created`, in order
    int counterAt = -1;         // the counter among them
    QString createdAtZero;
    QString upsert;             // " on conflict (<key>) do update set <counter> = <counter> + excluded.<counter>"
};

namespace {
// The keys of one counter row compared with the values named `prefix` + column.
QString keyMatch(const CounterEffect &e, const QString &prefix)
{
    QStringList parts;
    for (const CounterKey &k : e.keys)
        parts << (k.text ? Dialect::ciEquals(k.column, QLatin1Char(':') + prefix + k.column)
                         : QStringLiteral("%1 = :%2%1").arg(k.column, prefix));
    return parts.join(QStringLiteral(" and "));
}

// The keys as the table's unique index holds them: the conflict target of a created row,
// and the order counter rows are locked in.
QString uniqueKey(const CounterEffect &e)
{
    QStringList parts;
    for (const CounterKey &k : e.keys)
        parts << (k.text ? Dialect::ciKey(k.column) : k.column);
    return parts.join(QStringLiteral(", "));
}

// Lines read by field name, each field found once.
using Lines = ServerLines;

struct Field {
    QString name;
    int at = -1;
};

Field field(const Lines &l, const QString &name) { return {name, l.indexOf(name)}; }

QVariant read(const Lines &l, int row, const Field &f) { return f.at < 0 ? QVariant() : l.rows[row].value(f.at); }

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

// The key values of a line, each named `prefix` + column.
void keyValues(const CounterEffect &e, const EffectFields &f, const Lines &l, int row, const QString &prefix, QVariantMap &v)
{
    for (int i = 0; i < e.keys.size(); ++i) {
        const CounterKey &k = e.keys[i];
        const QVariant x = read(l, row, f.keys[i]);
        v.insert(prefix + k.column, k.text ? QVariant(FieldMapping::text(x)) : (x.isNull() ? QVariant() : QVariant(x.toDouble())));
    }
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
StatementTexts prepare(const QVector<CounterEffect> &effects, const QStringList &putColumns)
{
    auto texts = std::make_shared<QVector<EffectTexts>>(effects.size());
    for (int i = 0; i < effects.size(); ++i) {
        const CounterEffect &e = effects[i];
        EffectTexts &x = (*texts)[i];
        if (!e.createMissing)
            continue;
        x.createdAsGiven = MappedColumns(e.createColumns, putColumns);
        x.createdAtZero = FieldMapping::insertSql(e.table, e.createColumns) + QStringLiteral(" on conflict do nothing");
        const QVector<FieldMap> columns = createdColumns(e);
        x.created = MappedColumns(columns, putColumns);
        for (int c = 0; c < x.created.size(); ++c) {
            x.createdNames << x.created.column(c);
            if (x.created.column(c).compare(e.column, Qt::CaseInsensitive) == 0)
                x.counterAt = c;
        }
        x.upsert = QStringLiteral(" on conflict (%1) do update set %3 = coalesce(%2.%3, 0) + excluded.%3").arg(uniqueKey(e), e.table, e.column);
    }
    return texts;
}

// The line a target's keys and created columns are read from: a new line when it puts on,
// else a stored one.
struct Source {
    const Lines *lines;
    const EffectFields *fields;
    int row;
};

// Rows a statement creates at most: a text for each number up to it, each prepared once.
constexpr int CreatedRows = 64;

// The moves of one effect's counter rows, in key order. Every row that is written is locked
// first, all of them by one statement in the order of the table's key (PostgreSQL; SQLite
// holds the whole file): the rows moved are updated by the same statement, each by its own
// amount. An effect that creates rows then inserts those its new lines name, a few dozen a
// statement, each holding what they put on; a row stored meanwhile (or already) is added to.
void moveRows(PreparedStatements &st, const CounterEffect &e, const EffectTexts &x, const QVector<Target> &targets,
              const QVector<Source> &sources, const std::function<void()> &afterEach)
{
    QStringList locked, cases;
    QVariantMap values;
    QVector<int> created;
    for (int i = 0; i < targets.size(); ++i) {
        const Target &t = targets[i];
        const Source &s = sources[i];
        const bool isPut = t.putRow >= 0;
        if (matchesNothing(e, *s.fields, *s.lines, s.row)) {
            if (!e.createMissing || !isPut)
                continue;
            // A new row at zero each time, as the unique key keeps rows without a number apart.
            MappingSources src;
            src.row = &s.lines->rows[s.row];
            st.exec(x.createdAtZero, x.createdAsGiven.row(src));
            if (afterEach)
                afterEach();
            continue;
        }
        // A created row gets what is put on by the insert below; what the stored lines took
        // is taken off here.
        const double amount = e.createMissing ? (t.takenRow >= 0 ? -e.sign * t.taken : 0.0) : e.sign * (t.put - t.taken);
        if (amount == 0 && !e.createMissing)
            continue;
        const int j = int(locked.size());   // the texts name the rows in order: few texts to prepare
        const QString prefix = QStringLiteral("k%1_").arg(j);
        keyValues(e, *s.fields, *s.lines, s.row, prefix, values);
        locked << QLatin1Char('(') + keyMatch(e, prefix) + QLatin1Char(')');
        if (amount != 0) {
            cases << QStringLiteral("when %1 then :a%2").arg(keyMatch(e, prefix)).arg(j);
            values.insert(QStringLiteral("a%1").arg(j), amount);
        }
        if (e.createMissing && isPut)
            created << i;
    }
    if (!locked.isEmpty() && (!cases.isEmpty() || !st.forUpdate().isEmpty())) {
        const QString rows = QStringLiteral("select iid from %1 where %2 order by %3%4")
                                 .arg(e.table, locked.join(QStringLiteral(" or ")), uniqueKey(e), st.forUpdate());
        if (cases.isEmpty())
            st.exec(rows, values);
        else
            st.exec(QStringLiteral("update %1 set %2 = coalesce(%2, 0) + case %3 else 0.0 end where iid in (%4)")
                        .arg(e.table, e.column, cases.join(QLatin1Char(' ')), rows),
                    values);
        if (afterEach)
            afterEach();
    }
    // The rows a document creates (its few keys) in one statement of exactly their number.
    for (int from = 0; from < created.size();) {
        const int n = int(qMin<qsizetype>(CreatedRows, created.size() - from));
        QVector<QVariantList> rows;
        for (int j = from; j < from + n; ++j) {
            const Target &t = targets[created[j]];
            const Source &s = sources[created[j]];
            MappingSources src;
            src.row = &s.lines->rows[s.row];
            QVariantList v = x.created.values(src);
            v[x.counterAt] = e.sign * t.put;
            rows << v;
        }
        st.exec(st.prepare(RowBatches::valuesInsert(e.table, x.createdNames, n) + x.upsert), RowBatches::flat(rows, 0, n));
        if (afterEach)
            afterEach();
        from += n;
    }
}

void moveLines(PreparedStatements &st, const QVector<CounterEffect> &effects, const Lines &taken, const Lines &put,
               const std::function<void()> &afterEach, StatementTexts *kept)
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
    StatementTexts made;
    if (!kept || !*kept) {
        made = prepare(effects, put.columns);
        if (kept)
            *kept = made;
    }
    const QVector<EffectTexts> &texts = made ? *made : **kept;
    // One effect's rows after another (each effect moves a table of its own, so the rows of
    // one table follow each other in key order).
    QVector<Target> run;
    QVector<Source> sources;
    auto flush = [&] {
        if (!run.isEmpty())
            moveRows(st, effects[run.first().effect], texts[run.first().effect], run, sources, afterEach);
        run.clear();
        sources.clear();
    };
    for (const auto &[order, t] : targets) {
        if (!run.isEmpty() && run.first().effect != t.effect)
            flush();
        const bool isPut = t.putRow >= 0;
        run << t;
        sources << Source{isPut ? &put : &taken, isPut ? &putFields[t.effect] : &takenFields[t.effect], isPut ? t.putRow : t.takenRow};
    }
    flush();
}
}

void move(PreparedStatements &st, const QVector<CounterEffect> &effects, const ServerLines &taken, const ServerLines &put,
          const std::function<void()> &afterEach, StatementTexts *kept)
{
    moveLines(st, effects, taken, put, afterEach, kept);
}
}
