#include "benchdb.h"
#include "data/dbhouse.h"
#include "data/setup.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace BenchDb {

void exec(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    q.prepare(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(q.lastError().text());
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

namespace {
// A fresh program folder (in `parent`, the temporary folder when empty) with both SQLite
// databases, open while `run` runs.
void onSqlite(const QString &parent, const char *engine, const std::function<void(const char *)> &run)
{
    QTemporaryDir dir(parent.isEmpty() ? QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX")
                                       : parent + QStringLiteral("/velmora-bench-XXXXXX"));
    if (!dir.isValid())
        throw DbError(QStringLiteral("cannot create a folder in %1").arg(parent));
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    Tdbhouse::setProgramDir(dir.path());
    Tdbhouse house;
    Setup::createLocal(Tdbhouse::localDbPath());
    Setup::createBusinessSqlite(Tdbhouse::embeddedDbPath(), QString());
    QString err;
    if (!house.openLocal(Tdbhouse::localDbPath(), &err) || !house.openBusinessSqlite(Tdbhouse::embeddedDbPath(), &err))
        throw DbError(err);
    run(engine);
}
}

int forEachEngine(const QStringList &a, int first, const std::function<void(const char *)> &run)
{
    return forEachEngine(a, first, run, nullptr);
}

int forEachEngine(const QStringList &a, int first, const std::function<void(const char *)> &run, const char *memoryEngine)
{
    try {
        // BENCH_PG_ONLY=1 with a server given: only PostgreSQL.
        if (!(qEnvironmentVariableIsSet("BENCH_PG_ONLY") && a.size() > first + 2)) {
            onSqlite(QString(), "SQLite", run);
            const QString memory = QStringLiteral("/dev/shm");
            if (memoryEngine && QStorageInfo(memory).fileSystemType() == "tmpfs")
                onSqlite(memory, memoryEngine, run);
            else if (memoryEngine)
                std::printf("%s: /dev/shm is no memory file system here\n", memoryEngine);
        }
        // The PostgreSQL run's program folder, for its local file.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("dat"));
        Tdbhouse::setProgramDir(dir.path());
        if (a.size() > first + 2) {
            Setup::PgTarget t;
            t.host = a[first];
            t.port = a[first + 1].toInt();
            t.user = a[first + 2];
            t.password = qEnvironmentVariable("VELMORA_DB_PASSWORD");
            t.database = QStringLiteral("velmora_bench_%1").arg(QCoreApplication::applicationPid());
            Setup::createPgDatabase(t);
            Setup::createLocal(Tdbhouse::localDbPath());
            {
                Tdbhouse house;
                Setup::createBusinessPg(t, QString());
                QString err;
                if (!house.openLocal(Tdbhouse::localDbPath(), &err)
                    || !house.openBusinessPg(t.host, t.port, t.database, t.user, t.password, &err))
                    throw DbError(err);
                run("PostgreSQL");
            }
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_drop"));
                db.setHostName(t.host);
                db.setPort(t.port);
                db.setUserName(t.user);
                db.setPassword(t.password);
                db.setDatabaseName(QStringLiteral("postgres"));
                if (db.open())
                    QSqlQuery(db).exec(QStringLiteral("DROP DATABASE \"%1\"").arg(t.database));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_drop"));
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
}
