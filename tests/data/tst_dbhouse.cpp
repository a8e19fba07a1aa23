/*
 * Runs the database layer against real database files or a server and checks what callers get
 * back, error texts included. Qt Test calls the private slots one after another, and a slot ending
 * in _data supplies the rows with which the slot of the same name is repeated. A test that needs
 * open connections builds its own TestDb first, then reaches them by connection name through
 * Query, PreparedStatements and Transaction, or through the house object for opening and
 * reconnecting. The table vm_dbinfo doubles as scratch space: tests insert rows under version
 * numbers other than 1, which belongs to the marker row already there.
 */
#include "testdb.h"
#include "data/schema.h"
#include "data/setup.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include "app/global.h"
#include "admin/login.h"
#include <QSqlError>
#include <sys/stat.h>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTest>

// Data module on the engine of the run: queries on both connections, the dialect helper,
// transactions, and opening the local file.
class TstDbhouse : public QObject {
    Q_OBJECT
private slots:
    void queryThroughEachConnection()
    {
        TestDb db;
        // The first argument is just a name for the query; the second picks the connection. The
        // two marker rows differ in kind, so reading business here and local below proves that
        // each query reached its own database.
        Query b(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        b.setSql("select kind from vm_dbinfo where version = :v");
        b.bind(":v", 1);
        b.open();
        QCOMPARE(b.rowCount(), 1);
        QCOMPARE(b.str("kind"), QString("business"));
        Query l(QStringLiteral("qcxbd"), Tdbhouse::bdado);
        l.setSql("select kind from vm_dbinfo");
        l.open();
        QCOMPARE(l.str("KIND"), QString("local"));
    }

    // A select's rows read by field name whatever its letter case, by column, in order; a
    // field the result lacks and a row past the end read as null; a row outlives its result.
    void selectedRowsReadByName()
    {
        TestDb db;
        db.exec("insert into vm_dbinfo (kind, version) values ('b', 7), ('a', 7)");
        Rows::Row kept;
        {
            PreparedStatements st(Tdbhouse::adoacccon);
            // The parameter is named without its colon here, while Query::bind above is given it
            // with one.
            const Rows rows = st.select("select version as Ver, kind from vm_dbinfo where version = :v order by kind", {{"v", 7}});
            QCOMPARE(rows.size(), 2);
            // Field names come back in lower case. PostgreSQL folds the unquoted alias Ver by
            // itself but SQLite keeps it as written, so the list must be normalised to be equal on
            // both engines.
            QCOMPARE(rows.fields(), (QStringList{"ver", "kind"}));
            QCOMPARE(rows.column("KIND"), 1);
            QCOMPARE(rows.column("nosuchfield"), -1);
            QStringList kinds;
            // Ordering by kind puts a before b, and column 0 is ver, so the joined texts are a7
            // and b7.
            for (const Rows::Row &r : rows)
                kinds << r.str("Kind") + r.value(0).toString();
            QCOMPARE(kinds, (QStringList{"a7", "b7"}));
            QVERIFY(rows.first().value("nosuchfield").isNull());
            // With two rows the valid indexes are 0 and 1; index 2 gives an invalid row that can
            // still be asked for a field.
            QVERIFY(!rows.at(2).isValid() && rows.at(2).value("kind").isNull());
            // The expected ver is taken from the row itself, so this line checks the keys and the
            // kind, not the number.
            QCOMPARE(rows.first().toMap(), (QVariantMap{{"ver", rows.first().value("ver")}, {"kind", "a"}}));
            kept = rows.at(1);
        }
        QCOMPARE(kept.str("kind"), QString("b"));
    }

    void statementErrorThrowsDriverText()
    {
        TestDb db;
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select nosuchcolumn from vm_dbinfo");
        try {
            q.open();
            // Reached only when open() returns normally; a DbError jumps past it to the handler.
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(!e.text().isEmpty());
        }
    }

    void likeAndCaseInsensitiveCompare_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // Four of the seven names match: three begin with gas in some letter case, and "lpg Gas"
        // shows that the text may stand anywhere in the name.
        QTest::newRow("plain") << "Gas" << QStringList{"GAS_50%", "gas-a", "gasXa", "lpg Gas"};
        QTest::newRow("percent is literal") << "50%" << QStringList{"GAS_50%"};
        // The stored name has S_5 in capitals, so this row needs the case to be ignored as well as
        // the underscore to be matched.
        QTest::newRow("underscore is literal") << "s_5" << QStringList{"GAS_50%"};
        // The C++ literal is the three characters a\b. In a PostgreSQL LIKE pattern a lone
        // backslash escapes the next character, so unless it is escaped itself the search would be
        // for ab.
        QTest::newRow("backslash") << "a\\b" << QStringList{"a\\b"};
        QTest::newRow("quote") << "o'k" << QStringList{"o'k"};
        QTest::newRow("chinese") << "液化" << QStringList{"液化气"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void likeAndCaseInsensitiveCompare()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        TestDb db;
        const QStringList names{"GAS_50%", "gas-a", "lpg Gas", "a\\b", "o'k", "液化气", "gasXa"};
        for (const QString &n : names)
            db.exec("insert into vm_dbinfo (kind, version) values (:k, 2)", {{"k", n}});
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        // ciLike only builds the SQL condition around the placeholder; the typed text travels as a
        // bound value prepared by likeContains. The two belong together, since the escaping in the
        // value must suit the condition. Version 2 keeps the marker row out of the result.
        q.setSql("select kind from vm_dbinfo where version = 2 and " + Dialect::ciLike("kind", ":p") + " order by kind");
        q.bind(":p", Dialect::likeContains(typed));
        q.open();
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got << q.str("kind");
        // The order the database gives depends on its collation, so both lists are sorted again in
        // C++ and only their contents are compared.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    void ciEqualsIgnoresCaseAndTrailingBlanks()
    {
        TestDb db;
        // The stored value differs from the bound ADMIN in letter case and by two trailing blanks;
        // the count of 1 needs both to be ignored.
        db.exec("insert into vm_dbinfo (kind, version) values ('Admin  ', 3)");
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select count(*) as n from vm_dbinfo where " + Dialect::ciEquals("kind", ":c"));
        q.bind("c", "ADMIN");
        q.open();
        QCOMPARE(q.value("n").toInt(), 1);
    }

    void datesBindAndReadBack()
    {
        TestDb db;
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select :d as d");
        // SQLite has no date type of its own, so the value is converted by Dialect on the way in
        // and again on the way out. The leap day must survive both steps.
        q.bind(":d", Dialect::dateParam(QDate(2024, 2, 29)));
        q.open();
        QCOMPARE(Dialect::toDate(q.value("d")), QDate(2024, 2, 29));
    }

    void transactionRollsBackWhole()
    {
        TestDb db;
        try {
            Transaction t(Tdbhouse::adoacccon);
            Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
            ins.setSql("insert into vm_dbinfo (kind, version) values ('x', 9)");
            ins.exec();
            // The first insert has already succeeded when this one throws. Unwinding destroys t
            // before commit() is reached, which must undo the row x too.
            ins.setSql("insert into nosuchtable values (1)");
            ins.exec();
            t.commit();
            QFAIL("no error");
        } catch (const DbError &) {
        }
        QCOMPARE(db.scalar("select count(*) from vm_dbinfo where version = 9").toInt(), 0);
        {
            // A second transaction on the same connection shows that the rollback left it usable.
            // The final count is 1 because only y was kept.
            Transaction t(Tdbhouse::adoacccon);
            db.exec("insert into vm_dbinfo (kind, version) values ('y', 9)");
            t.commit();
        }
        QCOMPARE(db.scalar("select count(*) from vm_dbinfo where version = 9").toInt(), 1);
    }

    void innerTransactionsJoinTheOuterOne()
    {
        TestDb db;
        {
            Transaction outer(Tdbhouse::adoacccon);
            {
                Transaction inner(Tdbhouse::adoacccon);
                db.exec("insert into vm_dbinfo (kind, version) values ('a', 7)");
                inner.commit();   // nothing is stored yet
            }
        }   // the outer one ends without commit: all is rolled back
        QCOMPARE(db.scalar("select count(*) from vm_dbinfo where version = 7").toInt(), 0);

        // an inner one that fails spoils the outer one, even when its error was caught
        {
            Transaction outer(Tdbhouse::adoacccon);
            db.exec("insert into vm_dbinfo (kind, version) values ('b', 7)");
            try {
                Transaction inner(Tdbhouse::adoacccon);
                // The exception destroys inner without a commit. Catching it hides the error from
                // the code around, so outer has to remember it and refuse its own commit.
                throw DbError("failed half-way");
            } catch (const DbError &) {
            }
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        QCOMPARE(db.scalar("select count(*) from vm_dbinfo where version = 7").toInt(), 0);

        {
            // Inner is declared last and committed first. Of the rows a, b and c, all with version
            // 7, only c is stored, hence the count of 1.
            Transaction outer(Tdbhouse::adoacccon);
            Transaction inner(Tdbhouse::adoacccon);
            db.exec("insert into vm_dbinfo (kind, version) values ('c', 7)");
            inner.commit();
            outer.commit();
        }
        QCOMPARE(db.scalar("select count(*) from vm_dbinfo where version = 7").toInt(), 1);
    }

    void localFileMustExistAndBeOurs()
    {
        TestDb db;
        QString err;
        Tdbhouse &h = db.house();
        // SQLite normally creates a missing file when it opens one, so a mistyped path could turn
        // into an empty database; openLocal must fail without leaving a file behind.
        QVERIFY(!h.openLocal(db.dir() + "/dat/missing.db", &err));
        QVERIFY(!QFile::exists(db.dir() + "/dat/missing.db"));   // never created
        // a SQLite file that is not ours
        const QString foreign = db.dir() + "/dat/foreign.db";
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase copy or query
            // left on a connection when removeDatabase is called.
            QSqlDatabase f = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            f.setDatabaseName(foreign);
            QVERIFY(f.open());
            // SQLite writes nothing to a new file until something is stored; the table makes this
            // a real database that merely lacks our tables.
            QSqlQuery(f).exec("create table t (a integer)");
            f.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        QVERIFY(!h.openLocal(foreign, &err));
        // a file that is no database at all
        const QString junk = db.dir() + "/dat/junk.db";
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write("this is not a database file at all, just text that is long enough");
        j.close();
        QVERIFY(!h.openLocal(junk, &err));
        // After three refusals the same house object must still be able to open the proper file.
        QVERIFY(h.openLocal(Tdbhouse::localDbPath(), &err));
    }

    void serverNamesRefusedUnlessHostOrAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ipv4") << "192.168.1.20" << true;
        // Colons are allowed as part of an IPv6 address, though other punctuation such as a
        // semicolon is refused.
        QTest::newRow("ipv6") << "::1" << true;
        QTest::newRow("host") << "server-1.local" << true;
        // In a PostgreSQL connection string a blank ends one setting and starts the next, so this
        // text would be read as host h plus a port and a user.
        QTest::newRow("option injection") << "h port=1 user=x" << false;
        QTest::newRow("semicolon") << "a;b" << false;
        QTest::newRow("empty") << "" << false;
        // PostgreSQL's client library takes a host that starts with a slash as the directory of a
        // local socket, not as a server name.
        QTest::newRow("slash") << "/tmp/socket" << false;
    }
    void serverNamesRefusedUnlessHostOrAddress()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Tdbhouse::validServerName(name), valid);
    }

    void embeddedServerNameOpensSqliteFile()
    {
        if (TestDb::onPostgres())
            QSKIP("the embedded database is SQLite");
        TestDb db;
        QString err;
        // The name (local) selects the embedded file instead of a server, which the engine check
        // below confirms.
        QVERIFY2(db.house().openBusiness("(local)", "sa", QString(), &err), qPrintable(err));
        QCOMPARE(db.house().businessEngine(), Engine::SQLite);
    }

    // A file that carries our marker row but lacks a table or a column the program uses is
    // refused at the start, with what it lacks.
    void filesLackingTablesOrColumnsAreRefused_data()
    {
        QTest::addColumn<QString>("which");       // local or business
        QTest::addColumn<QString>("statement");   // what damages the file
        QTest::addColumn<QString>("named");       // what the reason names
        QTest::newRow("local without a table") << "local" << "drop table tb_mxb" << "tb_mxb";
        // For a missing column the reason is expected as table.column, for a missing table as the
        // table name alone.
        QTest::newRow("local without a column") << "local" << "alter table q_xsmxb drop column zdjh" << "q_xsmxb.zdjh";
        QTest::newRow("business without a table") << "business" << "drop table q_khmxb" << "q_khmxb";
        QTest::newRow("business without a column") << "business" << "alter table userk drop column pd" << "userk.pd";
    }
    void filesLackingTablesOrColumnsAreRefused()
    {
        QFETCH(QString, which);
        QFETCH(QString, statement);
        QFETCH(QString, named);
        // Only the business rows are skipped; the local file is SQLite whichever engine the run
        // uses.
        if (TestDb::onPostgres() && which == "business")
            QSKIP("the embedded business file is SQLite");
        TestDb db;
        // The file to be damaged is created in a separate folder, so the files TestDb works with
        // stay whole.
        QTemporaryDir dir;
        const QString path = dir.filePath(which + ".db");
        if (which == "local")
            Setup::createLocal(path);
        else
            Setup::createBusinessSqlite(path, "1234");
        {
            QSqlDatabase f = QSqlDatabase::addDatabase("QSQLITE", "damage");
            f.setDatabaseName(path);
            QVERIFY(f.open());
            // The query is declared after the handle and so destroyed before it; both are gone
            // when removeDatabase runs and before the house opens the file.
            QSqlQuery q(f);
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            f.close();
        }
        QSqlDatabase::removeDatabase("damage");
        QString err;
        const bool opened = which == "local" ? db.house().openLocal(path, &err) : db.house().openBusinessSqlite(path, &err);
        QVERIFY(!opened);
        QVERIFY2(err.contains(named) && err.contains(path) && err.contains("不是本系统的数据库"), qPrintable(err));
        // The house keeps the reason for a refused business file, so it can still be asked for
        // after the open call has returned.
        if (which == "business")
            QCOMPARE(db.house().businessDamage(), err);
    }

    // The embedded business file damaged: the login names the file, it does not blame the
    // server connection.
    void damagedEmbeddedFileIsNamedAtLogin()
    {
        if (TestDb::onPostgres())
            QSKIP("the embedded database is SQLite");
        TestDb db;
        {
            // The file stays present and readable but holds 4096 letters x, which is no SQLite
            // header. Leaving the block closes it, so the bytes are written out before the login
            // tries it.
            QFile f(Tdbhouse::embeddedDbPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        }
        TGlobal settings(db.dir() + "/velmora.ini");
        LoginCheck check(settings);
        const LoginCheck::Result r = check.attempt("(local)", "admin", "1234");
        QCOMPARE(r.outcome, LoginCheck::Outcome::NotConnected);
        QVERIFY2(r.message.contains("不是本系统的数据库") && r.message.contains(Tdbhouse::embeddedDbPath()), qPrintable(r.message));
        // a missing file is still a failed connection, with its reason
        QFile::remove(Tdbhouse::embeddedDbPath());
        // The same LoginCheck is used again, so it has to look at the file afresh on each attempt.
        // The reason now appears inside the general connection message.
        QCOMPARE(check.attempt("(local)", "admin", "1234").message,
                 QString("SQL数据库连接不对！（%1: 文件不存在或不能读写）").arg(Tdbhouse::embeddedDbPath()));
    }

    // The setup tool makes the database files and their folder private to the program's user.
    void setupCreatesPrivateFiles()
    {
        QTemporaryDir dir;
        // With this mask a file requested as 0666 would end as 0644 and a folder requested as 0777
        // as 0755. The modes 0600 and 0700 expected below must therefore come from Setup itself.
        // The mask belongs to the whole process and is put back afterwards.
        const mode_t old = ::umask(022);
        Setup::createLocal(dir.filePath("dat/qvldemo.db"));
        Setup::createBusinessSqlite(dir.filePath("dat/khjfdb.db"), "1234");
        ::umask(old);
        // Gives the permission bits without the file type, or -1 if the path cannot be examined,
        // so a file that was not created fails the comparison.
        auto mode = [](const QString &p) {
            struct stat st;
            return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(dir.filePath("dat")), 0700);
        QCOMPARE(mode(dir.filePath("dat/qvldemo.db")), 0600);
        QCOMPARE(mode(dir.filePath("dat/khjfdb.db")), 0600);
    }

    void reconnectToUnreachableServerIsSilent()
    {
        TestDb db;
        TGlobal g(db.dir() + "/velmora.ini");
        WorkstationSettings *old = Global;
        // Global points at a local object only during Reconnect. It is restored before the first
        // check because a failing QVERIFY returns at once and would leave the pointer aimed at a
        // destroyed g.
        Global = &g;
        g.server_name = "127.0.0.1";   // nothing listens on port 10049 here
        db.house().Reconnect();
        Global = old;
        // Reconnect reports nothing to its caller; the failure shows in businessOpen() and in the
        // DbError of the next query.
        QVERIFY(!db.house().businessOpen());
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select 1 as x");
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    }

    void bothEnginesHoldTheSameTablesAndColumns()
    {
        if (!TestDb::onPostgres())
            QSKIP("compares with PostgreSQL when the test command started it");
        TestDb db;
        const auto pg = Schema::describe(Tdbhouse::adoacccon, Engine::PostgreSQL);
        QTemporaryDir dir;
        const QString path = dir.filePath("khjfdb.db");
        Setup::createBusinessSqlite(path, "1234");
        // Declared outside the block so that the description outlives the connection it was read
        // from.
        QMap<QString, QStringList> lite;
        {
            QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "cmp");
            s.setDatabaseName(path);
            QVERIFY(s.open());
            lite = Schema::describe("cmp", Engine::SQLite);
            s.close();
        }
        QSqlDatabase::removeDatabase("cmp");
        // Comparing the table names first matters: value() on a map gives an empty list for an
        // absent table. QMap keys are sorted, so the order of creation plays no part, while the
        // column lists below must agree in order too.
        QCOMPARE(pg.keys(), lite.keys());
        for (const QString &t : pg.keys())
            QCOMPARE(pg.value(t), lite.value(t));
    }
};

// Supplies a main() with an application object but no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TstDbhouse)
#include "tst_dbhouse.moc"
