/*
 * Checks the settings object and the setup tool against real files in a temporary folder. A
 * TGlobal loads its ini file when built and may write it again when destroyed, so the tests put it
 * in an inner block and look at the file after the block has ended. The same key rows are checked
 * in memory, in the saved text and through a second object. Failed writes are provoked with a
 * missing folder or a file-size limit, and the setup tool runs as a child process whose exit code,
 * messages and files are examined.
 */
#include "app/global.h"
#include "platform/inifile.h"
#include "filesizelimit.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <QTemporaryDir>
#include <QTest>

class TstSettings : public QObject {
    Q_OBJECT
private:
    // Replaces whatever the file held, byte for byte, with no line-end translation. A failed
    // QVERIFY leaves this helper only; the calling test is marked failed but runs on.
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing or unreadable file gives an empty array, the same as an empty file.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");         // empty: no file at all
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file: default server") << QByteArray() << "server_name" << "127.0.0.1";
        QTest::newRow("no file: lines per page") << QByteArray() << "ss_dyhs" << "6";
        QTest::newRow("no file: print after save") << QByteArray() << "str_savedy" << "是";
        QTest::newRow("no file: db login") << QByteArray() << "server_user" << "sa";
        QTest::newRow("no file: no db password") << QByteArray() << "server_password" << "";
        // This file and the next row's are the same: one asks for the key that is there, the other
        // for one that is not, so a default must fill single gaps and not just a missing file.
        QTest::newRow("partial: given key") << QByteArray("[Judge]\nserver_name=(local)\n") << "server_name" << "(local)";
        QTest::newRow("partial: missing key default") << QByteArray("[Judge]\nserver_name=(local)\n") << "ss_czy" << "admin";
        QTest::newRow("lower-case section") << QByteArray("[judge]\nss_czy=007\n") << "ss_czy" << "007";
        // The expected "8" has no carriage return: the line end must be stripped whole, or the
        // value would be kept as "8\r".
        QTest::newRow("odd case section and CRLF") << QByteArray("[JUDGE]\r\nss_dyhs=8\r\n") << "ss_dyhs" << "8";
        QTest::newRow("odd value kept as text") << QByteArray("[Judge]\nss_dyhs=abc\n") << "ss_dyhs" << "abc";
        // Only the first equals sign divides key from value.
        QTest::newRow("value with equals sign") << QByteArray("[Judge]\nstrdxgg=a=b\n") << "strdxgg" << "a=b";
        QTest::newRow("chinese value") << QByteArray("[Judge]\ns_gsmc=华东液化气有限公司\n") << "s_gsmc" << "华东液化气有限公司";
        QTest::newRow("key in another section ignored") << QByteArray("[Other]\nss_czy=x\n") << "ss_czy" << "admin";
    }
    void roundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The folder is declared before the settings objects and so is removed after them; their
        // destructors still find it.
        const QString path = dir.filePath("velmora.ini");
        if (!file.isEmpty())
            write(path, file);
        {
            // Nothing is loaded by hand: the constructor alone must have read the file or set the
            // defaults.
            TGlobal g(path);
            QCOMPARE(g.value(key), expected);
        }   // the destructor writes the file
        const QByteArray saved = read(path);
        // The spelling is exact, so the rows with [judge] and [JUDGE] also prove that the heading
        // is rewritten as [Judge] with a plain newline.
        QVERIFY(saved.contains("[Judge]\n"));
        // every key, in the table's order
        int last = saved.indexOf("[Judge]\n");
        for (const QString &k : TGlobal::keys()) {
            // The newline in front ties the match to the start of a line, so a key that ends
            // another key's name is not taken for it. With the heading at 0, the first key is
            // found at 7, the heading's own newline; a missing key gives -1 and fails the next
            // check.
            const int at = saved.indexOf("\n" + k.toUtf8() + "=", last);
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
        TGlobal again(path);
        QCOMPARE(again.value(key), expected);
        // The settings include the database password, so neither the group nor others may read the
        // file.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void unknownKeysAndSectionsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("velmora.ini");
        write(path, "[judge]\nmykey=1\nss_czy=01\n[Extra]\nx=y\n");
        {
            TGlobal g(path);
            g.ss_czy = QStringLiteral("02");
            QVERIFY(g.SaveSettings());
        }
        // Read with the plain ini reader, which shows what stands in the file without the defaults
        // TGlobal would fill in.
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.value("Judge", "mykey"), QString("1"));
        QCOMPARE(ini.value("Judge", "ss_czy"), QString("02"));
        QCOMPARE(ini.value("Extra", "x"), QString("y"));
        QCOMPARE(ini.sections().first().name, QString("Judge"));
    }

    // Whatever a value holds, the file keeps one key per line: no value adds a section or
    // a key, and the value reads back on its one line.
    void valuesCannotBreakTheirLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("newline") << "x\n[judge]\nserver_name=evil";
        QTest::newRow("carriage return") << "x\r[judge]\rserver_name=evil";
        QTest::newRow("crlf") << "x\r\nserver_name=evil";
        // The NUL is added as a QChar because a C string literal would end at it.
        QTest::newRow("vertical tab and nul") << QString("x\v") + QChar(0) + "server_name=evil";
        QTest::newRow("unicode line separator") << QString("x") + QChar(0x2028) + "server_name=evil";
    }
    void valuesCannotBreakTheirLine()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("velmora.ini");
        {
            TGlobal g(path);
            // A known server name, so that a server_name line smuggled in through the other value
            // would show when the file is read back.
            g.server_name = "(local)";
            g.ss_czy = value;
            QVERIFY(g.SaveSettings());
        }
        const QByteArray text = read(path);
        int sections = 0, evil = 0;
        for (const QByteArray &l : text.split('\n')) {
            sections += l.startsWith('[');
            evil += l.startsWith("server_name=evil");
        }
        QCOMPARE(sections, 1);
        QCOMPARE(evil, 0);
        // A single raw newline left in the value, as in the crlf row, would make 31 instead of 30.
        QCOMPARE(text.count('\n'), 28 + 2);   // the section line, 28 keys, the blank line
        QVERIFY(!text.contains('\r'));
        TGlobal g(path);
        QCOMPARE(g.server_name, QString("(local)"));
        // Start and end must both survive: the value may not be cut at the break. What replaces
        // the break is left open.
        QVERIFY(g.ss_czy.startsWith("x"));
        QVERIFY(g.ss_czy.endsWith("server_name=evil"));
    }

    // A write that fails part-way (the disk full) leaves the old file and says why.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("velmora.ini");
        TGlobal g(path);
        g.server_name = "old-server";
        QVERIFY(g.SaveSettings());
        const QByteArray before = read(path);
        g.server_name = "new-server";
        // Even at one byte a character this adds some 2000 bytes, far more than the 10 spare ones
        // allowed below.
        g.s_gsmc = QString(2000, QChar(0x6c14));
        QString err;
        {
            // Room for the old text and 10 bytes more, so the write begins and then fails. The
            // block keeps the limit to this one save.
            FileSizeLimit limit(before.size() + 10);
            QVERIFY(!g.SaveSettings(&err));
        }
        // Going over a size limit is reported as EFBIG, not the ENOSPC of a disk that is really
        // full; the user gets the same sentence about space, with the system's reason in brackets.
        QCOMPARE(err, QString("磁盘空间不足，文件没有保存。（%1）\n%2").arg(QString::fromLocal8Bit(strerror(EFBIG)), path));
        QCOMPARE(read(path), before);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"velmora.ini"});
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // A save already tried (written or refused) is not made again when the settings object
    // goes; a value changed after it is. Another program's write in between shows which.
    void destructorWritesOnlyWhatWasNotSaved_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("changedAfter");
        QTest::addColumn<bool>("written");
        QTest::newRow("saved, unchanged") << true << false << false;
        QTest::newRow("saved, changed after") << true << true << true;
        QTest::newRow("never saved") << false << false << true;
    }
    void destructorWritesOnlyWhatWasNotSaved()
    {
        QFETCH(bool, saved);
        QFETCH(bool, changedAfter);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("velmora.ini");
        {
            TGlobal g(path);
            g.server_name = "db1";
            if (saved)
                QVERIFY(g.SaveSettings());
            if (changedAfter)
                g.server_name = "db2";
            // Stands for the other program. This text survives only if the destructor leaves the
            // file alone.
            write(path, "[judge]\nserver_name=other\n");
        }
        QCOMPARE(read(path) == "[judge]\nserver_name=other\n", !written);
        // a refused save is told once, by its caller, and not tried again
        const QString bad = dir.filePath("missing-folder/velmora.ini");
        {
            TGlobal g(bad);
            QVERIFY(!g.SaveSettings());
            // With the folder now there, a second try by the destructor would succeed and leave a
            // file, which the last check would find.
            QVERIFY(QDir(dir.path()).mkdir("missing-folder"));
        }
        QVERIFY(!QFile::exists(bad));
    }

    void unwritableFileReportsError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing-folder/velmora.ini");
        TGlobal g(path);
        QString err;
        QVERIFY(!g.SaveSettings(&err));
        QCOMPARE(err, QString("设置文件不能写入: %1\n%2").arg(path, QString::fromLocal8Bit(strerror(ENOENT))));
    }

    // Under a file-size limit (ulimit -f) the setup tool ends with its message, not killed by
    // the signal the limit raises, and leaves no half-written file.
    void setupUnderAFileSizeLimitReportsAndEnds()
    {
        QTemporaryDir dir;
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        // Runs in the child between fork and exec, so the limit never touches the test process.
        // The present limits are read first to keep the hard limit and lower just the soft one, to
        // 8192 bytes.
        p.setChildProcessModifier([] {
            rlimit l{};
            getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = 8 * 1024;
            setrlimit(RLIMIT_FSIZE, &l);
            // An ignored signal stays ignored across exec. Restoring the default makes sure the
            // tool itself has to deal with the signal, which would otherwise end it.
            std::signal(SIGXFSZ, SIG_DFL);
        });
        p.start(QCoreApplication::applicationDirPath() + "/velmora-setup",
                {"--dir", dir.path(), "--local-only", "--settings", "(local)"});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.startsWith("velmora-setup: "), qPrintable(err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Only files are listed, so an empty "dat" folder may remain; a missing one gives an empty
        // list as well.
        QCOMPARE(QDir(dir.filePath("dat")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A workstation joining a server: the setup tool writes the server and the database
    // user it was given, with an empty password (the driver reads the user's ~/.pgpass).
    void setupWritesTheServerAndItsUser_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::newRow("server") << "db.example.org" << "velmora";
        // The command line below passes the user "velmora" in both rows; for (local) it must be
        // passed over in favour of the default "sa".
        QTest::newRow("(local) keeps the default user") << "(local)" << "sa";
    }
    void setupWritesTheServerAndItsUser()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QTemporaryDir dir;
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationDirPath() + "/velmora-setup",
                {"--dir", dir.path(), "--local-only", "--settings", server, "--user", "velmora"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        TGlobal g(dir.filePath("velmora.ini"));
        g.LoadSettings();
        QCOMPARE(g.server_name, server);
        QCOMPARE(g.server_user, user);
        QCOMPARE(g.server_password, QString());
    }
};

// No window is needed, but the application object is: applicationDirPath() finds the setup tool
// through it.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
