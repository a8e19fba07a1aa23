/*
 * Tests the initialisation that empties the business tables, from the list of tables up to the
 * window that starts it. The list is checked first for stages, duplicates and overlap with the
 * tables to keep. Then tables are filled, clearBusinessData() runs, and row counts before and
 * after are compared, including a run that fails halfway. The window test goes through the menu
 * and a scripted answer to the question, and reads the same tables afterwards.
 */
#include "testdb.h"
#include "uidrive.h"
#include "admin/systeminit.h"
#include "admin/ui/systeminitwindow.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "data/schema.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {
// The tables that no window of the system uses; they are delivered for the initialisation only.
const QStringList onlyForInitialisation = {
    "q_xsthhzb", "s_yprkmxb", "s_yprkhzb", "s_ypkcb", "s_ypckbz", "s_ypckb", "s_yhprkmxb", "s_yhprkhzb",
    "s_yhpmcb", "s_yhpkcb", "s_yhpckmxb", "s_yhpckhzb", "s_ygkhb", "s_yclrkb", "s_yclmcb", "s_yclkcb",
    "s_yclckb", "s_sjgzb", "s_rcsrb", "s_khmcb", "s_gwdjb", "w_jsyb", "s_zlsbmcb", "s_yprkb", "s_xsdjb",
    "s_xsckb", "s_czb", "s_cphmb", "jf_dhmxb", "jf_khzlb", "jf_xhgmb", "w_cljyxxb", "w_fpb", "w_hchzb",
    "w_hcmxb", "w_hkb", "w_ksaddrb", "w_jsaddrb", "w_pcb", "w_spmcb", "w_wxhzb", "w_wxmxb"};

// Flattens the stages that are limited to delivered tables. stages() itself may also name tables
// the database does not have, which could not be filled or counted.
QStringList clearedTables()
{
    QStringList out;
    for (const SystemInit::Stage &s : SystemInit::deliveredStages())
        out << s.tables;
    return out;
}

// Drops kept names that have no table in the schema, because fill() counts each table it is given.
QStringList keptPresent()
{
    QStringList out;
    const QStringList delivered = SystemInit::schemaTables();
    for (const QString &t : SystemInit::keptTables())
        if (delivered.contains(t))
            out << t;
    return out;
}

// The table name is joined into the SQL since a name cannot be a bound value; pass only names from
// the lists in use here.
int rows(TestDb &db, const QString &table) { return db.scalar("select count(*) from " + table).toInt(); }

// Two rows in every table the test looks at; returns the counts.
QMap<QString, int> fill(TestDb &db, const QStringList &tables)
{
    // The counts are taken after the inserts, so they include delivered rows: a table that arrives
    // with three rows and accepts both inserts is recorded as 5.
    QMap<QString, int> counts;
    for (const QString &t : tables) {
        try {
            db.exec("insert into " + t + " default values");
            db.exec("insert into " + t + " default values");
        } catch (const DbError &) {
            // a table whose columns need values keeps the rows it was delivered with
        }
        counts[t] = rows(db, t);
        // An empty table would pass the check for clearing without proving anything, so it is
        // reported, though it does not fail the test.
        if (counts[t] == 0)
            qWarning("%s: no row to look at", qPrintable(t));
    }
    return counts;
}
}

class TstSystemInit : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The message log and the dialog hook are shared by the whole process, so whatever an
        // earlier test left there must go first.
        Msg::clearLog();
        Modal::clearHook();
    }
    // The script set in the window test refers to local variables of that test. cleanup() runs
    // even after a failed check, so the script cannot be called once they are gone.
    void cleanup() { Msg::clearScript(); }

    void listOfTablesInStages()
    {
        QStringList all;
        QList<int> progress;
        for (const SystemInit::Stage &s : SystemInit::stages()) {
            all << s.tables;
            progress << s.progress;
        }
        QCOMPARE(all.size(), 76);
        // The same number as a set as in the list means that no table is named twice.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 76);
        QCOMPARE(progress, (QList<int>{20, 40, 60, 70, 99, 100}));
        QCOMPARE(all.first(), QString("dd_hkb"));
        QCOMPARE(all.last(), QString("x_cwmxb"));
        // A table on both lists would be emptied although it has to survive.
        for (const QString &k : SystemInit::keptTables())
            QVERIFY2(!all.contains(k), qPrintable(k));
        const QStringList delivered = SystemInit::schemaTables();
        for (const QString &t : onlyForInitialisation) {
            QVERIFY2(all.contains(t), qPrintable(t));
            QVERIFY2(delivered.contains(t), qPrintable(t));
        }
        // Tables still to come from other parts of the system are listed for information.
        QStringList missing;
        for (const QString &t : all)
            if (!delivered.contains(t))
                missing << t;
        if (!missing.isEmpty())
            qInfo("not yet delivered: %s", qPrintable(missing.join(' ')));
    }

    void everyClearedTableExistsInTheDatabase()
    {
        TestDb db;
        // Reads the tables from the live database, whereas the previous test asks only SystemInit
        // for its names.
        const QMap<QString, QStringList> tables = Schema::describe(Tdbhouse::adoacccon, db.engine());
        const QStringList cleared = clearedTables();
        // Keeps the loop below from passing on a list that is empty or much too short.
        QVERIFY(cleared.size() >= onlyForInitialisation.size());
        for (const QString &t : cleared)
            QVERIFY2(tables.contains(t), qPrintable(t));
    }

    void clearsListedTablesAndKeepsTheRest()
    {
        TestDb db;
        const QMap<QString, int> cleared = fill(db, clearedTables());
        const QMap<QString, int> kept = fill(db, keptPresent());
        QList<int> progress;
        SystemInit::clearBusinessData([&](int p) { progress << p; });
        QCOMPARE(progress, (QList<int>{20, 40, 60, 70, 99, 100}));
        for (auto it = cleared.begin(); it != cleared.end(); ++it)
            QVERIFY2(rows(db, it.key()) == 0, qPrintable(it.key()));
        // The expected value is the count after filling, so even one lost row in a kept table
        // shows.
        for (auto it = kept.begin(); it != kept.end(); ++it)
            QVERIFY2(rows(db, it.key()) == it.value(), qPrintable(it.key()));
        // fill() ignores failed inserts. These two tables must really have had two rows each, or
        // the zeros above could be there without any clearing.
        QVERIFY(cleared.value("w_hkb") == 2 && cleared.value("dd_hkb") == 2);
    }

    void failureHalfwayChangesNothing()
    {
        TestDb db;
        const QMap<QString, int> cleared = fill(db, clearedTables());
        db.exec("drop table w_ksaddrb");   // first table of the third stage
        QList<int> progress;
        QVERIFY_THROWS_EXCEPTION(DbError, SystemInit::clearBusinessData([&](int p) { progress << p; }));
        // Progress is reported when a stage is done: the first two get through, the third stops at
        // the missing table, and 60 never comes.
        QCOMPARE(progress, (QList<int>{20, 40}));
        // The rows removed by the two finished stages must be back as well, so the stages have to
        // share one transaction. The dropped table is skipped because it can no longer be counted.
        for (auto it = cleared.begin(); it != cleared.end(); ++it)
            if (it.key() != "w_ksaddrb")
                QVERIFY2(rows(db, it.key()) == it.value(), qPrintable(it.key()));
    }

    void windowAsksAndReports_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("breakTable");
        QTest::newRow("no") << false << false;
        QTest::newRow("yes") << true << false;
        QTest::newRow("yes, failing") << true << true;
    }
    void windowAsksAndReports()
    {
        QFETCH(bool, yes);
        QFETCH(bool, breakTable);
        TestDb db;
        const QMap<QString, int> before = fill(db, {"dd_hkb", "w_wxmxb"});
        if (breakTable)
            db.exec("drop table w_fpb");
        TFormmain w;
        QVERIFY(Drive::showActive(&w));
        // Nobody logs in during this test, so no grants are applied and the menu item is enabled
        // by hand.
        w.menuItem("s_csh")->setEnabled(true);
        QVERIFY(Drive::menu(&w, {"系统维护", "系统初始化"}));
        auto *f = qobject_cast<TFormxtcsh *>(w.currentChild());
        QVERIFY(f);
        QCOMPARE(WindowRegistry::instance("TFormxtcsh"), f);
        QCOMPARE(f->windowTitle(), QString("系统初始化"));
        // Only the question gets the answer of the test row; other messages are simply confirmed.
        Msg::setScript([&](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? yes : true; });
        QVERIFY(Drive::click(f, "BitBtn1"));
        QCOMPARE(Msg::log().first().text, QString("您确定要初始化吗？"));
        QCOMPARE(Msg::log().first().caption, QString("询问"));
        // The tables end up empty only if the user agreed and no stage failed. With w_fpb missing,
        // both tables must keep their rows despite the yes.
        const bool emptied = yes && !breakTable;
        QCOMPARE(rows(db, "dd_hkb"), emptied ? 0 : before.value("dd_hkb"));
        QCOMPARE(rows(db, "w_wxmxb"), emptied ? 0 : before.value("w_wxmxb"));
        if (!yes) {
            QCOMPARE(Msg::log().size(), 1);
            QCOMPARE(WindowRegistry::instance("TFormxtcsh"), f);
        } else if (breakTable) {
            // The question and one error message. The window stays open with its bar back at 0, so
            // that the user can try again.
            QCOMPARE(Msg::log().size(), 2);
            QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
            QCOMPARE(WindowRegistry::instance("TFormxtcsh"), f);
            QCOMPARE(f->findChild<QProgressBar *>("pg1")->value(), 0);
        } else {
            QCOMPARE(Msg::lastText(), QString("数据清除成功！"));
            // Success closes the window, so this branch asks the registry and the main window and
            // no longer uses f.
            QCOMPARE(WindowRegistry::instance("TFormxtcsh"), nullptr);
            QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        }
    }
};

QTEST_MAIN(TstSystemInit)
#include "tst_systeminit.moc"
