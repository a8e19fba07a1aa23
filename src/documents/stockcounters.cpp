#include "documents/stockcounters.h"
#include "documents/fieldmapping.h"
#include "documents/statements.h"
#include "data/dialect.h"
#include <QHash>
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
}

int move(Statements &st, const CounterEffect &e, const QVariantMap &row, double amount)
{
    QVariantMap v = keyValues(e, row);
    v.insert(QStringLiteral("amount"), amount);
    return st.exec(QStringLiteral("update %1 set %2 = coalesce(%2, 0) + :amount where %3").arg(e.table, e.column, whereKeys(e)), v);
}

bool createIfMissing(Statements &st, const CounterEffect &e, const QVariantMap &row)
{
    const QVariant n = st.scalar(QStringLiteral("select count(*) from %1 where %2").arg(e.table, whereKeys(e)), keyValues(e, row));
    if (n.toInt() > 0)
        return false;
    MappingSources src;
    src.row = &row;
    // A second workstation creating the same row at the same moment: the unique key keeps one.
    return st.exec(FieldMapping::insertSql(e.table, e.createColumns) + QStringLiteral(" on conflict do nothing"),
                   FieldMapping::row(e.createColumns, src)) > 0;
}

void lockRows(Statements &st, const QVector<CounterEffect> &effects, const QVector<const QVector<QVariantMap> *> &rowSets)
{
    const QString lock = st.forUpdate();
    if (lock.isEmpty())
        return;
    struct Target {
        QString table, keyColumns, key;
        const CounterEffect *effect;
        const QVariantMap *row;
    };
    std::map<std::tuple<QString, QString, QString>, Target> targets;   // ordered by table, key columns, key
    for (const CounterEffect &e : effects) {
        QStringList cols;
        for (const CounterKey &k : e.keys)
            cols << k.column.toLower();
        const QString keyColumns = cols.join(QLatin1Char(','));
        for (const QVector<QVariantMap> *rows : rowSets)
            for (const QVariantMap &r : *rows) {
                const QString k = groupKey(e, r);
                targets.emplace(std::make_tuple(e.table.toLower(), keyColumns, k), Target{e.table, keyColumns, k, &e, &r});
            }
    }
    for (const auto &[order, t] : targets)
        st.select(QStringLiteral("select 1 from %1 where %2%3").arg(t.table, whereKeys(*t.effect), lock), keyValues(*t.effect, *t.row));
}

void apply(Statements &st, const CounterEffect &e, const QVector<QVariantMap> &rows, int direction)
{
    struct Group { int first; double quantity; };
    QVector<Group> groups;
    QHash<QString, int> index;
    for (int i = 0; i < rows.size(); ++i) {
        const QString k = groupKey(e, rows[i]);
        const double q = rows[i].value(e.quantity).toDouble();
        auto it = index.find(k);
        if (it == index.end()) {
            index.insert(k, groups.size());
            groups.append({i, q});
        } else {
            groups[*it].quantity += q;
        }
    }
    for (const Group &g : groups) {
        if (direction > 0 && e.createMissing)
            createIfMissing(st, e, rows[g.first]);
        if (g.quantity != 0)
            move(st, e, rows[g.first], e.sign * direction * g.quantity);
    }
}
}
