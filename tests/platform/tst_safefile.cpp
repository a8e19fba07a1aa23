/*
 * Checks SafeFile by what it leaves on disk: the target's content, its mode and the list of names
 * in its folder. Most tests put a file in a temporary folder, start a second write that is
 * committed, refused or abandoned, and then compare. Two tests fork, because the ending under test
 * takes the whole process with it; the child writes and the parent waits, then looks at the
 * folder. The text given for a failure is checked both through writeAll and directly through
 * failureText.
 */
#include "platform/safefile.h"
#include "filesizelimit.h"
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestSafeFile : public QObject {
    Q_OBJECT
private:
    // Gives a marker text for a file that cannot be opened, so that a missing file is never taken
    // for an empty one.
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void writesWholeFileAndKeepsMode()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("a.txt");
        // Only this first write names a mode. The SafeFile below is given none, so the 0600 found
        // at the end must come from the file already there.
        QVERIFY(SafeFile::writeAll(p, "old", nullptr, 0600));
        QCOMPARE(read(p), QByteArray("old"));
        SafeFile f(p);
        QVERIFY(f.open());
        for (int i = 0; i < 1000; ++i)
            QVERIFY(f.write(QByteArray(1000, char('a' + i % 26))));
        QVERIFY(f.commit());
        QCOMPARE(read(p).size(), 1000000);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);   // kept from the file it replaced
        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // would raise the count to 2.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void failedWriteKeepsOldFileAndGivesReason()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("b.xls");
        QVERIFY(SafeFile::writeAll(p, "previous"));
        QString error;
        {
            FileSizeLimit limit(64 * 1024);
            // 1 << 20 is 1,048,576 bytes, sixteen times the limit of 65,536, so the write has to
            // fail part-way, with EFBIG as the system's reason.
            QVERIFY(!SafeFile::writeAll(p, QByteArray(1 << 20, 'x'), &error));
        }
        QCOMPARE(read(p), QByteArray("previous"));
        QCOMPARE(error, QString("磁盘空间不足，文件没有保存。（%1）\n%2").arg(QString::fromLocal8Bit(strerror(EFBIG)), p));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // Want of room is told in Chinese with the system's reason and the file; any other
    // failure in the caller's words.
    void failureTexts_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("expected");
        const QString path = "/data/导出/out.csv";
        for (int e : {ENOSPC, EFBIG, EDQUOT})
            QTest::newRow(strerror(e)) << e << QString("磁盘空间不足，文件没有保存。（%1）\n%2").arg(QString::fromLocal8Bit(strerror(e)), path);
        QTest::newRow("permission") << int(EACCES) << QString("文件“%1”写入失败：%2").arg(path, QString::fromLocal8Bit(strerror(EACCES)));
    }
    void failureTexts()
    {
        QFETCH(int, error);
        QFETCH(QString, expected);
        QCOMPARE(SafeFile::failureText(error, "/data/导出/out.csv", QString::fromLocal8Bit(strerror(error)),
                                       "文件“%1”写入失败：%2"),
                 expected);
    }

    // A file name holding "%2" stays as it is.
    void failureTextKeepsTheName()
    {
        // Replacing the placeholders one after the other would put the reason into the name's own
        // "%2"; both have to be filled in one pass.
        QCOMPARE(SafeFile::failureText(EACCES, "/tmp/a%2b.txt", "Permission denied", "写 %1 出错：%2"),
                 QString("写 /tmp/a%2b.txt 出错：Permission denied"));
    }

    // A program that ends half-way through a file (killed, or ended by a file-size limit)
    // leaves nothing beside it: the file being written has no name yet.
    void programEndingHalfWayLeavesNothing()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("out.csv");
        QVERIFY(SafeFile::writeAll(p, "previous"));
        const pid_t pid = ::fork();
        if (pid == 0) {
            SafeFile f(p);
            f.open();
            // 64 pieces of 64 KiB make 4 MiB written, but not committed, when the kill comes.
            for (int i = 0; i < 64; ++i)
                f.write(QByteArray(64 * 1024, 'x'));
            ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(read(p), QByteArray("previous"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
    }

    // A file-size limit ends a process that writes past it, unless the program asked for
    // the failed write instead: then it reports it like a full disk and goes on.
    void fileSizeLimitEndsNothingOnceAsked_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked: ended by the signal") << false;
    }
    void fileSizeLimitEndsNothingOnceAsked()
    {
        QFETCH(bool, asked);
        QTemporaryDir dir;
        const QString p = dir.filePath("velmora.ini");
        QVERIFY(SafeFile::writeAll(p, "previous"));
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A signal's disposition is inherited over fork, so it is set back here to make both
            // rows start from the default, which ends the process.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit l{};
            getrlimit(RLIMIT_FSIZE, &l);
            // Only the soft limit is lowered, and only in the child; the parent's own writes are
            // not touched.
            l.rlim_cur = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &l);
            if (asked)
                SafeFile::reportFileSizeLimitAsError();
            QString error;
            const bool ok = SafeFile::writeAll(p, QByteArray(1 << 20, 'x'), &error);
            ::_exit(!ok && error.startsWith("磁盘空间不足，文件没有保存。（") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        if (asked) {
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            QVERIFY(WIFSIGNALED(status));
            QCOMPARE(WTERMSIG(status), SIGXFSZ);
        }
        QCOMPARE(read(p), QByteArray("previous"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"velmora.ini"});
    }

    void unwritableFolderIsReported()
    {
        QString error;
        QVERIFY(!SafeFile::writeAll("/nonexistent-folder/x.txt", "x", &error));
        QVERIFY(error.contains("No such file"));
    }

    void uncommittedFileIsDiscarded()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("c.txt");
        {
            SafeFile f(p);
            QVERIFY(f.open());
            QVERIFY(f.write("half"));
        }
        // Nothing was at this path before, so neither a target nor a temporary file may be found
        // now.
        QVERIFY(!QFile::exists(p));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
