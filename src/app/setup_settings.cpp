/*
 * Sets the database server in a settings file and reports what changed. It first reads the old
 * values straight from the file, to decide whether a write is needed at all, and then lets a
 * TGlobal on the same path do the writing.
 */
#include "app/setup_settings.h"
#include "app/global.h"
#include "data/dberror.h"
#include "platform/inifile.h"
#include <QFile>

namespace Setup {

bool isLocalServer(const QString &server) { return server.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0; }

SettingsResult writeServerSettings(const QString &iniPath, const QString &server, const QString &user, bool keepExisting)
{
    SettingsResult r;
    const QString section = QStringLiteral("judge");
    IniFile ini;
    const bool exists = QFile::exists(iniPath);
    if (exists) {
        // An unreadable file is never written over with defaults.
        QFile f(iniPath);
        if (!f.open(QIODevice::ReadOnly) || !ini.load(iniPath))
            throw DbError(QStringLiteral("%1 不能读取：%2").arg(iniPath, f.errorString()));
    }
    // Falls back to the same defaults as TGlobal, so a missing key compares as the program would
    // see it.
    const auto held = [&](const QString &key) { return ini.value(section, key, TGlobal::defaultValue(key)); };
    const QString oldServer = held(QStringLiteral("server_name"));
    const QString oldUser = held(QStringLiteral("server_user"));
    const bool hadPassword = !held(QStringLiteral("server_password")).isEmpty();
    r.server = oldServer;
    r.user = oldUser;
    if (exists && keepExisting)
        return r;

    const bool local = isLocalServer(server);
    if (oldServer != server)
        r.changes << QStringLiteral("server_name：%1 → %2").arg(oldServer, server);
    if (!local && oldUser != user)
        r.changes << QStringLiteral("server_user：%1 → %2").arg(oldUser, user);
    // Reports only that the password was cleared, never its text.
    if (!local && hadPassword)
        r.changes << QStringLiteral("server_password：已清空");
    // A missing file goes on to be written even when the values equal the defaults.
    if (exists && r.changes.isEmpty())
        return r;

    // Loading the same file carries the other settings over. After the save below, failed or not,
    // the destructor finds the values already tried and does not write again.
    TGlobal g(iniPath);
    g.server_name = server;
    if (!local) {
        g.server_user = user;
        g.server_password.clear();
    }
    QString err;
    if (!g.SaveSettings(&err))
        throw DbError(QStringLiteral("%1 不能写入：%2").arg(iniPath, err));
    r.created = !exists;
    r.server = g.server_name;
    // For a local server this is still the old user, since only server_name was set.
    r.user = g.server_user;
    return r;
}
}
