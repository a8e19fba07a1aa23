#pragma once
#include <QString>
#include <QStringList>
#include "data/schema.h"

// Delivery of the two databases: creates every table and the delivered rows.
// Used by the velmora-setup tool and by the tests; the program itself never creates tables.
namespace Setup {
struct PgTarget {
    QString host;       // host name, address or a Unix socket folder
    int port = 10049;
    QString database = QStringLiteral("khjfdb");
    QString user = QStringLiteral("server_user");
    QString password;   // empty: libpq's password file or trust
};

// A new SQLite business file (refuses an existing file unless `replace`).
void createBusinessSqlite(const QString &path, const QString &adminPassword, bool replace = false);
// Creates the tables in an existing, empty PostgreSQL database.
void createBusinessPg(const PgTarget &target, const QString &adminPassword);
// An existing business database brought up to the schema files' indexes: those it lacks
// are created and those the files replace are dropped; its rows are kept.
Schema::IndexChanges addMissingIndexesSqlite(const QString &path);
Schema::IndexChanges addMissingIndexesPg(const PgTarget &target);
// Whether the PostgreSQL database already holds the business tables.
bool businessPgInstalled(const PgTarget &target);
// Creates the database itself through the maintenance database "postgres".
void createPgDatabase(const PgTarget &target);
// A new local file (refuses an existing file unless `replace`).
void createLocal(const QString &path, bool replace = false);

// Installs the schema on an open connection and delivers the function groups, the
// sub-functions and the administrator with his grants (the password in its stored form).
// An empty password delivers no administrator (tests that add their own operators); one
// already in its stored form (PasswordHash) is delivered as it is.
void installBusiness(const QString &connection, const QString &adminPassword);
}
