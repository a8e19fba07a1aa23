/*
 * Saves, changes and deletes sales documents through a document store on a test database, then
 * reads back the stored rows and the counters they moved. The second argument of save names the
 * document that was loaded for editing: with it empty the save is a new document, with it equal to
 * a stored number the save replaces that document. The counters are read with stockSold, by gas
 * and cylinder size, and with held, by customer and gas. Where nothing may change, a snapshot
 * taken before the action is compared with one taken after it.
 */
#include "salesfixture.h"
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include "documents/scratchtable.h"
#include "documents/documentlist.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include "data/dbhouse.h"
#include <QSqlDriver>
#include <sqlite3.h>

using namespace SalesFixture;

namespace {
// The statements SQLite runs on the business connection while it lives (begin and commit
// among them, a trigger's statements not).
class CountedStatements {
public:
    // Needs an open SQLite connection, so a TestDb must exist first and a run on Postgres must
    // have been skipped before this point. SQLite keeps one trace callback per connection: a
    // second counter on the same connection would replace this one, and the first of them
    // destroyed would end the tracing for both.
    CountedStatements()
    {
        // The false keeps Qt from opening the connection as a side effect of looking it up.
        const QVariant h = QSqlDatabase::database(Tdbhouse::adoacccon, false).driver()->handle();
        // The driver's handle is a QVariant that holds a sqlite3 pointer, so its data is the
        // address of that pointer and has to be dereferenced once.
        m_db = *static_cast<sqlite3 *const *>(h.data());
        // SQLite keeps the address of this object and passes it back to seen, so the object must
        // stay where it was built until its destructor has run.
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &CountedStatements::seen, this);
    }
    // An empty mask and a null callback end the tracing; without this SQLite would go on calling
    // seen with the address of a dead object.
    ~CountedStatements() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int count() const { return m_count; }

private:
    static int seen(unsigned, void *self, void *, void *text)
    {
        // For a statement run by a trigger SQLite passes a text that starts with two dashes.
        // Leaving those out keeps the count to what the program itself sent.
        if (!QByteArray(static_cast<const char *>(text)).startsWith("--"))
            ++static_cast<CountedStatements *>(self)->m_count;
        return 0;
    }
    sqlite3 *m_db = nullptr;
    int m_count = 0;
};
}

// Each test builds its own TestDb and fills it with standard, so no test depends on the order they
// run in. The expected sums rest on that start: K0001 holds 5 cylinders of G01 in the only
// customer counter row, three full-cylinder rows exist, and their sold counts are 0.
class TstSalesStore : public QObject {
    Q_OBJECT
private slots:

    void newSaveWritesLinesReceivablesHeaderAndCounters()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        // The gas G01 stands on two lines of the same size on purpose: lines and receivable lines
        // must stay apart while the counters add them up.
        const auto r = store.save(document("XS2612170010001", "K0001", "华东厂",
                                           {line("G01", "氧气", 15, 10, 8000, "a"), line("G02", "氮气", 15, 3, 5000),
                                            line("G01", "氧气", 15, 2, 8000)}),
                                  QString());
        QCOMPARE(r.mode, DocumentStore::Mode::New);
        QCOMPARE(r.number, QString("XS2612170010001"));
        QVERIFY(!r.renumbered);
        const QVariantMap h = store.storedHeader("XS2612170010001");
        QCOMPARE(h.value("khbh").toString(), QString("K0001"));
        QCOMPARE(h.value("lxr").toString(), QString("联系人"));
        QCOMPARE(h.value("czy").toString(), QString("操作员甲"));
        QCOMPARE(Dialect::toDate(h.value("drq")), QDate(2026, 12, 17));
        // An amount is cylinders times kilograms over 1000 times the price per ton: 10 x 15 kg at
        // 8000 is 1200, 3 x 15 kg at 5000 is 225 and 2 x 15 kg at 8000 is 240, together 1665.
        QCOMPARE(h.value("zje").toDouble(), 1200 + 225 + 240.0);
        QCOMPARE(h.value("yskje").toDouble(), 0.0);
        const auto lines = store.storedLines("XS2612170010001");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].value("spbh").toString(), QString("G01"));
        // The quantity is kept in tons: 10 cylinders of 15 kg are 0.15.
        QCOMPARE(lines[0].value("xsqsl").toDouble(), 0.15);
        QCOMPARE(lines[0].value("je").toDouble(), 1200.0);
        QCOMPARE(lines[0].value("ssgs").toString(), QString("甲公司"));
        QCOMPARE(lines[0].value("bzsm").toString(), QString("a"));
        QCOMPARE(lines[0].value("mptcje").toDouble(), 0.0);   // no delivery person
        QCOMPARE(lines[1].value("khmc").toString(), QString("华东厂"));
        // One receivable line for each document line: the two G01 lines are not merged.
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where djh = 'XS2612170010001' and lx = '销售'").toInt(), 3);
        QCOMPARE(db.scalar("select sl from q_xszlcwb where djh = 'XS2612170010001' and spbh = 'G02'").toDouble(), 3.0);
        QCOMPARE(db.scalar("select je from q_xszlcwb where djh = 'XS2612170010001' and spbh = 'G02'").toDouble(), 225.0);
        // Both G01 lines move the same row: 10 + 2 = 12.
        QCOMPARE(stockSold(db, "G01", 15), 12.0);
        QCOMPARE(stockSold(db, "G02", 15), 3.0);
        // The size is part of the key, so sales of 15 kg cylinders leave the 40 kg row of the same
        // gas alone.
        QCOMPARE(stockSold(db, "G01", 40), 0.0);
        // The 5 held at the start and the 12 delivered. The customer counter has no size in its
        // key, unlike the stock counter.
        QCOMPARE(held(db, "K0001", "G01").toDouble(), 17.0);
        QCOMPARE(held(db, "K0001", "G02").toDouble(), 3.0);   // created
        QCOMPARE(db.scalar("select khmc from q_khmxb where khbh = 'K0001' and spbh = 'G02'").toString(), QString("华东厂"));
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 2);
    }

    void deliveryPersonEarnsCommissions()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        store.save(document("XS1", "K0001", "华东厂", {line("G02", "氮气", 15, 4, 5000)}, "Y001"), QString());
        const auto l = store.storedLines("XS1").first();
        // The last argument of document names the delivery person. The 4 cylinders earn 12 in one
        // commission field and nothing in the other; the same field is 0 in a document without
        // such a person.
        QCOMPARE(l.value("mptcje").toDouble(), 12.0);
        QCOMPARE(l.value("kptcje").toDouble(), 0.0);
        QCOMPARE(l.value("ygbh").toString(), QString("Y001"));
    }

    // A re-save takes the stored lines off with their own gas, size, count and customer.
    void resaveMovesCountersToTheNewState()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        store.save(document("XS1", "K0001", "华东厂", {line("G01", "氧气", 15, 10, 8000), line("G02", "氮气", 15, 1, 1)}),
                   QString());
        // Everything the counters depend on changes at once: the customer, the size of G01 and the
        // count of G02. Taking the old lines off with the new document's values would leave wrong
        // counts in several rows.
        const auto r = store.save(document("XS1", "K0002", "西北站",
                                           {line("G01", "氧气", 40, 4, 8000), line("G02", "氮气", 15, 2, 5000)}),
                                  "XS1");
        QCOMPARE(r.mode, DocumentStore::Mode::Change);
        // The first save put 10 here; the new state has no 15 kg cylinder of G01, so all 10 come
        // off and the 4 of the second save go to the 40 kg row.
        QCOMPARE(stockSold(db, "G01", 15), 0.0);
        QCOMPARE(stockSold(db, "G01", 40), 4.0);
        // The old 1 is taken off before the new 2 is added; without that step the count would be
        // 3.
        QCOMPARE(stockSold(db, "G02", 15), 2.0);
        // 5 at the start, 15 after the first save, and 5 again once the document belongs to K0002.
        QCOMPARE(held(db, "K0001", "G01").toDouble(), 5.0);
        QCOMPARE(held(db, "K0001", "G02").toDouble(), 0.0);
        QCOMPARE(held(db, "K0002", "G01").toDouble(), 4.0);
        QCOMPARE(held(db, "K0002", "G02").toDouble(), 2.0);
        QCOMPARE(store.storedLines("XS1").size(), 2);
        QCOMPARE(db.scalar("select count(*) from q_xshzb").toInt(), 1);
        // The receivable lines are replaced, not added to: two after the re-save, not four.
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where djh = 'XS1'").toInt(), 2);
        QCOMPARE(db.scalar("select khbh from q_xszlcwb where djh = 'XS1' and spbh = 'G01'").toString(), QString("K0002"));
    }

    void deleteTakesBackExactlyWhatTheSaveDid()
    {
        TestDb db;
        standard(db);
        const QString before = snapshot(db);
        DocumentStore store(DocumentProfiles::sales());
        store.save(document("XS1", "K0001", "华东厂", {line("G01", "氧气", 15, 10, 8000)}), QString());
        store.save(document("XS2", "K0002", "西北站", {line("G01", "氧气", 15, 3, 8000)}), QString());
        // The second document shares the G01 stock row with the first, which shows that the delete
        // subtracts its own 10 from 13 and does not reset the row.
        QVERIFY(store.remove("XS1"));
        QVERIFY(!store.exists("XS1"));
        QCOMPARE(db.scalar("select count(*) from q_xsmxb where djh = 'XS1'").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where djh = 'XS1'").toInt(), 0);
        QCOMPARE(stockSold(db, "G01", 15), 3.0);
        QCOMPARE(held(db, "K0001", "G01").toDouble(), 5.0);
        // Removing a number that is no longer stored returns false and does not throw.
        QVERIFY(!store.remove("XS1"));
        QVERIFY(store.remove("XS2"));
        // Counter rows created by the saves stay (at 0); everything else is as before.
        QCOMPARE(held(db, "K0002", "G01").toDouble(), 0.0);
        db.exec("delete from q_khmxb where khbh = 'K0002'");
        QCOMPARE(snapshot(db), before);
    }

    void allBlankDocumentStoresHeaderOnly()
    {
        TestDb db;
        standard(db);
        const QString before = snapshot(db);
        DocumentStore store(DocumentProfiles::sales());
        // A document without lines is accepted. Once its header is deleted by hand the state
        // equals the start, so the save touched no counter.
        store.save(document("XS1", "K0001", "华东厂", {}), QString());
        QCOMPARE(store.storedHeader("XS1").value("zje").toDouble(), 0.0);
        QCOMPARE(db.scalar("select count(*) from q_xsmxb").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt(), 0);
        db.exec("delete from q_xshzb");
        QCOMPARE(snapshot(db), before);
    }

    void emptyCustomerRaisesTheEmptyCodesRow()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        // A missing customer does not stop the save: the cylinders are counted under the empty
        // code, and the stock moves as for other customers.
        store.save(document("XS1", "", "", {line("G01", "氧气", 15, 2, 8000)}), QString());
        QCOMPARE(held(db, "", "G01").toDouble(), 2.0);
        QCOMPARE(stockSold(db, "G01", 15), 2.0);
    }

    void missingStockRowIsNotCreated()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        // None of the three lines finds a stock row: G03 has none, G01 has none for 50 kg, and the
        // last line has no size at all. The save still goes through.
        store.save(document("XS1", "K0001", "华东厂",
                            {line("G03", "氩气", 15, 2, 100), line("G01", "氧气", 50, 1, 100), line("G01", "氧气", QVariant(), 1, 0)}),
                   QString());
        // Still the three rows of the start. A stock row is updated only where it exists, while a
        // customer row is created when missing, as the 2 of G03 below show.
        QCOMPARE(db.scalar("select count(*) from q_qtpkcb").toInt(), 3);
        QCOMPARE(stockSold(db, "G01", 15), 0.0);
        QCOMPARE(held(db, "K0001", "G03").toDouble(), 2.0);
        // The customer counter ignores the size, so the 50 kg line and the line without a size
        // both count: 5 + 1 + 1 = 7.
        QCOMPARE(held(db, "K0001", "G01").toDouble(), 7.0);
        // the line without size keeps no size
        QCOMPARE(db.scalar("select count(*) from q_xsmxb where djh = 'XS1' and xhgg is null").toInt(), 1);
    }

    // Counter keys compare gas and customer codes without regard to case or trailing blanks.
    void counterKeysIgnoreCase()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        store.save(document("XS1", "k0001 ", "华东厂", {line("g01", "氧气", 15, 2, 8000)}), QString());
        QCOMPARE(stockSold(db, "G01", 15), 2.0);
        QCOMPARE(held(db, "K0001", "G01").toDouble(), 7.0);
        // No second row for the other spelling: the existing one went from 5 to 7.
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 1);
    }

    void numberTakenMeanwhileTakesTheNextFreeNumber()
    {
        TestDb db;
        standard(db);
        TDocumentProfile p = DocumentProfiles::sales();
        int issued = 1;
        // Replaces the number source of this copy of the profile, so the test knows what comes
        // next: issued is raised before use, so the first call gives ...0002 and the second
        // ...0003. The lambda holds issued by reference, which therefore has to outlive the store.
        p.nextNumber = [&issued] { return QString("XS261217001%1").arg(++issued, 4, 10, QChar('0')); };
        DocumentStore store(p);
        // another form stored XS...0001 meanwhile
        store.save(document("XS2612170010001", "K0002", "西北站", {line("G02", "氮气", 15, 1, 5000)}), QString());
        const QString other = snapshot(db);
        // Nothing was loaded, yet the number is stored already, so this is a different document.
        // Treating it as a change would overwrite the one of K0002.
        const auto r = store.save(document("XS2612170010001", "K0001", "华东厂", {line("G01", "氧气", 15, 10, 8000)}), QString());
        QVERIFY(r.renumbered);
        QCOMPARE(r.mode, DocumentStore::Mode::New);
        QCOMPARE(r.number, QString("XS2612170010002"));
        QCOMPARE(store.storedHeader("XS2612170010001").value("khbh").toString(), QString("K0002"));
        QCOMPARE(store.storedLines("XS2612170010001").size(), 1);
        QCOMPARE(store.storedLines("XS2612170010002").first().value("djh").toString(), QString("XS2612170010002"));
        QCOMPARE(stockSold(db, "G02", 15), 1.0);
        QCOMPARE(stockSold(db, "G01", 15), 10.0);
        // a form that loaded another stored document does not undo this one either
        const auto r2 = store.save(document("XS2612170010002", "K0001", "华东厂", {}), "XS2612170019999");
        // The loaded number differs from the stored one, so the save is no change of ...0002 and
        // takes ...0003. Its document has no lines, which is why the G01 count stays at 10.
        QVERIFY(r2.renumbered);
        QCOMPARE(r2.number, QString("XS2612170010003"));
        QCOMPARE(store.storedLines("XS2612170010002").size(), 1);
        QCOMPARE(stockSold(db, "G01", 15), 10.0);
        Q_UNUSED(other);
    }

    void loadedDocumentDeletedMeanwhileSavesAsNew()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        // XS1 is given as loaded but was never stored, which is what a form meets when its
        // document has been deleted. The number is free, so it is kept and the mode is New.
        const auto r = store.save(document("XS1", "K0001", "华东厂", {line("G01", "氧气", 15, 1, 8000)}), "XS1");
        QCOMPARE(r.mode, DocumentStore::Mode::New);
        QCOMPARE(r.number, QString("XS1"));
    }

    void emptyNumberIsRefused()
    {
        TestDb db;
        standard(db);
        const QString before = snapshot(db);
        DocumentStore store(DocumentProfiles::sales());
        // A number of blanks counts as empty.
        QVERIFY_THROWS_EXCEPTION(DbError, store.save(document("  ", "K0001", "华东厂", {line("G01", "氧气", 15, 1, 8000)}), QString()));
        QCOMPARE(snapshot(db), before);
    }

    void failureHalfWayLeavesNoTrace_data()
    {
        QTest::addColumn<int>("failAfter");
        // The counts spread the break over the course of the save. A count that the save does not
        // reach fails the test at the check of failed, so it has to stay within what the changed
        // save runs.
        for (int n : {1, 3, 5, 8, 12, 16, 20, 24, 28})
            QTest::newRow(qPrintable(QString("after %1").arg(n))) << n;
    }
    void failureHalfWayLeavesNoTrace()
    {
        QFETCH(int, failAfter);
        TestDb db;
        standard(db);
        SimulatedFailure failure;
        DocumentStore store(DocumentProfiles::sales(), &failure);
        store.save(document("XS1", "K0001", "华东厂", {line("G01", "氧气", 15, 10, 8000), line("G02", "氮气", 15, 2, 5000)}),
                   QString());
        const QString before = snapshot(db);
        // Set only after the first save, which must succeed so that there is a stored document to
        // change and to delete.
        failure.afterStatements = failAfter;
        bool failed = false;
        try {
            // Changes the customer, a size and a count and adds a gas without a stock row, so a
            // break can fall while old values are taken off as well as while new ones are added.
            store.save(document("XS1", "K0002", "西北站",
                                {line("G01", "氧气", 40, 4, 8000), line("G03", "氩气", 15, 2, 100), line("G02", "氮气", 15, 7, 5000)}),
                       "XS1");
        } catch (const DbError &) {
            failed = true;
        }
        failure.afterStatements = -1;
        QVERIFY(failed);
        QCOMPARE(snapshot(db), before);
        // a delete failing half-way leaves the document too
        if (failAfter < 9) {
            failure.afterStatements = failAfter;
            QVERIFY_THROWS_EXCEPTION(DbError, store.remove("XS1"));
            QCOMPARE(snapshot(db), before);
        }
    }

    // A broken statement (here: the header table lacks a column) rolls back the lines and
    // counter moves already made on the database.
    void databaseErrorRollsBack()
    {
        TestDb db;
        standard(db);
        TDocumentProfile p = DocumentProfiles::sales();
        // Changes the test's own copy of the profile. Unlike the simulated failure, this error
        // comes from the database itself.
        p.headerColumns.append(FieldMap{"nosuchcolumn", "h.djh"});
        const QString before = snapshot(db);
        DocumentStore store(p);
        QVERIFY_THROWS_EXCEPTION(DbError, store.save(document("XS1", "K0001", "华东厂", {line("G01", "氧气", 15, 10, 8000)}), QString()));
        QCOMPARE(snapshot(db), before);
    }

    void listQueries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("total");
        // XS1 and XS2 are dated exactly on the two ends. Their totals are 1200 and 300, as 0.15 t
        // of G01 costs 8000 or 2000 a ton and the G02 line is free.
        QTest::newRow("period, both ends included") << "" << "2026-12-01" << "2026-12-17" << QStringList{"XS1", "XS2"} << "1500";
        QTest::newRow("name filter ignores case") << "西北" << "" << "" << QStringList{"XS2", "XS3"} << "1300";
        QTest::newRow("open start") << "" << "" << "2026-11-30" << QStringList{"XS3"} << "1000";
        QTest::newRow("nothing") << "无此客户" << "" << "" << QStringList{} << "0";
        // No customer name contains a percent sign; passed on as a wildcard it would find all
        // three documents.
        QTest::newRow("wildcards are text") << "%" << "" << "" << QStringList{} << "0";
    }
    void listQueries()
    {
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, numbers);
        QFETCH(QString, total);
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        auto doc = [&](const QString &n, const QString &k, const QString &m, QDate d, double price) {
            DocumentData x = document(n, k, m, {line("G01", "氧气", 15, 10, price), line("G02", "氮气", 15, 1, 0)});
            x.header["drq"] = d;
            store.save(x, QString());
        };
        doc("XS1", "K0001", "华东厂", QDate(2026, 12, 1), 8000);
        doc("XS2", "K0002", "西北站", QDate(2026, 12, 17), 2000);
        doc("XS3", "K0002", "西北站", QDate(2026, 11, 30), 6666.666666666667);
        // An empty text leaves that end of the period open, as the rows without dates rely on. The
        // same filter goes into the list query and the total query, so the total belongs to the
        // listed documents.
        DocumentList::Filter f{name, DocumentList::filterDate(from), DocumentList::filterDate(to)};
        Query q(QStringLiteral("qrkhzcx"), Tdbhouse::adoacccon);
        DocumentList::setHeaderQuery(q, DocumentProfiles::sales(), f);
        q.open();
        QStringList got;
        for (int r = 0; r < q.rowCount(); ++r)
            got << q.value(r, "djh").toString();
        // The order counts too: XS2 comes before XS3 although XS3 has the earlier date.
        QCOMPARE(got, numbers);
        Query s(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        DocumentList::setTotalQuery(s, DocumentProfiles::sales(), f);
        QCOMPARE(DocumentList::totalText(s), total);
        Query l(QStringLiteral("qrkmxcx"), Tdbhouse::adoacccon);
        DocumentList::setLinesQuery(l, DocumentProfiles::sales(), "XS1");
        l.open();
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.value(0, "spbh").toString(), QString("G01"));
        // Month 13 is refused with an error rather than taken as an open end.
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentList::filterDate("2026-13-45"));
    }

    // A save writes its lines and their receivable lines a few dozen rows a statement, moves
    // the rows of each counter table with a statement or two, and costs a few more for the
    // whole document: not one per line, per gas or per counter row.
    void saveRunsFewStatementsForManyLines()
    {
        TestDb db;
        if (TestDb::onPostgres())
            QSKIP("the statements are counted by SQLite");
        standard(db);
        addGas(db, "G04", "丙烷", "", 0, 0);
        addGas(db, "G05", "乙炔", "", 0, 0);
        const QStringList gases{"G01", "G02", "G03", "G04", "G05"};
        QVector<QVariantMap> lines;
        // The remainders by 5 and by 2 give each of the five gases both sizes, so ten stock rows
        // are touched; the count of cylinders runs through 1, 2 and 3.
        for (int i = 0; i < 30; ++i)
            lines << line(gases[i % 5], "气体", i % 2 ? 40 : 15, 1 + i % 3, 8000);
        DocumentStore store(DocumentProfiles::sales());
        // 30 lines: 16 + 8 + 4 + 2 rows a statement; 10 full-cylinder and 5 customer counter rows,
        // moved by a statement a table (a re-save: the customer's taken off first); the number,
        // the codes, and a re-save's stored header, lines and deletes
        const int writes = 2 * 4 + 1;
        struct Case { const char *what; QString loaded; int most; };
        // The limits come to 16 statements for the new document and 21 for the re-save. The second
        // case depends on the first having stored the number it names as loaded.
        for (const Case &c : {Case{"new", QString(), writes + 2 + 5}, Case{"re-save", "XS2612170010001", writes + 3 + 9}}) {
            // Built anew in each round, so each save is counted from 0 and the tracing has ended
            // before the next counter starts.
            CountedStatements counted;
            store.save(document("XS2612170010001", "K0001", "华东厂", lines), c.loaded);
            if (counted.count() > c.most)
                QFAIL(qPrintable(QStringLiteral("%1: %2 statements").arg(c.what).arg(counted.count())));
        }
        // The 15 kg lines of G01 are 0, 10 and 20 with 1, 2 and 3 cylinders. The re-save took the
        // same 6 off before adding them again, so the sum is 6 and not 12.
        QCOMPARE(stockSold(db, "G01", 15), 6.0);
        QCOMPARE(held(db, "K0001", "G04").toDouble(), 12.0);
        // four times the lines, hardly more statements
        QVector<QVariantMap> more;
        for (int i = 0; i < 4; ++i)
            more += lines;
        CountedStatements counted;
        store.save(document("XS2612170010002", "K0001", "华东厂", more), QString());
        // 120 lines have to stay within the limit of 16 that 30 lines have. The count is read
        // before further queries on this connection could add to it.
        QVERIFY2(counted.count() <= writes + 2 + 5, qPrintable(QString::number(counted.count())));
        // The first document's 6 and four times 6 from the second.
        QCOMPARE(stockSold(db, "G01", 15), 30.0);
    }

    // However many lines a document has, they are stored in their order, each with its
    // receivable line, and a re-save with another count of lines replaces them all.
    void linesOfAnyCountKeepTheirOrder_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // The sizes lie just below, on and above 64, with 1 and 130 as the extremes, and the pairs
        // let a document both grow and shrink.
        for (const auto &[a, b] : {std::pair{1, 130}, {63, 64}, {64, 65}, {65, 1}, {130, 63}})
            QTest::newRow(qPrintable(QStringLiteral("%1 then %2").arg(a).arg(b))) << a << b;
    }
    void linesOfAnyCountKeepTheirOrder()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        const auto lines = [](int n) {
            QVector<QVariantMap> out;
            // The remark carries the line's index, so a line stored out of place shows up even
            // where gas, size and count are equal.
            for (int i = 0; i < n; ++i)
                out << line(i % 3 ? "G01" : "G02", "气体", i % 2 ? 40 : 15, 1 + i % 4, 8000, QString::number(i));
            return out;
        };
        QString loaded;
        for (const int n : {first, second}) {
            store.save(document("XS1", "K0002", "西北站", lines(n)), loaded);
            // The first round saves a new document and the second changes it.
            loaded = "XS1";
            const auto stored = store.storedLines("XS1");
            QCOMPARE(stored.size(), n);
            double g01at15 = 0;
            for (int i = 0; i < n; ++i) {
                QCOMPARE(stored[i].value("bzsm").toString(), QString::number(i));
                QCOMPARE(stored[i].value("xsmpsl").toDouble(), 1.0 + i % 4);
                // Recomputes what the lines put on G01 at 15 kg: the index must be even and not
                // divisible by 3. Index 2 adds 3 cylinders, index 4 adds 1.
                if (i % 3 && i % 2 == 0)
                    g01at15 += 1 + i % 4;
            }
            QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
            // Ordered by iid, the receivable lines have to come back in the order of the document
            // lines.
            QVERIFY(q.exec("select sl, xhgg from q_xszlcwb where djh = 'XS1' order by iid"));
            for (int i = 0; i < n; ++i) {
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toDouble(), 1.0 + i % 4);
                QCOMPARE(q.value(1).toDouble(), i % 2 ? 40.0 : 15.0);
            }
            // No row may be left over, which matters when the second save has fewer lines than the
            // first.
            QVERIFY(!q.next());
            QCOMPARE(stockSold(db, "G01", 15), g01at15);
        }
    }

    // A text too long for its column in any line stops the save, naming the field, with
    // nothing stored.
    void anOverlongTextInALaterLineStoresNothing()
    {
        TestDb db;
        standard(db);
        DocumentStore store(DocumentProfiles::sales());
        QVector<QVariantMap> lines;
        // One line far down the document has a remark of 201 characters, one over the limit. The
        // character is not ASCII, so the message also shows that characters are counted, not
        // bytes.
        for (int i = 0; i < 100; ++i)
            lines << line("G01", "氧气", 15, 1, 8000, i == 90 ? QString(201, QChar(0x6c14)) : QString());
        const QString before = snapshot(db);
        QString text;
        // Caught by hand because the text is compared. If nothing is thrown the text stays empty
        // and the comparison fails.
        try {
            store.save(document("XS1", "K0001", "华东厂", lines), QString());
        } catch (const DbError &e) {
            text = e.text();
        }
        QCOMPARE(text, QString("备注说明不能超过200个字符（现有201个字符）！"));
        QCOMPARE(snapshot(db), before);
    }

    void counterRowsAreUniquePerKey()
    {
        TestDb db;
        standard(db);
        // The database itself refuses a second row for a key, and it compares codes as the
        // counters do: g01 is the G01 that already has a 15 kg row.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into q_qtpkcb (spbh, xhgg) values ('g01', 15)"));
        // The first insert must succeed and gives the second, with a trailing blank, something to
        // collide with.
        db.exec("insert into q_qtkcb (spbh, spmc) values ('G01', '氧气')");
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into q_qtkcb (spbh) values ('G01 ')"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into q_xshzb (djh) values ('A'), ('A')"));
        db.exec("insert into q_khmxb (khbh, spbh) values ('K77', 'G01')");
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into q_khmxb (khbh, spbh) values ('k77 ', 'g01')"));
        // The row was inserted without this column, so the 0 is what an unset count reads as.
        QCOMPARE(db.scalar("select rksl from q_qtkcb").toDouble(), 0.0);
        // In SQL the difference would be null if either count were null, and would then read as 0
        // here instead of 80.
        QCOMPARE(db.scalar("select czpsl - xspsl from q_qtpkcb where spbh = 'G02'").toDouble(), 80.0);
    }
};

QTEST_MAIN(TstSalesStore)
#include "tst_salesstore.moc"
