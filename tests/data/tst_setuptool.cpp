#include "data/setup.h"
#include "platform/inifile.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The setup tool as an installation runs it: joining a server on a workstation that was
// set up for the embedded database before, and the administrator's password that cannot
// be read. Each case runs the tool on a program folder of its own.
class TstSetupTool : public QObject {
    Q_OBJECT

    struct Run {
        int exit = -1;
        QString out, err;
    };
    static Run setup(const QStringList &args, const QByteArray &input = {}, const QString &adminPassword = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("VELMORA_ADMIN_PASSWORD");
        if (!adminPassword.isEmpty())
            env.insert("VELMORA_ADMIN_PASSWORD", adminPassword);
        p.setProcessEnvironment(env);
        if (input.isEmpty())
            p.setStandardInputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationDirPath() + "/velmora-setup", args);
        if (!input.isEmpty()) {
            p.write(input);
            p.closeWriteChannel();
        }
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        r.exit = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray digest(const QString &path)
    {
        return QCryptographicHash::hash(read(path), QCryptographicHash::Sha256);
    }
    static QString judge(const QString &ini, const QString &key)
    {
        IniFile f;
        f.load(ini);
        return f.value("judge", key);
    }

    // The settings file a first run of the embedded installation leaves, with an operator's
    // own values and keys the program does not know.
    static const QByteArray &firstRunIni()
    {
        static const QByteArray ini("[Judge]\nserver_name=(local)\nstrfd=01\ns_gsmc=华东液化气有限公司\nss_czy=007\n"
                                    "server_user=sa\nserver_password=s3cret-pw\nlocaldb_password=\nmykey=1\n[Extra]\nx=y\n");
        return ini;
    }

private slots:
    // The second-workstation command on a folder that has the settings file and the local
    // file, only the settings file, or neither: the server and its user are set, every
    // other key stays, the local file stays or is created, and the tool says what changed.
    void joiningAServer_data()
    {
        QTest::addColumn<bool>("iniBefore");
        QTest::addColumn<bool>("localBefore");
        QTest::newRow("settings and local file") << true << true;
        QTest::newRow("settings only") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void joiningAServer()
    {
        QFETCH(bool, iniBefore);
        QFETCH(bool, localBefore);
        QTemporaryDir dir;
        const QString ini = dir.filePath("velmora.ini");
        const QString local = dir.filePath("dat/qvldemo.db");
        if (iniBefore) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(firstRunIni());
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        if (localBefore)
            Setup::createLocal(local);
        const QByteArray localBytes = digest(local);

        const Run r = setup({"--dir", dir.path(), "--local-only", "--settings", "db.example.org", "--user", "velmora"});
        QVERIFY2(r.exit == 0, qPrintable(r.out + r.err));
        QCOMPARE(judge(ini, "server_name"), QString("db.example.org"));
        QCOMPARE(judge(ini, "server_user"), QString("velmora"));
        QCOMPARE(judge(ini, "server_password"), QString());
        QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(QFile::exists(local));
        QVERIFY(!QFile::exists(dir.filePath("dat/khjfdb.db")));
        if (localBefore) {
            QCOMPARE(digest(local), localBytes);
            QVERIFY2(r.out.contains("本地数据库已存在，保留"), qPrintable(r.out));
        } else {
            QVERIFY2(r.out.contains("本地数据库已创建"), qPrintable(r.out));
        }
        if (iniBefore) {
            IniFile f;
            QVERIFY(f.load(ini));
            QCOMPARE(f.value("judge", "s_gsmc"), QString("华东液化气有限公司"));
            QCOMPARE(f.value("judge", "ss_czy"), QString("007"));
            QCOMPARE(f.value("judge", "mykey"), QString("1"));
            QCOMPARE(f.value("Extra", "x"), QString("y"));
            for (const char *change : {"server_name：(local) → db.example.org", "server_user：sa → velmora", "server_password：已清空"})
                QVERIFY2(r.out.contains(QString::fromUtf8(change)), qPrintable(r.out));
        } else {
            QVERIFY2(r.out.contains("设置文件已创建"), qPrintable(r.out));
        }
        QVERIFY(!(r.out + r.err).contains("s3cret-pw"));

        // The same command again changes nothing, says so, and does not report success.
        const QByteArray iniBytes = read(ini);
        const Run again = setup({"--dir", dir.path(), "--local-only", "--settings", "db.example.org", "--user", "velmora"});
        QCOMPARE(again.exit, 2);
        QVERIFY2(again.out.contains("设置文件没有改变") && again.err.contains("没有改变任何东西"), qPrintable(again.out + again.err));
        QCOMPARE(read(ini), iniBytes);
    }

    // Commands that cannot do what they say refuse, or say what they kept, and never exit 0
    // as if they had: the settings file and the local file stay as they were.
    void refusedOrKept_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("says");
        QTest::newRow("--if-missing keeps the other server")
            << QStringList{"--local-only", "--if-missing", "--settings", "db.example.org", "--user", "velmora"} << 2
            << "没有修改（--if-missing）";
        QTest::newRow("a server without its user") << QStringList{"--local-only", "--settings", "db.example.org"} << 1
                                                   << "需要 --user";
        QTest::newRow("a business server without its user")
            << QStringList{"--server", "db.example.org", "--business-only"} << 1 << "需要 --user";
    }
    void refusedOrKept()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString ini = dir.filePath("velmora.ini");
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(firstRunIni());
        }
        Setup::createLocal(dir.filePath("dat/qvldemo.db"));
        const QByteArray localBytes = digest(dir.filePath("dat/qvldemo.db"));
        const Run r = setup(QStringList{"--dir", dir.path()} + args);
        QCOMPARE(r.exit, exit);
        QVERIFY2(r.err.contains(says), qPrintable(r.out + r.err));
        QCOMPARE(read(ini), firstRunIni());
        QCOMPARE(digest(dir.filePath("dat/qvldemo.db")), localBytes);
        QVERIFY(!QFile::exists(dir.filePath("dat/khjfdb.db")));
    }

    // Without a password it can read (none given, or one piped in rather than typed on a
    // terminal), the setup refuses before it creates anything: no local file, no business
    // file, no settings file. Given one, the same command delivers all three.
    void noAdministratorPasswordCreatesNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("none") << QByteArray() << QString() << false;
        QTest::newRow("piped") << QByteArray("1234\n1234\n") << QString() << false;
        QTest::newRow("from the environment") << QByteArray() << QString("1234") << true;
    }
    void noAdministratorPasswordCreatesNothing()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QFETCH(bool, delivered);
        QTemporaryDir dir;
        const Run r = setup({"--dir", dir.path(), "--if-missing", "--settings", "(local)"}, input, password);
        const QStringList files{"dat/qvldemo.db", "dat/khjfdb.db", "velmora.ini"};
        for (const QString &f : files)
            QCOMPARE(QFile::exists(dir.filePath(f)), delivered);
        if (delivered) {
            QVERIFY2(r.exit == 0, qPrintable(r.out + r.err));
            QVERIFY(!(r.out + r.err).contains(password));
        } else {
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.err.contains("没有管理员口令") && r.err.contains("VELMORA_ADMIN_PASSWORD"), qPrintable(r.err));
            QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        }
    }
};

QTEST_GUILESS_MAIN(TstSetupTool)
#include "tst_setuptool.moc"
