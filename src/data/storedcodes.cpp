#include "data/storedcodes.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include <QHash>
#include <algorithm>
#include <memory>

namespace StoredCodes {
namespace {
int g_keyChunk = KeyChunk;   // codes a statement names

struct Names {
    QString table, column, field, what;
};

const Names &names(Kind kind)
{
    static const Names customer{QStringLiteral("q_khhzb"), QStringLiteral("khbh"), QStringLiteral("客户编号"), QStringLiteral("客户")};
    static const Names supplier{QStringLiteral("q_gyshzb"), QStringLiteral("gysbh"), QStringLiteral("供货商编号"), QStringLiteral("供货商")};
    static const Names gas{QStringLiteral("s_spmcb"), QStringLiteral("spbh"), QStringLiteral("气体编号"), QStringLiteral("气体")};
    return kind == Kind::Customer ? customer : kind == Kind::Supplier ? supplier : gas;
}

// The statement that reads and locks the rows of `count` codes with `columns`: its text made once.
const QString &lockText(Kind kind, int count, const QStringList &columns, const QString &mode, bool pg)
{
    static QHash<QString, QString> made;
    const Names &n = names(kind);
    QString &sql = made[QStringLiteral("%1|%2|%3|%4").arg(int(kind)).arg(count).arg(columns.join(QLatin1Char(',')), pg ? mode : QString())];
    if (sql.isEmpty()) {
        QStringList keys, matches;
        for (int i = 0; i < count; ++i) {
            const QString p = QStringLiteral(":c%1").arg(i);
            keys << Dialect::ciKey(p);
            matches << QStringLiteral("case when %1 = %2 then 1 else 0 end as m%3").arg(Dialect::ciKey(n.column), Dialect::ciKey(p)).arg(i);
        }
        const QString in = QStringLiteral("%1 in (%2)").arg(Dialect::ciKey(n.column), keys.join(QStringLiteral(", ")));
        QStringList read{QStringLiteral("iid")};
        read << columns << matches;
        sql = QStringLiteral("select %1 from %2 where %3%4").arg(read.join(QStringLiteral(", ")), n.table, in, pg ? QLatin1Char(' ') + mode : QString());
    }
    return sql;
}

// The stored rows of the codes, locked in `mode` on PostgreSQL, in the order of `codes`
// (empty maps for codes not stored). All are looked up by one statement that tells for each
// row which codes it matches, as the database compares them. A row replaced while we waited
// for its lock is no longer the one waited for: look again while a plain read still finds a
// code missing from what was locked.
QVector<QVariantMap> lockRows(PreparedStatements &st, Kind kind, const QStringList &codes, const QStringList &columns,
                              const QString &mode, QVector<bool> &found)
{
    const Names &n = names(kind);
    const bool pg = st.onPostgres();
    PreparedStatement &lock = st.prepare(lockText(kind, int(codes.size()), columns, mode, pg));
    // iid, the columns, then whether the row matches each code
    const int firstMatch = 1 + int(columns.size());
    const QVariantList values(codes.begin(), codes.end());
    QVector<QVariantMap> out;
    const bool steady = LockUntilSteady(100, [&] {
        out.fill(QVariantMap(), codes.size());
        found.fill(false, codes.size());
        const Rows locked = st.select(lock, values);
        for (const QVariantList &v : locked.values()) {
            QVariantMap row;
            for (int i = 0; i < codes.size(); ++i)
                if (v.value(firstMatch + i).toInt() == 1) {
                    if (row.isEmpty()) {
                        row.insert(QStringLiteral("iid"), v.value(0));
                        for (int c = 0; c < columns.size(); ++c)
                            row.insert(columns[c].toLower(), v.value(1 + c));
                    }
                    out[i] = row;
                    found[i] = true;
                }
        }
        if (!pg || !found.contains(false))
            return true;
        QStringList missing;
        for (int i = 0; i < codes.size(); ++i)
            if (!found[i])
                missing << codes[i];
        QStringList missingKeys;
        for (int i = 0; i < missing.size(); ++i)
            missingKeys << Dialect::ciKey(QStringLiteral(":c%1").arg(i));
        const QVariant stored = st.select(st.prepare(QStringLiteral("select count(*) as n from %1 where %2 in (%3)")
                                                         .arg(n.table, Dialect::ciKey(n.column), missingKeys.join(QStringLiteral(", ")))),
                                          QVariantList(missing.begin(), missing.end()))
                                    .value(0)
                                    .value(QStringLiteral("n"));
        return stored.toInt() == 0;
    });
    if (steady)
        return out;
    throw DbError(QStringLiteral("%1%2正被其他工作站反复修改，本次操作没有保存任何数据，请稍后再做一次。").arg(n.what, codes.join(QLatin1Char(','))),
                  DbError::Kind::Conflict);
}

// The statements of the transaction open on the business connection, else of this action.
template <typename F>
auto onBusiness(F &&work)
{
    if (Transaction::active(Tdbhouse::adoacccon))
        return work(PreparedStatements::ofTransaction(Tdbhouse::adoacccon));
    PreparedStatements own(Tdbhouse::adoacccon);
    return work(own);
}
}

QVector<QVariantMap> requireAll(PreparedStatements &st, Kind kind, const QStringList &codes, const QStringList &columns)
{
    QStringList distinct = codes;
    distinct.removeDuplicates();
    QVector<bool> found;
    const QVector<QVariantMap> rows = lockRows(st, kind, distinct, columns, QStringLiteral("for share"), found);
    QVector<QVariantMap> out;
    out.reserve(codes.size());
    for (const QString &code : codes) {
        const int at = int(distinct.indexOf(code));
        if (!found[at] && !code.trimmed().isEmpty()) {
            const Names &n = names(kind);
            throw DbError(QStringLiteral("%1“%2”没有登记（或已被其他工作站删除），请重新选择%3！本次没有保存任何数据。")
                              .arg(n.field, code, n.what));
        }
        out << rows[at];
    }
    return out;
}

bool hold(Kind kind, const QString &code)
{
    if (code.trimmed().isEmpty())
        return false;
    return onBusiness([&](PreparedStatements &st) {
        QVector<bool> found;
        lockRows(st, kind, {code}, {}, QStringLiteral("for share"), found);
        return found.value(0);
    });
}

int keyChunk() { return g_keyChunk; }
void setKeyChunkForTests(int codes) { g_keyChunk = std::max(1, codes); }

namespace {

// "select lower(rtrim(:c0)) as k0, ...": each of `count` codes' key as the database makes it.
const QString &keyText(int count)
{
    static QHash<int, QString> made;
    QString &sql = made[count];
    if (sql.isEmpty()) {
        QStringList named;
        for (int i = 0; i < count; ++i)
            named << Dialect::ciKey(QStringLiteral(":c%1").arg(i)) + QStringLiteral(" as k%1").arg(i);
        sql = QStringLiteral("select ") + named.join(QStringLiteral(", "));
    }
    return sql;
}

// The stored keys among `count` keys bound as they are (":c0", ...) with their codes as
// stored, read and (PostgreSQL) locked by the index's expression.
const QString &heldText(Kind kind, int count, bool pg)
{
    static QHash<QString, QString> made;
    QString &sql = made[QStringLiteral("%1|%2|%3").arg(int(kind)).arg(count).arg(pg)];
    if (sql.isEmpty()) {
        const Names &n = names(kind);
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys << QStringLiteral(":c%1").arg(i);
        sql = QStringLiteral("select %1 as k, %2 as code from %3 where %1 in (%4)%5")
                  .arg(Dialect::ciKey(n.column), n.column, n.table, keys.join(QStringLiteral(", ")),
                       pg ? QStringLiteral(" for share") : QString());
    }
    return sql;
}

// Each code's key as the database compares codes: worked out here where its letters are
// ASCII (both engines fold those alike), by the database for the others, each once.
QStringList keysOf(PreparedStatements &st, const QStringList &codes)
{
    QStringList keys;
    keys.reserve(codes.size());
    QHash<QString, QVector<int>> other;   // text beyond ASCII -> its places
    QStringList others;
    for (int i = 0; i < codes.size(); ++i) {
        const bool ascii = Dialect::isAscii(codes[i]);
        keys << (ascii ? Dialect::asciiCiKey(codes[i]) : QString());
        if (ascii)
            continue;
        QVector<int> &at = other[codes[i]];
        if (at.isEmpty())
            others << codes[i];
        at << i;
    }
    for (int from = 0; from < others.size(); from += g_keyChunk) {
        const int count = std::min<int>(g_keyChunk, int(others.size()) - from);
        const Rows::Row r = st.select(st.prepare(keyText(count)), QVariantList(others.begin() + from, others.begin() + from + count)).first();
        if (r.isValid())
            for (int i = 0; i < count; ++i)
                for (const int at : std::as_const(other[others[from + i]]))
                    keys[at] = r.value(i).toString();
    }
    return keys;
}
}

QStringList keys(const QStringList &codes)
{
    return onBusiness([&](PreparedStatements &st) { return keysOf(st, codes); });
}

QStringList holdAll(Kind kind, const QStringList &codes)
{
    QStringList held;
    for (qsizetype i = 0; i < codes.size(); ++i)
        held << QString();
    onBusiness([&](PreparedStatements &st) {
        const bool pg = st.onPostgres();
        const QStringList keys = keysOf(st, codes);
        for (int from = 0; from < codes.size(); from += g_keyChunk) {
            const int count = std::min<int>(g_keyChunk, int(codes.size()) - from);
            const QVariantList values(keys.begin() + from, keys.begin() + from + count);
            PreparedStatement &lock = st.prepare(heldText(kind, count, pg));
            // A row replaced while the lock was awaited is found by the next statement; a code
            // still missing after a few looks is not stored (an import names many such codes).
            LockUntilSteady(3, [&] {
                QHash<QString, QString> stored;   // key -> code as stored
                const Rows rows = st.select(lock, values);
                for (const QVariantList &v : rows.values())
                    stored.insert(v.value(0).toString(), v.value(1).toString());
                bool missing = false;
                for (int i = from; i < from + count; ++i) {
                    held[i] = codes[i].trimmed().isEmpty() ? QString() : stored.value(keys[i]);
                    missing = missing || held[i].isEmpty();
                }
                return !pg || !missing;
            });
        }
        return 0;
    });
    return held;
}

QString fieldName(Kind kind) { return names(kind).field; }

void require(Kind kind, const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    onBusiness([&](PreparedStatements &st) { return requireAll(st, kind, {code}); });
}

void lockForDelete(Kind kind, const QString &code)
{
    onBusiness([&](PreparedStatements &st) {
        QVector<bool> found;
        return lockRows(st, kind, {code}, {}, QStringLiteral("for update"), found);
    });
}
}
