#include "testdb.h"
#include "data/setup.h"
#include "data/dberror.h"
#include "data/passwordhash.h"
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

bool TestDb::onPostgres() { return !qEnvironmentVariable("VELMORA_TEST_PG").isEmpty(); }

TestDb::PgParams TestDb::pgParams()
{
    const QStringList p = qEnvironmentVariable("VELMORA_TEST_PG").split(QLatin1Char('|'));
    PgParams r;
    r.host = p.value(0);
    r.port = p.value(1).toInt();
    r.user = p.value(2);
    return r;
}

// The administrator's password in its stored form, hashed once per password and process.
// A process that makes test databases hashes at the least cost (its operators' passwords
// too): the program's cost is deliberately slow, and every test builds its own database.
static QString storedAdminPassword(const QString &password)
{
    PasswordHash::useLeastCostForTests();
    static QHash<QString, QString> done;
    if (password.isEmpty())
        return password;
    auto it = done.find(password);
    if (it == done.end())
        it = done.insert(password, PasswordHash::hash(password));
    return *it;
}

// A test's SQLite files are thrown away with it: their commits skip the flush to the disk,
// which a test making thousands of them would otherwise wait for (the tests of the files'
// own safety open them themselves). The test command's PostgreSQL server runs with fsync off.
static void notDurable(const QString &connection)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(QStringLiteral("pragma synchronous = off")))
        qFatal("%s: %s", qPrintable(connection), qPrintable(q.lastError().text()));
}

// Runs `sql` on the server's maintenance database through a connection of its own; false with
// the server's text in `error` when it fails.
static bool onServer(const QString &sql, QString *error = nullptr)
{
    const TestDb::PgParams pp = TestDb::pgParams();
    const QString name = QStringLiteral("vt_server_%1").arg(QRandomGenerator::global()->generate());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pp.host);
        db.setPort(pp.port);
        db.setUserName(pp.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A test's PostgreSQL business database is a copy of one this process installs once for each
// administrator password: installing the schema is most of what a test database costs. The
// templates are dropped when the application ends.
static QHash<QString, QString> &pgTemplates()
{
    static QHash<QString, QString> t;   // stored administrator password -> template database
    return t;
}

static void dropPgTemplates()
{
    for (const QString &name : std::as_const(pgTemplates()))
        onServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    pgTemplates().clear();
}

static void createPgCopy(Setup::PgTarget t, const QString &storedAdmin)
{
    const QString copy = t.database;
    auto it = pgTemplates().constFind(storedAdmin);
    if (it == pgTemplates().constEnd()) {
        t.database = QStringLiteral("vt_%1_t%2").arg(QCoreApplication::applicationPid()).arg(pgTemplates().size());
        Setup::createPgDatabase(t);
        Setup::createBusinessPg(t, storedAdmin);
        if (pgTemplates().isEmpty())
            qAddPostRoutine(dropPgTemplates);
        it = pgTemplates().insert(storedAdmin, t.database);
    }
    // The server ends the installing session a moment after it was closed; until then the
    // template counts as in use.
    QString error;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (onServer(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY").arg(copy, *it), &error))
            return;
        if (!error.contains(QLatin1String("being accessed by other users")))
            break;
        QThread::msleep(10);
    }
    qFatal("test database %s from %s: %s", qPrintable(copy), qPrintable(*it), qPrintable(error));
}

TestDb::TestDb(const QString &adminPassword)
{
    const QString storedAdmin = storedAdminPassword(adminPassword);
    if (!m_dir.isValid())
        qFatal("no temporary folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("dat"));
    Tdbhouse::setProgramDir(m_dir.path());
    m_house = std::make_unique<Tdbhouse>();
    dbhouse = m_house.get();
    try {
        Setup::createLocal(Tdbhouse::localDbPath());
        QString err;
        if (!m_house->openLocal(Tdbhouse::localDbPath(), &err))
            qFatal("local: %s", qPrintable(err));
        notDurable(Tdbhouse::bdado);
        if (onPostgres()) {
            const PgParams pp = pgParams();
            Setup::PgTarget t;
            t.host = pp.host;
            t.port = pp.port;
            t.user = pp.user;
            t.database = QStringLiteral("vt_%1_%2").arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate() % 100000000);
            m_pgDb = t.database;
            createPgCopy(t, storedAdmin);
            if (!m_house->openBusinessPg(t.host, t.port, t.database, t.user, QString(), &err))
                qFatal("pg: %s", qPrintable(err));
        } else {
            m_businessPath = Tdbhouse::embeddedDbPath();
            Setup::createBusinessSqlite(m_businessPath, storedAdmin);
            if (!m_house->openBusinessSqlite(m_businessPath, &err))
                qFatal("sqlite: %s", qPrintable(err));
            notDurable(Tdbhouse::adoacccon);
        }
    } catch (const DbError &e) {
        qFatal("test database: %s", qPrintable(e.text()));
    }
}

TestDb::~TestDb()
{
    m_house.reset();
    if (!m_pgDb.isEmpty())
        onServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(m_pgDb));
}

Engine TestDb::engine() const { return onPostgres() ? Engine::PostgreSQL : Engine::SQLite; }

static QVariant runScalar(const QString &conn, const QString &sql, const QVariantMap &params, bool wantValue)
{
    QSqlQuery q(QSqlDatabase::database(conn, false));
    // A statement without parameters runs unprepared: PostgreSQL prepares no DDL (drop table ...).
    const bool ok = params.isEmpty() ? q.exec(sql) : [&] {
        if (!q.prepare(sql))
            return false;
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        return q.exec();
    }();
    if (!ok)
        throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    if (wantValue && q.next())
        return q.value(0);
    return QVariant();
}

QVariant TestDb::scalar(const QString &sql, const QVariantMap &params) { return runScalar(Tdbhouse::adoacccon, sql, params, true); }
QVariant TestDb::localScalar(const QString &sql, const QVariantMap &params) { return runScalar(Tdbhouse::bdado, sql, params, true); }
void TestDb::exec(const QString &sql, const QVariantMap &params) { runScalar(Tdbhouse::adoacccon, sql, params, false); }
void TestDb::localExec(const QString &sql, const QVariantMap &params) { runScalar(Tdbhouse::bdado, sql, params, false); }

QStringList TestDb::workerArgs() const
{
    if (!onPostgres())
        return {QStringLiteral("sqlite"), m_businessPath, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    const PgParams pp = pgParams();
    return {QStringLiteral("pg"), pp.host, QString::number(pp.port), pp.user, m_pgDb};
}

bool TestDb::openWorker(Tdbhouse &house, const QStringList &a, QString *error)
{
    if (a.value(0) == QLatin1String("sqlite")) {
        if (!house.openBusinessSqlite(a.value(1), error))
            return false;
        notDurable(Tdbhouse::adoacccon);
        return true;
    }
    return house.openBusinessPg(a.value(1), a.value(2).toInt(), a.value(4), a.value(3), QString(), error);
}

void TestDb::otherExec(const QString &sql)
{
    const QString name = QStringLiteral("other-%1").arg(QRandomGenerator::global()->generate64());
    {
        QSqlDatabase db;
        if (onPostgres()) {
            const PgParams p = pgParams();
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(p.host);
            db.setPort(p.port);
            db.setUserName(p.user);
            db.setDatabaseName(m_pgDb);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_businessPath);
        }
        if (!db.open())
            qFatal("second connection: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}
