/*
 * Checks the operator and rights tables of a newly created database, first through TestDb and then
 * through the separate setup program. Expected groups, functions and grants are computed from
 * MenuTable and compared as sets with what the tables hold, so a menu change that does not reach
 * the tables fails here. The last test starts the real program as a process and opens the database
 * file it leaves behind.
 */
#include "testdb.h"
#include "data/passwordhash.h"
#include "data/menutable.h"
#include "data/setup.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads a query result as a set of rows, the columns joined by a bar, for example admin|01|1. Row
// order and repeated rows are lost. The query runs on the named connection, not through db, and a
// failed query gives an empty set.
QSet<QString> rows(TestDb &db, const QString &sql)
{
    QSet<QString> out;
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    if (!q.exec(sql))
        return out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out.insert(cols.join('|'));
    }
    Q_UNUSED(db);
    return out;
}
}

// The operator and rights tables as delivered: function groups and sub-functions from the
// main menu, the administrator with a hashed password and every grant.
class TstOperatorTables : public QObject {
    Q_OBJECT
private slots:
    void deliveredGroupsAndFunctionsFollowTheMenu()
    {
        TestDb db("1234");
        QSet<QString> groups, functions;
        for (const MenuItemDef &i : MenuTable::grantable()) {
            functions.insert(i.top + '|' + i.name + '|' + i.caption);
            // Functions under the same top menu yield the same group text, which the set keeps
            // once.
            groups.insert(i.top + '|' + MenuTable::top(i.top)->caption);
        }
        QCOMPARE(rows(db, "select ownerename, ownercname from fcd"), groups);
        QCOMPARE(rows(db, "select ownerename, funcename, funccname from scd"), functions);
        // Both sides of the comparisons above depend on MenuTable. These two fixed names also
        // catch a mistake in the menu table itself.
        QVERIFY(functions.contains("m_czygl|s_czysqgl|操作员授权管理"));
        QVERIFY(!rows(db, "select funcename from scd").contains("n22"));   // help menu: for everyone

        // the administrator holds a grant for every group and function
        QSet<QString> grants;
        // A group entry already has the form name|caption, so the prefix completes a yhqxb row.
        // Functions are built from the menu item instead, because their entries in the set begin
        // with the group name.
        for (const QString &g : groups)
            grants.insert("admin|" + g);
        for (const MenuItemDef &i : MenuTable::grantable())
            grants.insert("admin|" + i.name + '|' + i.caption);
        QCOMPARE(rows(db, "select loginuser, funcename, funccname from yhqxb"), grants);

        const QSet<QString> admin = rows(db, "select dm, userid, yfjejx from userk");
        QCOMPARE(admin, (QSet<QString>{"admin|01|1"}));
        const QString pd = db.scalar("select pd from userk where dm = 'admin'").toString();
        QVERIFY(PasswordHash::isHashed(pd));
        QVERIFY(PasswordHash::verify("1234", pd));
    }

    void withoutPasswordNoAdministratorButTheFunctions()
    {
        TestDb db{QString()};
        QCOMPARE(db.scalar("select count(*) from userk").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from yhqxb").toInt(), 0);
        // A row count, unlike the sets above, would also reveal a function stored twice.
        QCOMPARE(db.scalar("select count(*) from scd").toInt(), int(MenuTable::grantable().size()));
    }

    // Codes compare without regard to case and trailing blanks, so two such codes cannot
    // both be stored; the hashed form fits pd.
    void codesAreUniqueWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("stored");
        QTest::newRow("same") << "admin" << false;
        QTest::newRow("upper case") << "ADMIN" << false;
        QTest::newRow("trailing blank") << "Admin " << false;
        QTest::newRow("other") << "admin2" << true;
    }
    void codesAreUniqueWithoutRegardToCase()
    {
        QFETCH(QString, code);
        QFETCH(bool, stored);
        TestDb db("1234");
        bool ok = true;
        try {
            // The id 09 differs from the administrator's 01, so a refused insert is due to the
            // code and not to the id.
            db.exec("insert into userk (dm, loginuser, pd, userid, yfjejx) values (:dm, 'x', :pd, '09', 1)",
                    {{"dm", code}, {"pd", PasswordHash::hash("1")}});
        } catch (const DbError &) {
            ok = false;
        }
        QCOMPARE(ok, stored);
    }

    // The setup tool takes the administrator's password from a file or the environment,
    // refuses one that is not 1-7 digits, and stores only its hashed form.
    void setupToolDeliversTheAdministrator_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("environment") << "4321" << false << true;
        // Seven digits is the longest password allowed; the last row has one more.
        QTest::newRow("file") << "7654321" << true << true;
        QTest::newRow("letters") << "12a" << false << false;
        QTest::newRow("too long") << "12345678" << true << false;
    }
    void setupToolDeliversTheAdministrator()
    {
        if (TestDb::onPostgres())
            QSKIP("the tool's embedded database is SQLite");
        QFETCH(QString, password);
        QFETCH(bool, fromFile);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A value inherited from the shell running the tests would otherwise reach the tool in the
        // file cases too.
        env.remove("VELMORA_ADMIN_PASSWORD");
        QStringList args{"--dir", dir.path(), "--business-only"};
        if (fromFile) {
            QFile f(dir.filePath("admin.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The line break must not become part of the password: seven digits plus the break
            // still have to be accepted, and the digits alone must verify.
            f.write(password.toUtf8() + "\n");
            f.close();
            args << "--admin-password-file" << f.fileName();
        } else {
            env.insert("VELMORA_ADMIN_PASSWORD", password);
        }
        p.setProcessEnvironment(env);
        // With no input to read, a tool that asked for a password would get end of file and not
        // wait for someone to type.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationDirPath() + "/velmora-setup", args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode() == 0, accepted);
        const QString path = dir.filePath("dat/khjfdb.db");
        // A refused password must leave no database file behind, not even one without an
        // administrator.
        QCOMPARE(QFile::exists(path), accepted);
        if (!accepted)
            return;
        QString pd;
        {
            // The inner block destroys the query and the connection object before
            // removeDatabase(), which Qt requires; otherwise it warns that the connection is still
            // in use.
            QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "tool");
            s.setDatabaseName(path);
            QVERIFY(s.open());
            QSqlQuery q(s);
            QVERIFY(q.exec("select pd from userk where dm = 'admin'"));
            QVERIFY(q.next());
            pd = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase("tool");
        QVERIFY(PasswordHash::isHashed(pd));
        QVERIFY(PasswordHash::verify(password, pd));
        // The password must not show up in what the tool prints.
        QVERIFY(!p.readAllStandardOutput().contains(password.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TstOperatorTables)
#include "tst_operatortables.moc"
