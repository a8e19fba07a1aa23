#include "data/setup.h"
#include "data/dberror.h"
#include "data/passwordhash.h"
#include "data/menutable.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Setup {
namespace {
void run(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text());
}

// The business groups that hold at least one grantable item, in menu order.
QVector<MenuTopDef> grantableGroups()
{
    QVector<MenuTopDef> out;
    const QVector<MenuItemDef> items = MenuTable::grantable();
    for (const MenuTopDef &t : MenuTable::tops()) {
        if (!t.business)
            continue;
        for (const MenuItemDef &i : items)
            if (i.top == t.name) {
                out << t;
                break;
            }
    }
    return out;
}
}

// Delivers the function groups (fcd) and sub-functions (scd), taken from the main menu's own
// table, and, given a password, the administrator "admin" (its stored form) with a grant for
// every group and item. One transaction. A password already in its stored form is kept as
// it is.
void deliverAdministrator(const QString &connection, const QString &adminPassword)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.transaction())
        throw DbError(db.lastError().text());
    try {
        const QVector<MenuTopDef> groups = grantableGroups();
        const QVector<MenuItemDef> items = MenuTable::grantable();
        for (const MenuTopDef &t : groups)
            run(db, QStringLiteral("insert into fcd (ownerename, ownercname) values (?, ?)"), {t.name, t.caption});
        for (const MenuItemDef &i : items)
            run(db, QStringLiteral("insert into scd (ownerename, funcename, funccname) values (?, ?, ?)"),
                {i.top, i.name, i.caption});
        if (!adminPassword.isEmpty()) {
            run(db, QStringLiteral("insert into userk (dm, loginuser, pd, userid, yfjejx) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("admin"), QStringLiteral("管理员"), PasswordHash::isHashed(adminPassword) ? adminPassword : PasswordHash::hash(adminPassword),
                 QStringLiteral("01"), 1});
            const QString grant = QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) values (?, ?, ?)");
            for (const MenuTopDef &t : groups)
                run(db, grant, {QStringLiteral("admin"), t.name, t.caption});
            for (const MenuItemDef &i : items)
                run(db, grant, {QStringLiteral("admin"), i.name, i.caption});
        }
        if (!db.commit())
            throw DbError::fromSql(db.lastError(), db.driver());
    } catch (...) {
        db.rollback();
        throw;
    }
}
}
