#pragma once
#include "data/dbhouse.h"
#include "data/setup.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <functional>

// Runs `body` on a throwaway PostgreSQL business database (created, opened in a fresh data
// module, then dropped); the password comes from VELMORA_DB_PASSWORD. `withLocal` also opens
// the local file of the program's folder.
inline void withPgBusiness(const QString &host, int port, const QString &user, bool withLocal,
                           const std::function<void()> &body)
{
    Setup::PgTarget t;
    t.host = host;
    t.port = port;
    t.user = user;
    t.password = qEnvironmentVariable("VELMORA_DB_PASSWORD");
    t.database = QStringLiteral("velmora_bench_%1").arg(QCoreApplication::applicationPid());
    Setup::createPgDatabase(t);
    {
        Tdbhouse house;
        Setup::createBusinessPg(t, QString());
        QString err;
        if ((withLocal && !house.openLocal(Tdbhouse::localDbPath(), &err))
            || !house.openBusinessPg(t.host, t.port, t.database, t.user, t.password, &err))
            throw DbError(err);
        body();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_drop"));
    db.setHostName(t.host);
    db.setPort(t.port);
    db.setUserName(t.user);
    db.setPassword(t.password);
    db.setDatabaseName(QStringLiteral("postgres"));
    if (db.open())
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE \"%1\"").arg(t.database));
}
