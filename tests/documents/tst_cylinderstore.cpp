/*
 * Runs DocumentStore against a test database with three document profiles and checks that the
 * counter tables stay in step with the stored lines. The helpers read the counter tables named by
 * a profile, replay the moves of the stored lines on top of the starting values and compare the
 * two. The scenarios therefore build on each other: a document saved early is changed, hit by
 * simulated failures and finally deleted, and the starting counters must be read before the first
 * save. Further tests cover opening-debt lines, line amounts, the counts that returns write back
 * to rental lines, and rounding.
 */
#include "cylinderfixture.h"
#include "documents/documentlist.h"
#include "documents/entrysearch.h"
#include "data/query.h"
#include "documents/rentalreturns.h"
#include "data/preparedstatements.h"
#include <QTest>

using namespace CylinderFixture;

namespace {
// Any key other than "stockin" and "recovery" ends at the rental return, which is how the data row
// "return" is resolved. A new profile needs a branch of its own, or its rows would silently test
// rental returns.
const TDocumentProfile &profile(const QString &key)
{
    return key == "stockin" ? DocumentProfiles::stockIn() : key == "recovery" ? DocumentProfiles::recovery()
                                                                              : DocumentProfiles::rentalReturn();
}

// Stock-in documents take supplier codes, the other two share the customer codes. Which is 1 for
// the first partner, and any other value gives the second.
QString partnerOf(const QString &key, int which)
{
    return key == "stockin" ? (which == 1 ? "S0001" : "S0002") : (which == 1 ? "K0001" : "K0002");
}

// Counter values by table|key|column.
using Counters = QMap<QString, double>;

// Builds the map key from table, column and the key values of one row. The values are trimmed and
// lower-cased, so a line with "g03 " and a counter row with "G03" meet under the same key. The
// values are looked up by the line's column name (c.from), not by the counter table's.
QString keyOf(const CounterEffect &e, const QVariantMap &row)
{
    QString k = e.table + "|" + e.column;
    for (const CounterKey &c : e.keys)
        k += "|" + row.value(c.from).toString().trimmed().toLower();
    return k;
}

Counters readCounters(TestDb &db, const TDocumentProfile &p)
{
    // The result has one entry per effect and counter row. A table named by two effects is read
    // twice, each time for another entry of the map.
    Counters out;
    PreparedStatements st(Tdbhouse::adoacccon);
    for (const CounterEffect &e : p.counters)
        for (const Rows::Row &r : st.select(QString("select * from %1").arg(e.table))) {
            // Counter rows carry their keys under c.column, while keyOf() looks for c.from.
            // Renaming them here lets one function build the key for counter rows and document
            // lines alike.
            QVariantMap keyed;
            for (const CounterKey &c : e.keys)
                keyed.insert(c.from, r.value(c.column));
            out.insert(keyOf(e, keyed), r.value(e.column).toDouble());
        }
    Q_UNUSED(db);
    return out;
}

// Every counter row holds its starting value plus the stored documents' moves (created
// rows start at 0), and no row exists that no starting row or stored line accounts for.
void checkCounters(TestDb &db, const TDocumentProfile &p, const Counters &start)
{
    // The expected values are computed from the lines now in the database, not from the arguments
    // of the last save. The check can thus follow any step, including deletes and renumbered
    // documents.
    Counters expected = start;
    PreparedStatements st(Tdbhouse::adoacccon);
    // The condition drops lines with an empty number and also those with a null number, since a
    // comparison with null is not true in SQL. Such lines belong to no stored document.
    const auto lines = st.select(QString("select * from %1 where djh <> '' order by iid").arg(p.lineTable));
    const Counters now = readCounters(db, p);
    for (const CounterEffect &e : p.counters)
        for (const Rows::Row &l : lines) {
            const QString k = keyOf(e, l.toMap());
            // Whether a row existed is judged by the start map. A gas unknown at the start is
            // skipped for effects that create no rows; for the others the next line begins at 0,
            // as QMap's operator[] inserts a zero for a new key.
            if (!start.contains(k) && !e.createMissing)
                continue;   // no row: the move changed nothing
            expected[k] += e.sign * l.value(e.quantity).toDouble();
        }
    // The fallback -12345 makes a missing counter row fail. With the default of 0, a row that
    // should exist with the value 0 could be absent unnoticed.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(qAbs(now.value(it.key(), -12345) - it.value()) < 1e-9,
                 qPrintable(QString("%1: %2, expected %3").arg(it.key()).arg(now.value(it.key(), -12345)).arg(it.value())));
    // The reverse direction finds rows nobody accounts for. A row at 0 is accepted, because one
    // created by a stock-in stays behind after its document is deleted and then has neither a
    // starting value nor a line.
    for (auto it = now.begin(); it != now.end(); ++it)
        QVERIFY2(expected.contains(it.key()) || qFuzzyIsNull(it.value()), qPrintable(it.key()));
}

// Whole rows as text, for the stricter check that a save changed nothing at all. checkCounters()
// looks only at the columns the profile names; this sees each column, and the order by iid keeps
// two readings comparable.
QString counters()
{
    return rows("select * from q_qtkcb order by iid") + rows("select * from q_khmxb order by iid")
        + rows("select * from q_mpkcb order by iid") + rows("select * from q_kpkcb order by iid");
}

QVector<double> lineCounts(const QString &rental, const char *column)
{
    // The column name is put into the SQL text because an identifier cannot be a bound parameter;
    // the document number is bound. Sorting by iid gives the counts in the order in which the
    // expected vectors list the lines.
    QVector<double> out;
    PreparedStatements st(Tdbhouse::adoacccon);
    for (const Rows::Row &r : st.select(QString("select %1 from q_zlmxb where djh = :d order by iid").arg(column), {{"d", rental}}))
        out << r.value(column).toDouble();
    return out;
}
}

// Each test that needs the database creates its own TestDb and fills it with standard(), so these
// tests can run alone or in any order. Only the steps inside one test depend on each other.
class TstCylinderStore : public QObject {
    Q_OBJECT
private slots:

    // The store's scenarios on each of the three documents; after each step the counters
    // equal the starting values plus the moves of the stored documents.
    void scenarios_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *k : {"stockin", "recovery", "return"})
            QTest::newRow(k) << QString(k);
    }
    void scenarios()
    {
        QFETCH(QString, key);
        const TDocumentProfile &p = profile(key);
        TestDb db;
        standard(db);
        // Both readings must come before the first save: start is the base for each
        // checkCounters() call, and the snapshot is what the final deletes have to restore.
        const Counters start = readCounters(db, p);
        const QString empty = snapshot();
        // Declared before the store that receives its address, so it is destroyed after it. It is
        // switched on by setting afterStatements and off again with -1.
        SimulatedFailure failure;
        DocumentStore store(p, &failure);
        const QString a = p.numberPrefix + "2612170010001";

        // new
        auto r = store.save(document(p, a, partnerOf(key, 1), {line(p, "G01", 10, 3000), line(p, "G02", 4, 2000), line(p, "G01", 2.5, 3000)}),
                            QString());
        QCOMPARE(r.mode, DocumentStore::Mode::New);
        // The two G01 lines stay separate lines although they move the same counter, here by 10 +
        // 2.5 = 12.5.
        QCOMPARE(store.storedLines(a).size(), 3);
        QCOMPARE(store.storedHeader(a).value(p.partnerCodeColumn).toString(), partnerOf(key, 1));
        checkCounters(db, p, start);

        // unchanged re-save: nothing moves
        const QString counterRows = counters();
        // Passing the stored number as the last argument makes this a change of that document; an
        // empty one means a new document. The old lines' moves and the new ones must cancel out
        // exactly, so the counter rows are compared as text.
        r = store.save(document(p, a, partnerOf(key, 1), {line(p, "G01", 10, 3000), line(p, "G02", 4, 2000), line(p, "G01", 2.5, 3000)}), a);
        QCOMPARE(r.mode, DocumentStore::Mode::Change);
        QCOMPARE(counters(), counterRows);
        QCOMPARE(store.storedLines(a).size(), 3);
        checkCounters(db, p, start);

        // changed quantity, gas and partner
        store.save(document(p, a, partnerOf(key, 1), {line(p, "G01", 12, 3000), line(p, "G02", 4, 2000)}), a);
        checkCounters(db, p, start);
        // The first line changes its gas, so G01 has to lose its 12 while G02 goes from 4 to 16.
        // Taking back only the difference in quantity would leave G01 too high.
        store.save(document(p, a, partnerOf(key, 1), {line(p, "G02", 12, 3000), line(p, "G02", 4, 2000)}), a);
        checkCounters(db, p, start);
        store.save(document(p, a, partnerOf(key, 2), {line(p, "G01", 6, 3000), line(p, "G02", 1, 2000)}), a);
        QCOMPARE(store.storedHeader(a).value(p.partnerCodeColumn).toString(), partnerOf(key, 2));
        checkCounters(db, p, start);

        // a gas without counter row: stock-in creates it, the others move nothing
        const QString b = p.numberPrefix + "2612170010002";
        // Two lines of one unknown gas follow. Where rows are created there must be one new row
        // holding 7 + 1 = 8, not one row per line.
        const int before = db.scalar("select count(*) from " + p.counters.first().table).toInt();
        store.save(document(p, b, partnerOf(key, 1), {line(p, "G03", 7, 100), line(p, "G03", 1, 100)}), QString());
        const int after = db.scalar("select count(*) from " + p.counters.first().table).toInt();
        QCOMPARE(after, p.counters.first().createMissing ? before + 1 : before);
        if (key == "stockin") {
            QCOMPARE(db.scalar("select rksl from q_qtkcb where spbh = 'G03'").toDouble(), 8.0);
            QCOMPARE(db.scalar("select dw from q_qtkcb where spbh = 'G03'").toString(), QString("吨"));
        }
        checkCounters(db, p, start);

        // all blank: a header, no lines, no move
        const QString c = p.numberPrefix + "2612170010003";
        const Counters countersBeforeBlank = readCounters(db, p);
        store.save(document(p, c, partnerOf(key, 1), {}), QString());
        QVERIFY(store.exists(c));
        QCOMPARE(store.storedLines(c).size(), 0);
        QCOMPARE(store.storedHeader(c).value("djh").toString(), c);
        QCOMPARE(readCounters(db, p), countersBeforeBlank);

        // clash: a new document whose number was taken meanwhile gets the next free one
        TDocumentProfile renumbering = p;
        // Replaces the number source by a fixed answer, so the number given after the clash is
        // known. Document b is already stored, and the save below passes an empty old number, so
        // it counts as new and must not overwrite b.
        renumbering.nextNumber = [&] { return p.numberPrefix + "2612170010009"; };
        DocumentStore other(renumbering);
        const QString storedB = rows(QString("select djh, spbh from %1 where djh = '%2' order by iid").arg(p.lineTable, b));
        r = other.save(document(p, b, partnerOf(key, 2), {line(p, "G01", 1, 1)}), QString());
        QVERIFY(r.renumbered);
        QCOMPARE(r.number, p.numberPrefix + "2612170010009");
        QCOMPARE(rows(QString("select djh, spbh from %1 where djh = '%2' order by iid").arg(p.lineTable, b)), storedB);
        checkCounters(db, p, start);

        // failure half-way through a re-save and a delete: nothing changes
        for (int n : {1, 2, 3, 5, 8, 11}) {
            // Taken anew in each round. The failing save changes quantities, gases and the partner
            // at once, so a partly kept transaction would show in the comparison.
            const QString s = snapshot();
            failure.afterStatements = n;
            bool failed = false;
            try {
                store.save(document(p, a, partnerOf(key, 1), {line(p, "G02", 3, 5), line(p, "G01", 9, 5), line(p, "G03", 2, 5)}), a);
            } catch (const DbError &) {
                failed = true;
            }
            failure.afterStatements = -1;
            // Also proves that the save really runs far enough to reach the chosen statement, up
            // to 11. Were it shorter, no exception would come and the unchanged snapshot would
            // prove nothing.
            QVERIFY(failed);
            QCOMPARE(snapshot(), s);
            if (n > 4)
                continue;   // a delete runs fewer statements
            // Reached only for n = 1, 2 and 3. The failure must be set again since it was switched
            // off after the save.
            failure.afterStatements = n;
            QVERIFY_THROWS_EXCEPTION(DbError, store.remove(a));
            failure.afterStatements = -1;
            QCOMPARE(snapshot(), s);
        }

        // delete: everything the saves did is taken back
        for (const QString &n : {a, b, c, QString(p.numberPrefix + "2612170010009")})
            QVERIFY(store.remove(n));
        // The second removal of a number finds nothing and reports false instead of throwing.
        QVERIFY(!store.remove(a));
        checkCounters(db, p, start);
        if (key == "stockin")
            db.exec("delete from q_qtkcb where spbh = 'G03'");   // the created row stays, at 0
        // Comparable only after the zero row for G03 is gone; the counter check above accepts that
        // row, a comparison of whole snapshots would not.
        QCOMPARE(snapshot(), empty);
    }

    void emptyNumberIsRefused_data() { scenarios_data(); }
    void emptyNumberIsRefused()
    {
        QFETCH(QString, key);
        const TDocumentProfile &p = profile(key);
        TestDb db;
        standard(db);
        const QString before = snapshot();
        // The number is a single blank, so the store has to treat a number of blanks as empty. The
        // snapshot then shows that the refusal left nothing written.
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentStore(p).save(document(p, " ", partnerOf(key, 1), {line(p, "G01", 1, 1)}), QString()));
        QCOMPARE(snapshot(), before);
    }

    // The suppliers' opening-debt lines (no document number) are never shown, changed or
    // deleted by the stock-in paths.
    void openingDebtLinesAreNeverTouched()
    {
        TestDb db;
        standard(db);
        // One line has an empty number and the other null, as the two behave differently in SQL
        // comparisons. Both must survive.
        db.exec("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, rkmpsl, dj, je) values "
                "('', '2025-12-17', 'S0001', '长江气源', '供应商期初欠款', '供应商期初欠款', 1, 900, 900), "
                "(null, '2025-12-17', 'S0002', '黄河气源', '供应商期初欠款', '供应商期初欠款', 1, 50, 50)");
        const QString pseudo = rows("select * from q_rkmxb order by iid");
        const double rksl = db.scalar("select sum(rksl) from q_qtkcb").toDouble();
        const TDocumentProfile &p = DocumentProfiles::stockIn();
        DocumentStore store(p);
        // An empty number must not act as a key that matches these lines, neither for reading nor
        // for deleting. After that a document is saved, changed and removed, and the lines and the
        // sum of rksl must be as before.
        QVERIFY(store.storedLines("").isEmpty());
        QVERIFY(!store.remove(""));
        store.save(document(p, "RK1", "S0001", {line(p, "G01", 2, 10)}), QString());
        store.save(document(p, "RK1", "S0001", {line(p, "G02", 3, 10)}), "RK1");
        QVERIFY(store.remove("RK1"));
        QCOMPARE(rows("select * from q_rkmxb order by iid"), pseudo);
        QCOMPARE(db.scalar("select sum(rksl) from q_qtkcb").toDouble(), rksl);
        // the list of an empty period shows no line
        Query q(QStringLiteral("qrkhzcx"), Tdbhouse::adoacccon);
        // Both lines are dated 2025-12-17 and lie inside this period, so a count of 0 shows that
        // the date alone does not bring them in.
        DocumentList::setHeaderQuery(q, p, {"", QDate(2025, 1, 1), QDate(2025, 12, 31)});
        q.open();
        QCOMPARE(q.rowCount(), 0);
        Query s(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        DocumentList::setTotalQuery(s, p, {"", QDate(), QDate()});
        QCOMPARE(DocumentList::totalText(s), QString("0"));
    }

    void stockInLineAmountAndCreatedRow()
    {
        TestDb db;
        standard(db);
        // A price of null counts as 0 and gives the amount 0. With a price, je is rkmpsl times dj:
        // 2.5 * 3000.1 = 7500.25.
        QVariantMap l{{"rkmpsl", 2.5}, {"dj", QVariant()}};
        DocumentProfiles::stockIn().beforePost(l);
        QCOMPARE(l.value("je").toDouble(), 0.0);
        l = {{"rkmpsl", 2.5}, {"dj", 3000.1}};
        DocumentProfiles::stockIn().beforePost(l);
        QCOMPARE(l.value("je").toDouble(), 2.5 * 3000.1);
        const TDocumentProfile &p = DocumentProfiles::stockIn();
        DocumentStore store(p);
        // The gas code differs in case and in a trailing blank. Both lines must land on one
        // created row with 10 + 2 = 12, and the header total is 12 * 3000 = 36000.
        store.save(document(p, "RK1", "S0001", {line(p, "g03 ", 10, 3000), line(p, "G03", 2, 3000)}), QString());
        QCOMPARE(db.scalar("select count(*) from q_qtkcb where lower(rtrim(spbh)) = 'g03'").toInt(), 1);
        QCOMPARE(db.scalar("select rksl from q_qtkcb where lower(rtrim(spbh)) = 'g03'").toDouble(), 12.0);
        const auto lines = store.storedLines("RK1");
        QCOMPARE(lines[0].value("xhgg").toString(), QString());
        QCOMPARE(lines[0].value("fhkpsl").toDouble(), 0.0);
        QCOMPARE(lines[0].value("ssgs").toString(), QString());
        QCOMPARE(lines[0].value("gysmc").toString(), QString("长江气源"));
        QCOMPARE(store.storedHeader("RK1").value("zje").toDouble(), 36000.0);
        QCOMPARE(store.storedHeader("RK1").value("yfkje").toDouble(), 0.0);
    }

    // Returned and not-returned counts of a rental document.
    void rentalCounts()
    {
        TestDb db;
        standard(db);
        const TDocumentProfile &zl = DocumentProfiles::recovery();
        const TDocumentProfile &gh = DocumentProfiles::rentalReturn();
        // The two stores work on the same database: saving or removing through returns also
        // updates ghsl and wghsl on the lines of the rental document it names.
        DocumentStore rentals(zl), returns(gh);
        rentals.save(document(zl, "ZL1", "K0001", {line(zl, "G01", 10), line(zl, "G02", 5), line(zl, "G01", 4)}), QString());
        rentals.save(document(zl, "ZL2", "K0001", {line(zl, "G01", 6)}), QString());
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{0, 0, 0}));   // nothing returned yet

        // two returns against one rental: the sum of both
        returns.save(document(gh, "GH1", "K0001", {line(gh, "G01", 1.2)}, "ZL1"), QString());
        returns.save(document(gh, "GH2", "K0001", {line(gh, "G01", 1.3)}, "ZL1"), QString());
        // The returns are summed per gas first, 1.2 + 1.3 = 2.5, then rounded half to even. Each
        // line of the gas gets the full 2, not a share, so the not-returned counts are 10 - 2 = 8
        // and 4 - 2 = 2.
        QCOMPARE(lineCounts("ZL1", "ghsl"), (QVector<double>{2, 0, 2}));   // 2.5 -> 2
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{8, 5, 2}));
        returns.save(document(gh, "GH2", "K0001", {line(gh, "G01", 2.3)}, "ZL1"), "GH2");
        QCOMPARE(lineCounts("ZL1", "ghsl"), (QVector<double>{4, 0, 4}));   // 3.5 -> 4
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{6, 5, 0}));
        // The counters take the unrounded 3.5. Only the counts on the rental lines are rounded.
        QCOMPARE(db.scalar("select zlsl from q_mpkcb where spbh = 'G01'").toDouble(), 60 - 3.5);
        QCOMPARE(db.scalar("select ghsl from q_kpkcb where spbh = 'G01'").toDouble(), 2 + 3.5);
        QCOMPARE(db.scalar("select ljmpsl from q_khmxb where khbh = 'K0001' and spbh = 'G01'").toDouble(), 30 - 3.5);

        // over-return: negative not-returned count
        returns.save(document(gh, "GH3", "K0001", {line(gh, "G02", 7)}, "ZL1"), QString());
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{6, -2, 0}));

        // the recovery document saved again keeps the counts true
        rentals.save(document(zl, "ZL1", "K0001", {line(zl, "G01", 10), line(zl, "G02", 5), line(zl, "G01", 4)}), "ZL1");
        // Re-saving passes lines without any counts, so the values here must have been worked out
        // again from the stored returns.
        QCOMPARE(lineCounts("ZL1", "ghsl"), (QVector<double>{4, 7, 4}));
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{6, -2, 0}));

        // a return moved to another rental document recomputes both
        returns.save(document(gh, "GH3", "K0001", {line(gh, "G01", 1)}, "ZL2"), "GH3");
        // GH3 held 7 of G02 against ZL1 and now holds 1 of G01 against ZL2. ZL1 must lose the 7,
        // which brings G02 back to 5, and ZL2 goes to 6 - 1 = 5.
        QCOMPARE(lineCounts("ZL1", "ghsl"), (QVector<double>{4, 0, 4}));
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{6, 5, 0}));
        QCOMPARE(lineCounts("ZL2", "ghsl"), (QVector<double>{1}));
        QCOMPARE(lineCounts("ZL2", "wghsl"), (QVector<double>{5}));

        // deleting returns: the remaining ones count, a gas without any gets back sl
        QVERIFY(returns.remove("GH2"));
        // Only GH1 with 1.2 remains, which rounds to 1.
        QCOMPARE(lineCounts("ZL1", "ghsl"), (QVector<double>{1, 0, 1}));
        QVERIFY(returns.remove("GH1"));
        QCOMPARE(lineCounts("ZL1", "ghsl"), (QVector<double>{0, 0, 0}));
        // With the last return gone, wghsl equals the full quantity. It differs from the 0 of a
        // rental that never had a return.
        QCOMPARE(lineCounts("ZL1", "wghsl"), (QVector<double>{10, 5, 4}));
        QVERIFY(returns.remove("GH3"));
        QCOMPARE(lineCounts("ZL2", "wghsl"), (QVector<double>{6}));
        QCOMPARE(db.scalar("select zlsl from q_mpkcb where spbh = 'G01'").toDouble(), 60.0);
        QCOMPARE(db.scalar("select ghsl from q_kpkcb where spbh = 'G02'").toDouble(), 0.0);

        // the not-returned query lists what is still out
        Query q(QStringLiteral("qrkmxcx"), Tdbhouse::adoacccon);
        EntrySearch::setNotReturnedSearch(q, "华东", QDate(2026, 12, 1), QDate(2026, 12, 17));
        q.open();
        // Three lines of ZL1 and one of ZL2, each with its full quantity out again.
        QCOMPARE(q.rowCount(), 4);
        QCOMPARE(q.value(0, "djh").toString(), QString("ZL1"));
    }

    void rounding_data()
    {
        QTest::addColumn<QVector<double>>("quantities");
        QTest::addColumn<double>("returned");
        QTest::newRow("2.5") << QVector<double>{2.5} << 2.0;
        QTest::newRow("3.5") << QVector<double>{3.5} << 4.0;
        // Shows that the sum is rounded, not each quantity: 0.7 + 1.8 = 2.5 gives 2, while
        // rounding first would give 1 + 2 = 3.
        QTest::newRow("0.7 + 1.8") << QVector<double>{0.7, 1.8} << 2.0;
        QTest::newRow("2.6") << QVector<double>{2.6} << 3.0;
        QTest::newRow("nothing") << QVector<double>{} << 0.0;
    }
    void rounding()
    {
        QFETCH(QVector<double>, quantities);
        QFETCH(double, returned);
        QCOMPARE(RentalReturns::returnedCount(quantities), returned);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TstCylinderStore)
#include "tst_cylinderstore.moc"
