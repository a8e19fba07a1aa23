#include "platform/safefile.h"
#include "filesizelimit.h"
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

class TestSafeFile : public QObject {
    Q_OBJECT
private:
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
            QVERIFY(!SafeFile::writeAll(p, QByteArray(1 << 20, 'x'), &error));
        }
        QCOMPARE(read(p), QByteArray("previous"));
        QVERIFY2(error.contains("File too large"), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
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
        QVERIFY(!QFile::exists(p));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
