// velmora-setup: delivers the business database and the local file of a workstation.
//
//   velmora-setup [--dir DIR] [--server (local)|HOST] [--port N] [--database NAME]
//                 [--user U] [--create-database] [--local-only] [--business-only] [--replace]
//                 [--admin-password-file FILE]
//
// The administrator's first password is asked on the terminal, or read from the file
// named by --admin-password-file, or from the environment variable VELMORA_ADMIN_PASSWORD.
// The PostgreSQL password comes from VELMORA_DB_PASSWORD (or libpq's password file).
#include "data/setup.h"
#include "data/dberror.h"
#include "app/global.h"
#include "platform/safefile.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

static QString readSecretFromTerminal(const QString &prompt)
{
    if (!isatty(STDIN_FILENO))
        return QString();
    QTextStream out(stderr);
    out << prompt;
    out.flush();
    termios oldt{};
    tcgetattr(STDIN_FILENO, &oldt);
    termios newt = oldt;
    newt.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &newt);
    char buf[256] = {0};
    const bool ok = fgets(buf, sizeof buf, stdin) != nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &oldt);
    out << "\n";
    out.flush();
    if (!ok)
        return QString();
    return QString::fromUtf8(buf).trimmed();
}

static bool validAdminPassword(const QString &p)
{
    if (p.isEmpty() || p.size() > 7)
        return false;
    for (QChar c : p)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

static QString checkedAdminPassword(const QString &p)
{
    if (!validAdminPassword(p))
        throw DbError(QStringLiteral("管理员口令必须是 1-7 位数字"));
    return p;
}

static QString adminPassword(const QString &file)
{
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("%1: %2").arg(file, f.errorString()));
        return checkedAdminPassword(QString::fromUtf8(f.readLine()).trimmed());
    }
    const QString env = qEnvironmentVariable("VELMORA_ADMIN_PASSWORD");
    if (!env.isEmpty())
        return checkedAdminPassword(env.trimmed());
    for (int i = 0; i < 3; ++i) {
        const QString a = readSecretFromTerminal(QStringLiteral("管理员 admin 的初始口令 (1-7 位数字): "));
        if (a.isEmpty() && !isatty(STDIN_FILENO))
            break;
        const QString b = readSecretFromTerminal(QStringLiteral("再输入一次: "));
        if (a == b && validAdminPassword(a))
            return a;
        QTextStream(stderr) << "口令必须是 1-7 位数字，两次输入必须相同。\n";
    }
    throw DbError(QStringLiteral("没有管理员口令: 请在终端输入，或用 --admin-password-file / VELMORA_ADMIN_PASSWORD 提供"));
}

int main(int argc, char **argv)
{
    SafeFile::reportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Velmora 数据库安装"));
    p.addHelpOption();
    p.addOption({QStringLiteral("dir"), QStringLiteral("Program folder (holds dat/)."), QStringLiteral("dir"), app.applicationDirPath()});
    p.addOption({QStringLiteral("server"), QStringLiteral("(local) or a PostgreSQL host."), QStringLiteral("server"), QStringLiteral("(local)")});
    p.addOption({QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("10049")});
    p.addOption({QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"), QStringLiteral("khjfdb")});
    p.addOption({QStringLiteral("user"), QStringLiteral("PostgreSQL user."), QStringLiteral("user"), QStringLiteral("server_user")});
    p.addOption({QStringLiteral("create-database"), QStringLiteral("Create the PostgreSQL database first.")});
    p.addOption({QStringLiteral("local-only"), QStringLiteral("Only the local file.")});
    p.addOption({QStringLiteral("business-only"), QStringLiteral("Only the business database.")});
    p.addOption({QStringLiteral("if-missing"), QStringLiteral("Skip a SQLite file that already exists.")});
    p.addOption({QStringLiteral("replace"), QStringLiteral("Replace existing SQLite files.")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("Also write velmora.ini with this server name (and, for a server, the --user) when it is missing."), QStringLiteral("server")});
    p.addOption({QStringLiteral("admin-password-file"), QStringLiteral("File whose first line is the administrator's password."), QStringLiteral("file")});
    p.process(app);

    const QDir dir(p.value(QStringLiteral("dir")));
    const bool replace = p.isSet(QStringLiteral("replace"));
    const bool ifMissing = p.isSet(QStringLiteral("if-missing"));
    QTextStream out(stdout);
    try {
        if (!p.isSet(QStringLiteral("business-only"))) {
            const QString local = dir.filePath(QStringLiteral("dat/qvldemo.db"));
            if (ifMissing && QFile::exists(local)) {
                out << "local database present: " << local << "\n";
            } else {
                Setup::createLocal(local, replace);
                out << "local database created: " << local << "\n";
            }
        }
        if (!p.isSet(QStringLiteral("local-only"))) {
            const QString server = p.value(QStringLiteral("server"));
            if (server.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0) {
                const QString path = dir.filePath(QStringLiteral("dat/khjfdb.db"));
                if (ifMissing && QFile::exists(path)) {
                    out << "business database present: " << path << "\n";
                } else {
                    Setup::createBusinessSqlite(path, adminPassword(p.value(QStringLiteral("admin-password-file"))), replace);
                    out << "business database created: " << path << "\n";
                }
            } else {
                Setup::PgTarget t;
                t.host = server;
                t.port = p.value(QStringLiteral("port")).toInt();
                t.database = p.value(QStringLiteral("database"));
                t.user = p.value(QStringLiteral("user"));
                t.password = qEnvironmentVariable("VELMORA_DB_PASSWORD");
                const QString admin = adminPassword(p.value(QStringLiteral("admin-password-file")));
                if (p.isSet(QStringLiteral("create-database")))
                    Setup::createPgDatabase(t);
                Setup::createBusinessPg(t, admin);
                out << "business database created: " << server << "/" << t.database << "\n";
            }
        }
        if (p.isSet(QStringLiteral("settings"))) {
            const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
            if (!QFile::exists(ini)) {
                TGlobal g(ini);
                g.server_name = p.value(QStringLiteral("settings"));
                // A server workstation connects as the database user it was set up with; the
                // password stays empty, so the driver takes it from the user's ~/.pgpass.
                if (g.server_name.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) != 0) {
                    g.server_user = p.value(QStringLiteral("user"));
                    g.server_password.clear();
                }
                QString err;
                if (!g.SaveSettings(&err))
                    throw DbError(err);
                out << "settings written: " << ini << "\n";
            }
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "velmora-setup: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
