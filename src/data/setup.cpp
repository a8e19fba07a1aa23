/*
 * Builds new business and local databases and updates the indexes of existing ones over
 * short-lived Qt connections. Apart from installBusiness, which works on a connection its caller
 * opened, each public operation opens one under a random name, passes that name to the Schema
 * functions and lets ScopedConnection drop it on return or throw. For a new SQLite file,
 * prepareFile runs before the open, and a failed install deletes the file again. On PostgreSQL,
 * createPgDatabase must come before createBusinessPg when the database does not exist yet.
 */
#include "data/setup.h"
#include "data/dberror.h"
#include "data/schema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Setup {

namespace {
// Random because addDatabase replaces a connection that already has the same name.
QString tempConnection() { return QStringLiteral("setup_") + QUuid::createUuid().toString(QUuid::Id128); }

struct ScopedConnection {
    QString name;
    ~ScopedConnection()
    {
        {
            // The inner block destroys this handle before removeDatabase, which requires that no
            // handle to the connection remains.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

void prepareFile(const QString &path, bool replace)
{
    QFileInfo fi(path);
    if (fi.exists()) {
        if (!replace)
            throw DbError(QStringLiteral("%1 已经存在").arg(path));
        if (!QFile::remove(path))
            throw DbError(QStringLiteral("%1 不能删除").arg(path));
    }
    // The folder and the database files are for the program's user alone: they hold the
    // operators' password hashes and the business data.
    const QString folder = fi.absolutePath();
    // Recorded before mkpath, since afterwards the folder exists either way.
    const bool created = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("%1 不能创建").arg(folder));
    // An existing folder with any name other than "dat" keeps its permissions.
    if (created || QFileInfo(folder).fileName() == QLatin1String("dat"))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    // O_EXCL makes this fail if the path reappeared after the check above; SQLite later opens the
    // empty file as a new database.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(QStringLiteral("%1 不能创建：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, 0600);
    ::close(fd);
}

// Callers may ignore the returned handle: the connection stays open in Qt's registry under its
// name.
QSqlDatabase openSqliteFile(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
        throw DbError(db.lastError().text());
    return db;
}

QSqlDatabase openPg(const QString &name, const PgTarget &t, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(t.host);
    db.setPort(t.port);
    db.setDatabaseName(database);
    db.setUserName(t.user);
    if (!t.password.isEmpty())
        db.setPassword(t.password);
    if (!db.open())
        throw DbError(db.lastError().text());
    return db;
}
}

void deliverAdministrator(const QString &connection, const QString &adminPassword);

void installBusiness(const QString &connection, const QString &adminPassword)
{
    // Tables come first because the administrator's rows go into them, in a second transaction.
    // Any driver but QPSQL counts as SQLite.
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const Engine engine = db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
    Schema::install(connection, Schema::Kind::Business, engine);
    deliverAdministrator(connection, adminPassword);
}

void createBusinessSqlite(const QString &path, const QString &adminPassword, bool replace)
{
    prepareFile(path, replace);
    ScopedConnection c{tempConnection()};
    openSqliteFile(c.name, path);
    try {
        installBusiness(c.name, adminPassword);
    } catch (...) {
        // Closed first so that the file is no longer in use when it is removed.
        QSqlDatabase::database(c.name, false).close();
        QFile::remove(path);
        throw;
    }
}

void createPgDatabase(const PgTarget &target)
{
    // One leading character plus up to 62 more gives 63, PostgreSQL's default identifier limit.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!ident.match(target.database).hasMatch())
        throw DbError(QStringLiteral("数据库名称不正确: %1").arg(target.database));
    // Declared before db and q, so both are destroyed before the connection is removed.
    ScopedConnection c{tempConnection()};
    QSqlDatabase db = openPg(c.name, target, QStringLiteral("postgres"));
    QSqlQuery q(db);
    // The name is checked against a plain identifier pattern above; CREATE DATABASE takes no parameters.
    if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(target.database)))
        throw DbError(q.lastError().text());
}

void createBusinessPg(const PgTarget &target, const QString &adminPassword)
{
    ScopedConnection c{tempConnection()};
    openPg(c.name, target, target.database);
    installBusiness(c.name, adminPassword);
}

Schema::IndexChanges addMissingIndexesSqlite(const QString &path)
{
    // Checked first because opening a missing path would make SQLite create an empty database.
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 不存在").arg(path));
    ScopedConnection c{tempConnection()};
    openSqliteFile(c.name, path);
    return Schema::addMissingIndexes(c.name, Schema::Kind::Business, Engine::SQLite);
}

Schema::IndexChanges addMissingIndexesPg(const PgTarget &target)
{
    ScopedConnection c{tempConnection()};
    openPg(c.name, target, target.database);
    return Schema::addMissingIndexes(c.name, Schema::Kind::Business, Engine::PostgreSQL);
}

bool businessPgInstalled(const PgTarget &target)
{
    ScopedConnection c{tempConnection()};
    openPg(c.name, target, target.database);
    // One table stands for the whole schema, which is installed in a single transaction. A failed
    // connection throws instead of returning false.
    return Schema::describe(c.name, Engine::PostgreSQL).contains(QStringLiteral("q_xsmxb"));
}

void createLocal(const QString &path, bool replace)
{
    prepareFile(path, replace);
    ScopedConnection c{tempConnection()};
    openSqliteFile(c.name, path);
    try {
        Schema::install(c.name, Schema::Kind::Local, Engine::SQLite);
    } catch (...) {
        QSqlDatabase::database(c.name, false).close();
        QFile::remove(path);
        throw;
    }
}

}
