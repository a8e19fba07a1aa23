#pragma once
#include <QString>
#include <QMap>
#include <memory>
#include "data/query.h"
#include "data/dialect.h"

// The data module: the business connection `adoacccon` and the local connection `bdado`.
// Whoever reads or writes owns its Query on one of them.
class Tdbhouse {
public:
    static const QString adoacccon;   // connection names
    static const QString bdado;
    static const QString localServerName;   // "(local)": the embedded business database

    Tdbhouse();
    ~Tdbhouse();
    Tdbhouse(const Tdbhouse &) = delete;
    Tdbhouse &operator=(const Tdbhouse &) = delete;

    // The folder that holds dat/, report/ ... (the program's folder unless set).
    static QString programDir();
    static void setProgramDir(const QString &dir);
    static QString localDbPath();      // <program>/dat/qvldemo.db
    static QString embeddedDbPath();   // <program>/dat/khjfdb.db

    // Opens the local file read-write; it must exist and be one of ours. Never creates it.
    bool openLocal(const QString &path, QString *error = nullptr);
    // "(local)": the embedded SQLite file; anything else: PostgreSQL at that host, port 10049.
    bool openBusiness(const QString &serverName, const QString &user, const QString &password,
                      QString *error = nullptr);
    // Opens the business connection on an explicit engine (tests and the setup tool).
    bool openBusinessSqlite(const QString &path, QString *error = nullptr);
    bool openBusinessPg(const QString &host, int port, const QString &db, const QString &user,
                        const QString &password, QString *error = nullptr);
    // Why the last opening of the embedded business file failed when the file is there but
    // damaged or not one of ours ("<file>: 不是本系统的数据库"); empty otherwise.
    QString businessDamage() const { return m_damage; }
    // Rebuilds the business connection from the settings; failure is silent.
    void Reconnect();
    void closeAll();

    bool businessOpen() const;
    Engine businessEngine() const { return m_businessEngine; }

    static bool validServerName(const QString &name);

private:
    Engine m_businessEngine = Engine::SQLite;
    QString m_damage;
};

extern Tdbhouse *dbhouse;
