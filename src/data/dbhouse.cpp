/*
 * Opens and closes the program's two named Qt connections, business and local, and lets one
 * through only after checking that the database belongs to the program. A business opening goes by
 * server name to the embedded SQLite file or to PostgreSQL; both ways first drop the connection of
 * that name, then open it, then look for the marker row and the expected schema. A refused
 * database is closed again, so businessOpen() tells the outcome even where no error text was asked
 * for. Engine and damage text describe the last business opening tried.
 */
#include "data/dbhouse.h"
#include "data/settings.h"
#include "data/schema.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

Tdbhouse *dbhouse = nullptr;

const QString Tdbhouse::adoacccon = QStringLiteral("adoacccon");
const QString Tdbhouse::bdado = QStringLiteral("bdado");
const QString Tdbhouse::localServerName = QStringLiteral("(local)");

namespace {
QString g_programDir;

// Reads only the first row of vm_dbinfo. A database without that table fails the select and counts
// as foreign, not as an error of its own.
bool isOurs(const QString &connection, const QString &kind)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(QStringLiteral("select kind from vm_dbinfo")))
        return false;
    return q.next() && q.value(0).toString() == kind;
}
}

Tdbhouse::Tdbhouse()
{
    // The first instance becomes the global one; a later one leaves it alone, and the destructor
    // clears the pointer only for the instance it points to.
    if (!dbhouse)
        dbhouse = this;
}

Tdbhouse::~Tdbhouse()
{
    // Connections are closed before their names are removed from Qt's list, which is shared by the
    // whole program and not owned by this object.
    closeAll();
    QSqlDatabase::removeDatabase(adoacccon);
    QSqlDatabase::removeDatabase(bdado);
    if (dbhouse == this)
        dbhouse = nullptr;
}

QString Tdbhouse::programDir()
{
    // Until a folder is set, the path comes from QCoreApplication, so the application object must
    // exist by then.
    if (!g_programDir.isEmpty())
        return g_programDir;
    return QCoreApplication::applicationDirPath();
}

void Tdbhouse::setProgramDir(const QString &dir) { g_programDir = dir; }
QString Tdbhouse::localDbPath() { return QDir(programDir()).filePath(QStringLiteral("dat/qvldemo.db")); }
QString Tdbhouse::embeddedDbPath() { return QDir(programDir()).filePath(QStringLiteral("dat/khjfdb.db")); }

// A database of ours holds the marker row of its kind and every table and column the
// program uses; anything else is refused as damaged or foreign. False with the reason.
static bool checkOurs(const QString &connection, const QString &kind, Engine engine, const QString &name, QString *error)
{
    const Schema::Kind k = kind == QLatin1String("local") ? Schema::Kind::Local : Schema::Kind::Business;
    QString why;
    if (!isOurs(connection, kind)) {
        why = QStringLiteral("%1: 不是本系统的数据库").arg(name);
    } else {
        const QStringList lacking = Schema::missing(connection, k, engine);
        if (!lacking.isEmpty()) {
            // At most five names are shown: with seven missing, the first five and " ..."; with
            // exactly five, no dots.
            const QString shown = lacking.mid(0, 5).join(QStringLiteral(", ")) + (lacking.size() > 5 ? QStringLiteral(" ...") : QString());
            why = QStringLiteral("%1: 不是本系统的数据库或已经损坏（缺少 %2）").arg(name, shown);
        }
    }
    if (why.isEmpty())
        return true;
    // Closed but still registered under its name; the next opening removes it.
    QSqlDatabase::database(connection, false).close();
    if (error)
        *error = why;
    return false;
}

static bool openSqlite(const QString &connection, const QString &path, const QString &kind, QString *error, bool *damaged)
{
    if (damaged)
        *damaged = false;
    // Dropped before the path is checked, so a failed opening never leaves the earlier database in
    // use under this name.
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    const QFileInfo fi(path);
    // SQLite would create a missing file on opening, so existence is tested first. This failure
    // leaves `damaged` false: only a file that is there can be damaged.
    if (!fi.exists() || !fi.isFile() || !fi.isReadable() || !fi.isWritable()) {
        if (error)
            *error = QStringLiteral("%1: 文件不存在或不能读写").arg(path);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Waits up to 10000 ms for another's lock before a statement fails as busy. Options take
    // effect on opening, so they are set before it.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, db.lastError().text());
        if (damaged)
            *damaged = true;
        return false;
    }
    // Sorts and temporary results stay in memory: a list sorted on a column without an index
    // does not fail for want of room in the temporary folder (or under a file-size limit).
    QSqlQuery(db).exec(QStringLiteral("pragma temp_store = memory"));
    if (!checkOurs(connection, kind, Engine::SQLite, path, error)) {
        if (damaged)
            *damaged = true;
        return false;
    }
    return true;
}

bool Tdbhouse::openLocal(const QString &path, QString *error)
{
    return openSqlite(bdado, path, QStringLiteral("local"), error, nullptr);
}

bool Tdbhouse::openBusinessSqlite(const QString &path, QString *error)
{
    m_businessEngine = Engine::SQLite;
    m_damage.clear();
    bool damaged = false;
    QString why;
    // The text goes into a local first, because the damage must be kept even when the caller
    // passes no `error`. On success the caller's text is emptied.
    const bool ok = openSqlite(adoacccon, path, QStringLiteral("business"), &why, &damaged);
    if (damaged)
        m_damage = why;
    if (error)
        *error = why;
    return ok;
}

bool Tdbhouse::openBusinessPg(const QString &host, int port, const QString &dbName, const QString &user,
                             const QString &password, QString *error)
{
    if (QSqlDatabase::contains(adoacccon)) {
        QSqlDatabase::database(adoacccon, false).close();
        QSqlDatabase::removeDatabase(adoacccon);
    }
    // Set before the connection is tried, so after a failure businessEngine() names the engine
    // that was attempted. The damage text stays empty for a server, whatever goes wrong.
    m_businessEngine = Engine::PostgreSQL;
    m_damage.clear();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), adoacccon);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(dbName);
    db.setUserName(user);
    if (!password.isEmpty())
        db.setPassword(password);
    // libpq counts this in seconds; without it an unreachable host could hold the caller much
    // longer.
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return checkOurs(adoacccon, QStringLiteral("business"), Engine::PostgreSQL, dbName, error);
}

bool Tdbhouse::validServerName(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.size() > 253)
        return false;
    // Addresses are tried first, since an IPv6 one such as "::1" has colons that the host pattern
    // refuses.
    QHostAddress addr;
    if (addr.setAddress(n))
        return true;
    // Labels of 1 to 63 letters, digits or hyphens, joined by dots, none starting or ending with a
    // hyphen: "db-1.lan" passes, "-db" and "a..b" do not.
    static const QRegularExpression host(
        QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return host.match(n).hasMatch();
}

bool Tdbhouse::openBusiness(const QString &serverName, const QString &user, const QString &password, QString *error)
{
    const QString server = serverName.trimmed();
    // Compared before validation, because the parentheses of "(local)" would fail the host name
    // check.
    if (server.compare(localServerName, Qt::CaseInsensitive) == 0)
        return openBusinessSqlite(embeddedDbPath(), error);
    if (!validServerName(server)) {
        if (error)
            *error = QStringLiteral("服务器名称不正确: %1").arg(server);
        return false;
    }
    return openBusinessPg(server, 10049, QStringLiteral("khjfdb"), user, password, error);
}

void Tdbhouse::Reconnect()
{
    // Without loaded settings there is nothing to connect with, and the present connection is left
    // as it is.
    if (!Global)
        return;
    openBusiness(Global->server_name, Global->server_user, Global->server_password, nullptr);
}

void Tdbhouse::closeAll()
{
    for (const QString &c : {adoacccon, bdado})
        if (QSqlDatabase::contains(c))
            QSqlDatabase::database(c, false).close();
}

bool Tdbhouse::businessOpen() const
{
    // Asks for the connection with open = false, so that the question itself does not open it.
    return QSqlDatabase::contains(adoacccon) && QSqlDatabase::database(adoacccon, false).isOpen();
}
