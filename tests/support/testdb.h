#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include "data/dbhouse.h"

// A fresh business database and local file for one test, opened as `adoacccon` and
// `bdado` of a data module. The business database is SQLite, or PostgreSQL when the
// test command exports VELMORA_TEST_PG ("host|port|user": a throwaway server).
// Every test using it is run on both engines by the test command.
class TestDb {
public:
    // `adminPassword` empty: no administrator row is delivered.
    explicit TestDb(const QString &adminPassword = QStringLiteral("1234"));
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    static bool onPostgres();
    Engine engine() const;
    Tdbhouse &house() { return *m_house; }
    QString dir() const { return m_dir.path(); }     // stands for the program's folder
    QString businessPath() const { return m_businessPath; }   // SQLite only
    QString pgDatabase() const { return m_pgDb; }

    // Runs a statement on the business / local connection and returns the first value.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    QVariant localScalar(const QString &sql, const QVariantMap &params = {});
    void exec(const QString &sql, const QVariantMap &params = {});
    void localExec(const QString &sql, const QVariantMap &params = {});
    // Runs a statement on a connection of its own to the business database, as another
    // workstation would (committed at once).
    void otherExec(const QString &sql);

    // Another workstation in a child process: the five arguments that name this business
    // database, and their opening on the child's data module.
    QStringList workerArgs() const;
    static bool openWorker(Tdbhouse &house, const QStringList &args, QString *error);

    // Parameters of the throwaway PostgreSQL server.
    struct PgParams { QString host; int port = 5432; QString user; };
    static PgParams pgParams();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Tdbhouse> m_house;
    QString m_businessPath;
    QString m_pgDb;
};
