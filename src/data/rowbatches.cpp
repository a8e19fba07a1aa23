#include "data/rowbatches.h"
#include "data/dbhouse.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace RowBatches {

namespace {
int g_rows = Rows;
int g_savepointRows = SavepointRows;

// The rows of the batch that starts at `from`: up to batchRows(), ending before a key it
// already holds.
int batchEnd(const QStringList &keys, int from)
{
    QSet<QString> seen;
    int end = from;
    while (end < keys.size() && end - from < g_rows && !seen.contains(keys[end]))
        seen.insert(keys[end++]);
    return end;
}
}

int batchRows() { return g_rows; }
int savepointRows() { return g_savepointRows; }

void setSizesForTests(int rows, int savepoint)
{
    g_rows = std::max(1, rows);
    g_savepointRows = std::max(1, savepoint);
}

void write(const QStringList &keys, const Writer &w, int *failedRow, const std::function<void(int)> &progress)
{
    for (int start = 0; start < keys.size();) {
        // A few batches under one savepoint: a batch that fails undoes them, and they are
        // written again one row at a time.
        Savepoint point(Tdbhouse::adoacccon);
        int from = start, end = start;
        try {
            while (end < keys.size() && end - start < g_savepointRows) {
                from = end;
                end = batchEnd(keys, from);
                w.batch(from, end - from);
                if (progress)
                    progress(end);
            }
            point.release();
        } catch (const DbError &) {
            point.rollback();
            for (int i = start; i < end; ++i) {
                try {
                    w.one(i);
                } catch (const DbError &) {
                    if (failedRow)
                        *failedRow = i;
                    throw;
                }
            }
            if (w.reread)
                w.reread();
            if (progress)
                progress(end);
        }
        start = end;
    }
}

const QString &valuesInsert(const QString &table, const QStringList &columns, int rows)
{
    static QHash<QString, QString> made;
    const QString head = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QStringLiteral(", ")));
    QString &sql = made[head + QString::number(rows)];
    if (sql.isEmpty()) {
        sql = head;
        for (int r = 0; r < rows; ++r) {
            sql += r ? QStringLiteral(", (") : QStringLiteral("(");
            for (int c = 0; c < columns.size(); ++c)
                sql += (c ? QStringLiteral(", :v") : QStringLiteral(":v")) + QString::number(r) + QLatin1Char('_') + QString::number(c);
            sql += QLatin1Char(')');
        }
    }
    return sql;
}

QVector<int> chunks(int n, int largest)
{
    QVector<int> out;
    for (; n >= largest; n -= largest)
        out << largest;
    while (n > 0) {
        int k = 1;
        while (2 * k <= n)
            k *= 2;
        out << k;
        n -= k;
    }
    return out;
}

QVariantList flat(const QVector<QVariantList> &rows, int from, int n)
{
    QVariantList v;
    if (n > 0)
        v.reserve(n * rows[from].size());
    for (int r = from; r < from + n; ++r)
        v += rows[r];
    return v;
}

QString placeholders(const QString &prefix, int n)
{
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names << prefix + QString::number(i);
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void bindList(Query &q, const QString &prefix, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bind(prefix + QString::number(i), values[i]);
}

void deleteByIid(const QString &table, QVariantList iids)
{
    constexpr int Chunk = 50;
    std::sort(iids.begin(), iids.end(), [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
    Query d(QStringLiteral("qup"), Tdbhouse::adoacccon);
    for (int from = 0; from < iids.size(); from += Chunk) {
        const QVariantList chunk = iids.mid(from, Chunk);
        d.setSql(QStringLiteral("delete from %1 where iid in %2").arg(table, placeholders(QStringLiteral(":i"), chunk.size())));
        bindList(d, QStringLiteral(":i"), chunk);
        d.exec();
    }
}

void refreshStatistics(const QStringList &tables)
{
    if (dbhouse->businessEngine() != Engine::PostgreSQL)
        return;
    // Not a statement the server prepares: run as it stands. A failure is left aside, as
    // only the lookups' speed depends on it and the server's cleaner refreshes them later.
    // A small sample is enough for a lookup by code to find the index, and reads a table of
    // many thousand rows in a few milliseconds; the server's own cleaner takes its full
    // sample once enough rows have changed again.
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon, false));
    q.exec(QStringLiteral("set default_statistics_target = 10"));
    for (const QString &table : tables)
        q.exec(QStringLiteral("analyze ") + table);
    q.exec(QStringLiteral("reset default_statistics_target"));
}
}
