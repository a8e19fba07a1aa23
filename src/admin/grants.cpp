/*
 * Reads and changes the rows of yhqxb that tie an operator's code to the names of menu groups and
 * functions. The list functions go through one read helper that turns two chosen columns into
 * Items. Each change first asks refusal() and returns its text if there is one, then works on the
 * trimmed code. The granting functions and revokeAll() hold their writes in a Transaction that
 * takes effect at commit(). In yhqxb the column loginuser holds the operator's code, while in
 * userk the same column name holds his display name.
 */
#include "admin/grants.h"
#include "data/dbhouse.h"

QStringList ReadGrants(const QString &operatorCode)
{
    Query q(QStringLiteral("pub"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select * from yhqxb where ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":tjq1")));
    q.bind(QStringLiteral(":tjq1"), operatorCode);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("funcename")).trimmed();
    q.close();
    return out;
}

namespace Grants {

namespace {
// Runs one select and maps two of its columns to Items, in the order the database returns the
// rows. An empty `param` means the statement has no placeholder, so nothing is bound and `value`
// is ignored.
QVector<Item> read(const QString &sql, const QString &param, const QString &value,
                   const QString &nameField, const QString &captionField)
{
    Query q(QStringLiteral("cx"), Tdbhouse::adoacccon);
    q.setSql(sql);
    if (!param.isEmpty())
        q.bind(param, value);
    q.open();
    QVector<Item> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.str(nameField), q.str(captionField)});
    return out;
}

// Adds a row without looking for an earlier one, so the caller must clear duplicates first: put()
// deletes the one row, grantAll() deletes all rows of the operator.
void insert(const QString &code, const Item &item)
{
    Query q(QStringLiteral("pub"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:t0,:t1,:t2)"));
    q.bind(QStringLiteral(":t0"), code);
    q.bind(QStringLiteral(":t1"), item.name);
    q.bind(QStringLiteral(":t2"), item.caption);
    q.exec();
}

// One grant row: the operator's earlier row for the item goes first, so each item is held once.
void put(const QString &code, const Item &item)
{
    Query q(QStringLiteral("pub"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("delete from yhqxb where ") + Dialect::ciEquals(QStringLiteral("funcename"), QStringLiteral(":fdde"))
             + QStringLiteral(" and ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":user")));
    q.bind(QStringLiteral(":fdde"), item.name);
    q.bind(QStringLiteral(":user"), code);
    q.exec();
    insert(code, item);
}

// Returns the message that stops a change, or an empty text to go on. A blank code is refused for
// every change, a protected code only when `revoking` is set, so the administrator can still be
// given new functions.
QString refusal(const QString &code, bool revoking)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("代号不能为空！");
    if (revoking && isProtected(code))
        return QStringLiteral("超级用户不能修改!");
    return {};
}

void deleteAll(const QString &code)
{
    Query q(QStringLiteral("pub"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("delete from yhqxb where ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":swqdqq")));
    q.bind(QStringLiteral(":swqdqq"), code);
    q.exec();
}
}

bool isProtected(const QString &code)
{
    const QString c = code.trimmed();
    return c == QLatin1String("admin") || c == QLatin1String("ADMIN");
}

QVector<OperatorEntry> operators()
{
    QVector<OperatorEntry> out;
    // The code column dm is read as the Item's name and loginuser as its caption, so below i.name
    // is the operator's code and i.caption his name.
    for (const Item &i : read(QStringLiteral("select loginuser,dm from userk"), {}, {}, QStringLiteral("dm"),
                              QStringLiteral("loginuser")))
        out.append({i.name, i.caption});
    return out;
}

QVector<Item> groups()
{
    return read(QStringLiteral("select * from fcd "), {}, {}, QStringLiteral("ownerename"), QStringLiteral("ownercname"));
}

QVector<Item> functions(const QString &group)
{
    return read(QStringLiteral("select * from scd where ownerename=:g"), QStringLiteral(":g"), group,
                QStringLiteral("funcename"), QStringLiteral("funccname"));
}

QVector<Item> granted(const QString &code)
{
    return read(QStringLiteral("select * from yhqxb where ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":tj")), QStringLiteral(":tj"), code.trimmed(),
                QStringLiteral("funcename"), QStringLiteral("funccname"));
}

QString grantGroup(const QString &code, const Item &group)
{
    if (QString r = refusal(code, false); !r.isEmpty())
        return r;
    const QString c = code.trimmed();
    // The sub-functions are read before the transaction starts, so it spans only the writes. A
    // group without sub-functions still gets its own row.
    const QVector<Item> subs = functions(group.name);
    Transaction t(Tdbhouse::adoacccon);
    put(c, group);
    for (const Item &f : subs)
        put(c, f);
    t.commit();
    return {};
}

QString grantFunction(const QString &code, const Item &group, const Item &function)
{
    if (QString r = refusal(code, false); !r.isEmpty())
        return r;
    const QString c = code.trimmed();
    Transaction t(Tdbhouse::adoacccon);
    put(c, group);
    put(c, function);
    t.commit();
    return {};
}

QString grantAll(const QString &code)
{
    if (QString r = refusal(code, false); !r.isEmpty())
        return r;
    const QString c = code.trimmed();
    // Both lists are read before anything is deleted, so a read that throws leaves the operator's
    // present grants as they were.
    const QVector<Item> all = groups();
    QVector<Item> subs = read(QStringLiteral("select * from scd "), {}, {}, QStringLiteral("funcename"),
                              QStringLiteral("funccname"));
    Transaction t(Tdbhouse::adoacccon);
    // With the old rows gone, plain inserts are enough and put()'s delete for each item is not
    // needed.
    deleteAll(c);
    for (const Item &g : all)
        insert(c, g);
    for (const Item &f : subs)
        insert(c, f);
    t.commit();
    return {};
}

QString revoke(const QString &code, const QString &functionName)
{
    if (QString r = refusal(code, true); !r.isEmpty())
        return r;
    Query q(QStringLiteral("pub"), Tdbhouse::adoacccon);
    // Only the row with this name goes. The group's row stays, even when this was the last
    // sub-function granted from it.
    q.setSql(QStringLiteral("delete from yhqxb where ") + Dialect::ciEquals(QStringLiteral("loginuser"), QStringLiteral(":u"))
             + QStringLiteral(" and ") + Dialect::ciEquals(QStringLiteral("funcename"), QStringLiteral(":f")));
    q.bind(QStringLiteral(":u"), code.trimmed());
    q.bind(QStringLiteral(":f"), functionName);
    q.exec();
    return {};
}

QString revokeAll(const QString &code)
{
    if (QString r = refusal(code, true); !r.isEmpty())
        return r;
    Transaction t(Tdbhouse::adoacccon);
    deleteAll(code.trimmed());
    t.commit();
    return {};
}
}
