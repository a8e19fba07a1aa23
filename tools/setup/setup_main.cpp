// velmora-setup: delivers the business database and the local file of a workstation and
// points its settings file at the business database.
//
//   velmora-setup [--dir DIR] [--server (local)|HOST] [--port N] [--database NAME]
//                 [--user U] [--create-database] [--local-only] [--business-only]
//                 [--if-missing] [--replace] [--settings (local)|HOST] [--admin-password-file FILE]
//
// A database file that exists is kept (replaced only with --replace); an existing business
// database (file or server) gets the indexes of the schema files it lacks, its rows
// untouched. --settings writes
// the server (and, for a server, --user) into velmora.ini, keeping its other keys; with
// --if-missing an existing velmora.ini is kept. Each step says what it did. Exit status:
// 0 done, 1 an error (nothing further done), 2 nothing changed (all was there already,
// or --if-missing kept a settings file that names another server or user).
//
// The administrator's first password is asked on the terminal, or read from the file
// named by --admin-password-file, or from the environment variable VELMORA_ADMIN_PASSWORD;
// it is read before anything is created. The PostgreSQL password comes from
// VELMORA_DB_PASSWORD or libpq's password file (~/.pgpass).
#include "data/setup.h"
#include "data/dberror.h"
#include "app/global.h"
#include "app/setup_settings.h"
#include "platform/safefile.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <functional>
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
    throw DbError(QStringLiteral("没有管理员口令：请在终端输入，或用 --admin-password-file 文件 / 环境变量 VELMORA_ADMIN_PASSWORD 提供；什么都没有创建"));
}

namespace {
enum Exit { Done = 0, Failed = 1, Unchanged = 2 };

// A SQLite file of the installation: created when missing, kept when present, replaced
// only when asked; says which. True when the file was written.
bool deliverFile(QTextStream &out, const QString &what, const QString &path, bool replace,
                 const std::function<void(const QString &, bool)> &create)
{
    const bool present = QFile::exists(path);
    if (present && !replace) {
        out << what << "已存在，保留：" << path << "\n";
        return false;
    }
    create(path, replace);
    out << what << (present ? "已替换：" : "已创建：") << path << "\n";
    return true;
}
}

int main(int argc, char **argv)
{
    SafeFile::reportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Velmora 数据库安装：创建缺少的数据库文件，并把 velmora.ini 指向业务数据库。\n"
                                               "退出码：0 完成；1 出错；2 没有改变任何东西。"));
    p.addHelpOption();
    p.addOption({QStringLiteral("dir"), QStringLiteral("Program folder (holds dat/ and velmora.ini)."), QStringLiteral("dir"), app.applicationDirPath()});
    p.addOption({QStringLiteral("server"), QStringLiteral("(local) or a PostgreSQL host (needs --user)."), QStringLiteral("server"), QStringLiteral("(local)")});
    p.addOption({QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("10049")});
    p.addOption({QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"), QStringLiteral("khjfdb")});
    p.addOption({QStringLiteral("user"), QStringLiteral("PostgreSQL user (for --server HOST and --settings HOST)."), QStringLiteral("user")});
    p.addOption({QStringLiteral("create-database"), QStringLiteral("Create the PostgreSQL database first.")});
    p.addOption({QStringLiteral("local-only"), QStringLiteral("Only the local file.")});
    p.addOption({QStringLiteral("business-only"), QStringLiteral("Only the business database.")});
    p.addOption({QStringLiteral("if-missing"), QStringLiteral("Deliver only what is missing: keep an existing velmora.ini too; nothing to do is no failure.")});
    p.addOption({QStringLiteral("replace"), QStringLiteral("Replace existing SQLite files.")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("Point velmora.ini at this server: (local), or a host with the --user (empty password: ~/.pgpass). Other keys are kept."), QStringLiteral("server")});
    p.addOption({QStringLiteral("admin-password-file"), QStringLiteral("File whose first line is the administrator's password."), QStringLiteral("file")});
    p.process(app);

    const QDir dir(p.value(QStringLiteral("dir")));
    const bool replace = p.isSet(QStringLiteral("replace"));
    const bool ifMissing = p.isSet(QStringLiteral("if-missing"));
    const bool wantLocal = !p.isSet(QStringLiteral("business-only"));
    const bool wantBusiness = !p.isSet(QStringLiteral("local-only"));
    const QString server = p.value(QStringLiteral("server"));
    const QString user = p.value(QStringLiteral("user"));
    const QString businessFile = dir.filePath(QStringLiteral("dat/khjfdb.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        // Everything that can refuse the command is settled before anything is created.
        if (!wantLocal && !wantBusiness)
            throw DbError(QStringLiteral("--local-only 和 --business-only 不能同时使用"));
        if (wantBusiness && !Setup::isLocalServer(server) && user.isEmpty())
            throw DbError(QStringLiteral("--server %1 需要 --user 数据库用户").arg(server));
        if (p.isSet(QStringLiteral("settings")) && !Setup::isLocalServer(p.value(QStringLiteral("settings"))) && user.isEmpty())
            throw DbError(QStringLiteral("--settings %1 需要 --user 数据库用户").arg(p.value(QStringLiteral("settings"))));
        const bool newBusinessFile = wantBusiness && Setup::isLocalServer(server) && (replace || !QFile::exists(businessFile));
        QString admin;
        if (wantBusiness && (newBusinessFile || !Setup::isLocalServer(server)))
            admin = adminPassword(p.value(QStringLiteral("admin-password-file")));

        bool changed = false;
        // An existing business database gets the indexes it lacks; its rows stay.
        const auto reportIndexes = [&](const Schema::IndexChanges &indexes) {
            if (!indexes.added.isEmpty())
                out << "业务数据库已添加缺少的索引（数据不变）：" << indexes.added.join(QStringLiteral("、")) << "\n";
            if (!indexes.dropped.isEmpty())
                out << "业务数据库已删除被取代的旧索引（数据不变）：" << indexes.dropped.join(QStringLiteral("、")) << "\n";
            changed = changed || !indexes.isEmpty();
        };
        if (wantBusiness && Setup::isLocalServer(server)) {
            const bool written = deliverFile(out, QStringLiteral("业务数据库"), businessFile, replace,
                                             [&](const QString &path, bool r) { Setup::createBusinessSqlite(path, admin, r); });
            changed |= written;
            if (!written)
                reportIndexes(Setup::addMissingIndexesSqlite(businessFile));
        } else if (wantBusiness) {
            Setup::PgTarget t;
            t.host = server;
            t.port = p.value(QStringLiteral("port")).toInt();
            t.database = p.value(QStringLiteral("database"));
            t.user = user;
            t.password = qEnvironmentVariable("VELMORA_DB_PASSWORD");
            if (p.isSet(QStringLiteral("create-database")))
                Setup::createPgDatabase(t);
            if (Setup::businessPgInstalled(t)) {
                out << "业务数据库已存在，保留：" << server << "/" << t.database << "\n";
                reportIndexes(Setup::addMissingIndexesPg(t));
            } else {
                Setup::createBusinessPg(t, admin);
                out << "业务数据库已创建：" << server << "/" << t.database << "（用户 " << user << "）\n";
                changed = true;
            }
        }
        if (wantLocal)
            changed |= deliverFile(out, QStringLiteral("本地数据库"), dir.filePath(QStringLiteral("dat/qvldemo.db")), replace,
                                   [](const QString &path, bool r) { Setup::createLocal(path, r); });
        bool settingsKept = false;
        if (p.isSet(QStringLiteral("settings"))) {
            const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
            const QString wanted = p.value(QStringLiteral("settings"));
            const Setup::SettingsResult r = Setup::writeServerSettings(ini, wanted, user, ifMissing);
            const bool local = Setup::isLocalServer(wanted);
            const bool holds = r.server == wanted && (local || r.user == user);
            if (r.created) {
                out << "设置文件已创建：" << ini << "（server_name = " << r.server;
                if (!local)
                    out << "，server_user = " << r.user << "，server_password 为空：口令取自 ~/.pgpass";
                out << "）\n";
                changed = true;
            } else if (!r.changes.isEmpty()) {
                out << "设置文件已修改：" << ini << "（其他设置不变）\n";
                for (const QString &c : r.changes)
                    out << "  " << c << "\n";
                changed = true;
            } else if (holds) {
                out << "设置文件没有改变：" << ini << " 已经是 server_name = " << r.server
                    << (local ? QString() : QStringLiteral("，server_user = ") + r.user) << "\n";
            } else {
                // --if-missing kept a file that names another server or user.
                out.flush();
                err << "设置文件已存在，没有修改（--if-missing）：" << ini << " 仍是 server_name = " << r.server
                    << "，server_user = " << r.user << "；要改为 " << wanted << " 请去掉 --if-missing\n";
                settingsKept = true;
            }
        }
        out.flush();
        if (settingsKept)
            return Unchanged;
        if (!changed && !ifMissing) {
            err << "没有改变任何东西。\n";
            return Unchanged;
        }
    } catch (const DbError &e) {
        out.flush();
        err << "velmora-setup: " << e.text() << "\n";
        return Failed;
    }
    return Done;
}
