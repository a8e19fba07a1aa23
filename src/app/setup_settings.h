#pragma once
#include <QString>
#include <QStringList>

// The setup step's part in a workstation's settings file (beside velmora-setup and the
// program), kept beside the settings object that reads and writes that file.
namespace Setup {
// Points a workstation's settings file at its business database: `server_name` := server
// and, for a PostgreSQL server, `server_user` := user and an empty `server_password` (the
// driver then reads the user's password file). Every other key is kept; the file is
// written atomically, mode 0600, and created when missing. With `keepExisting` an existing
// file is left as it is. Throws DbError when the file cannot be read or written.
struct SettingsResult {
    bool created = false;
    QStringList changes;          // "key：old → new" for each changed key; no secret value
    QString server, user;         // what the file holds afterwards
};
bool isLocalServer(const QString &server);
SettingsResult writeServerSettings(const QString &iniPath, const QString &server, const QString &user,
                                   bool keepExisting = false);
}
