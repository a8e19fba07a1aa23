#include "data/storedcodes.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/query.h"

namespace StoredCodes {
namespace {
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

bool onPostgres(const Query &q) { return q.database().driverName() == QLatin1String("QPSQL"); }

// Rows of the code, locked in `mode` on PostgreSQL; a row replaced while we waited for its
// lock is no longer the one waited for: look again while a plain read still finds one.
bool lockRows(Kind kind, const QString &code, const QString &mode)
{
    const Names &n = names(kind);
    const QString where = Dialect::ciEquals(n.column, QStringLiteral(":code"));
    Query q(QString(), Tdbhouse::adoacccon);
    const bool pg = onPostgres(q);
    for (int attempt = 0; attempt < 100; ++attempt) {
        q.setSql(QStringLiteral("select iid from %1 where %2%3").arg(n.table, where, pg ? QLatin1Char(' ') + mode : QString()));
        q.bind(QStringLiteral(":code"), code);
        q.open();
        if (!q.isEmpty())
            return true;
        if (!pg)
            return false;
        q.setSql(QStringLiteral("select count(*) from %1 where %2").arg(n.table, where));
        q.bind(QStringLiteral(":code"), code);
        q.open();
        if (q.value(0, 0).toInt() == 0)
            return false;
    }
    throw DbError(QStringLiteral("%1%2正被其他工作站反复修改，本次操作没有保存任何数据，请稍后再做一次。").arg(names(kind).what, code),
                  DbError::Kind::Conflict);
}
}

bool hold(Kind kind, const QString &code)
{
    return !code.trimmed().isEmpty() && lockRows(kind, code, QStringLiteral("for share"));
}

QString fieldName(Kind kind) { return names(kind).field; }
QString recordName(Kind kind) { return names(kind).what; }

void require(Kind kind, const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    if (!hold(kind, code)) {
        const Names &n = names(kind);
        throw DbError(QStringLiteral("%1“%2”没有登记（或已被其他工作站删除），请重新选择%3！本次没有保存任何数据。")
                          .arg(n.field, code, n.what));
    }
}

void lockForDelete(Kind kind, const QString &code) { lockRows(kind, code, QStringLiteral("for update")); }
}
