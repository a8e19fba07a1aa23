/*
 * Tests the storage of customers and suppliers directly against a test database, without windows.
 * Tests call save, saveMany, updateOwedRow or the delete functions and then read the tables with
 * plain SQL, so the store's own queries do not vouch for themselves. A party is spread over a
 * header row, one opening-debt line kept in the same table as the document lines, and
 * owed-cylinder rows; much of the code checks that changing one part leaves the others and the
 * documents alone. Owed rows need their gases stored first, which is why storeGases runs before
 * such saves.
 */
#include "testdb.h"
#include "smallbatches.h"
#include "masterdata/partystore.h"
#include "admin/session.h"
#include "data/dialect.h"
#include "data/schema.h"
#include <QSqlQuery>
#include <QTest>

using namespace PartyStore;
// Lets Party serve as a column type in the data-driven tests. The macro has to stand at global
// scope and name the type in full.
Q_DECLARE_METATYPE(PartyStore::Party)

// Customers and suppliers: master rows, opening-debt lines, owed-cylinder rows, deletes.
class TstPartyStore : public QObject {
    Q_OBJECT

    static Header header(const QString &code, const QString &name, double debt = 0)
    {
        // Fixed values fill the fields a test does not care about. Every header therefore has the
        // same phone, which matters where a test filters by phone or makes it unique.
        Header h;
        h.code = code;
        h.name = name;
        h.contact = QStringLiteral("李四");
        h.phone = QStringLiteral("13800000000");
        h.address = QStringLiteral("东街1号");
        h.remark = QStringLiteral("备注");
        h.openingDebt = debt;
        return h;
    }
    // Builds the gas name the same way storeGases does, so the row agrees with the stored gas.
    // Without a model the size stays empty.
    static OwedRow owed(const QString &gas, double count, const QString &model = QString())
    {
        return OwedRow{gas, QStringLiteral("气体") + gas, model, QStringLiteral("瓶"), count};
    }
    // The gases the owed rows name: a save names stored gases only.
    static void storeGases(TestDb &db)
    {
        // S0009 must stay out of this list: owedRowNamesAStoredGas uses it as the unknown gas.
        for (const char *gas : {"S0001", "S0002", "S0003", "S0005"})
            db.exec("insert into s_spmcb (spbh, spmc) values (:g, :n)", {{"g", gas}, {"n", QStringLiteral("气体") + gas}});
    }
    // Opening lines share a table with document lines and are told apart by the special gas code
    // in t.openingGas, so a party's documents are not counted here.
    static int openingLines(TestDb &db, Party p, const QString &code)
    {
        const Tables &t = tables(p);
        return db.scalar(QStringLiteral("select count(*) from %1 where %2 = :c and spbh = :g").arg(t.opening, t.code),
                         {{"c", code}, {"g", t.openingGas}}).toInt();
    }
    // Returns the first row only, with field names in lower case so that lookups do not depend on
    // the case the engine reports. No row gives an empty map, whose value() is an invalid variant.
    static QVariantMap row(TestDb &db, const QString &sql, const QVariantMap &params = {})
    {
        Query q(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        QVariantMap out;
        if (q.isEmpty())
            return out;
        for (const QString &f : q.fields())
            out.insert(f.toLower(), q.value(0, f));
        return out;
    }
    // Sets the document counters of a customer's row as sales and recovery would.
    static void moveCounters(TestDb &db, const QString &code, const QString &gas, double sold, double back)
    {
        // Adds to the stored counters, so repeated calls for one gas accumulate. The owed row must
        // already exist; without a match the update changes nothing.
        db.exec("update q_khmxb set xssl = xssl + :s, hssl = hssl + :h where khbh = :c and spbh = :g",
                {{"s", sold}, {"h", back}, {"c", code}, {"g", gas}});
    }

    // The party rows and opening-debt lines, in a fixed order, iids left out.
    static QStringList snapshot(TestDb &db, Party p)
    {
        const Tables &t = tables(p);
        QStringList out;
        Query q(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("select %1, %2, lxr, lxdh, addr, qcqkje, bzsm from %3").arg(t.code, t.name, t.header));
        q.open();
        for (const QVariantList &r : q.rows()) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString();
            out << QStringLiteral("H|") + cells.join(QLatin1Char('|'));
        }
        // The same query object is used again for the opening table, which also holds the document
        // lines, so the snapshot covers those as well.
        q.setSql(QStringLiteral("select * from %1").arg(t.opening));
        q.open();
        for (const QVariantList &r : q.rows()) {
            QStringList cells;
            // The iid is skipped because two ways of saving the same data may number their rows
            // differently. The date is brought to ISO text so that its raw form does not affect
            // the comparison.
            for (int c = 0; c < r.size(); ++c)
                if (q.fields()[c].toLower() != QLatin1String("iid"))
                    cells << (q.fields()[c].toLower() == QLatin1String("drq") ? Dialect::toDate(r[c]).toString(Qt::ISODate)
                                                                                : r[c].toString());
            out << QStringLiteral("L|") + cells.join(QLatin1Char('|'));
        }
        // Neither query has an order by, so sorting the finished text is what makes two snapshots
        // comparable. The H and L prefixes keep headers and lines apart.
        out.sort();
        return out;
    }

private slots:
    // The session is global state. Without the reset, the operator name set in
    // newSupplierWritesHeaderAndOpeningLine would carry over into later tests.
    void init() { Session::reset(); }

    // Saves one customer without debt or owed row and checks each column. The line's date is 1
    // June 2026 less 365 days, which is 1 June 2025.
    void newCustomerWritesHeaderAndOpeningLine()
    {
        TestDb db;
        QVERIFY(!save(Party::Customer, header("K0001", "张三"), nullptr, QDate(2026, 6, 1)).existed);
        const QVariantMap h = row(db, "select * from q_khhzb");
        QCOMPARE(h.value("khbh").toString(), QString("K0001"));
        QCOMPARE(h.value("lxr").toString(), QString("李四"));
        QCOMPARE(h.value("addr").toString(), QString("东街1号"));
        QCOMPARE(h.value("qcqkje").toDouble(), 0.0);
        const QVariantMap l = row(db, "select * from q_xszlcwb");
        QCOMPARE(l.value("djh").toString(), QString(""));
        QCOMPARE(Dialect::toDate(l.value("drq")), QDate(2025, 6, 1));
        QCOMPARE(l.value("khmc").toString(), QString("张三"));
        QCOMPARE(l.value("spbh").toString(), CustomerOpeningGas);
        QCOMPARE(l.value("spmc").toString(), CustomerOpeningGas);
        // A customer's opening line leaves the size null, whereas a supplier's holds an empty
        // text; the supplier test checks the other form.
        QVERIFY(l.value("xhgg").isNull());
        QCOMPARE(l.value("dw").toString(), QString(""));
        // The quantity is 1, so price and amount are the same figure, here 0 because no debt was
        // given.
        QCOMPARE(l.value("sl").toDouble(), 1.0);
        QCOMPARE(l.value("dj").toDouble(), 0.0);
        QCOMPARE(l.value("je").toDouble(), 0.0);
        QCOMPARE(l.value("lx").toString(), QString("销售"));
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 0);
    }

    void newSupplierWritesHeaderAndOpeningLine()
    {
        TestDb db;
        // Has to be set before the save, since the supplier's opening line records the operator in
        // czy.
        Session::CurrentOperatorName = QStringLiteral("王五");
        QVERIFY(!save(Party::Supplier, header("G0001", "气源厂", 1234.5), nullptr, QDate(2026, 6, 1)).existed);
        QCOMPARE(db.scalar("select qcqkje from q_gyshzb where gysbh = 'G0001'").toDouble(), 1234.5);
        const QVariantMap l = row(db, "select * from q_rkmxb");
        QCOMPARE(l.value("djh").toString(), QString(""));
        QCOMPARE(Dialect::toDate(l.value("drq")), QDate(2025, 6, 1));
        QCOMPARE(l.value("gysmc").toString(), QString("气源厂"));
        QCOMPARE(l.value("spbh").toString(), SupplierOpeningGas);
        QCOMPARE(l.value("spmc").toString(), SupplierOpeningGas);
        QCOMPARE(l.value("xhgg").toString(), QString(""));
        // One cylinder at 1234.5 gives the amount 1234.5; the two other quantities must not add to
        // it.
        QCOMPARE(l.value("rkmpsl").toDouble(), 1.0);
        QCOMPARE(l.value("fhkpsl").toDouble(), 0.0);
        QCOMPARE(l.value("ljjpsl").toDouble(), 0.0);
        QCOMPARE(l.value("je").toDouble(), 1234.5);
        QCOMPARE(l.value("dj").toDouble(), 1234.5);
        QCOMPARE(l.value("czy").toString(), QString("王五"));
        QCOMPARE(l.value("bzsm").toString(), QString(""));
    }

    // Exactly one opening line per party, re-dated and re-priced by every save, dated
    // 365 days before the save (not one calendar year: 29 February counts).
    void openingLineReplacedAndDated_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<QDate>("secondDay");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("customer") << Party::Customer << QDate(2026, 1, 10) << QDate(2026, 12, 17) << QDate(2025, 12, 17);
        // 29 February 2024 is day 60 of its year. Going back 60 days reaches 31 December 2023, and
        // 305 more reach day 60 of 2023, which is 1 March.
        QTest::newRow("customer leap day") << Party::Customer << QDate(2024, 1, 1) << QDate(2024, 2, 29) << QDate(2023, 3, 1);
        // 28 February 2025 is day 59. Going back 59 days reaches 31 December 2024, and 306 more
        // reach day 60 of that leap year, 29 February.
        QTest::newRow("customer onto leap day") << Party::Customer << QDate(2025, 1, 1) << QDate(2025, 2, 28) << QDate(2024, 2, 29);
        // 1 March 2024 is day 61, so 61 days and then 304 more lead to day 61 of 2023, 2 March. A
        // step of one calendar year would give 1 March instead.
        QTest::newRow("customer after leap day") << Party::Customer << QDate(2024, 1, 1) << QDate(2024, 3, 1) << QDate(2023, 3, 2);
        QTest::newRow("supplier leap day") << Party::Supplier << QDate(2023, 5, 5) << QDate(2024, 2, 29) << QDate(2023, 3, 1);
        QTest::newRow("supplier onto leap day") << Party::Supplier << QDate(2025, 1, 1) << QDate(2025, 2, 28) << QDate(2024, 2, 29);
    }
    void openingLineReplacedAndDated()
    {
        QFETCH(Party, party);
        QFETCH(QDate, firstDay);
        QFETCH(QDate, secondDay);
        QFETCH(QDate, expected);
        TestDb db;
        const Tables &t = tables(party);
        // Both parties are saved on the first day and only P0001 again on the second. P0002 is
        // there to show that the replacement is limited to one code.
        QVERIFY(!save(party, header("P0001", "甲", 100), nullptr, firstDay).existed);
        QVERIFY(!save(party, header("P0002", "乙", 7), nullptr, firstDay).existed);
        QVERIFY(save(party, header("P0001", "甲二", 250.25), nullptr, secondDay).existed);
        QCOMPARE(openingLines(db, party, "P0001"), 1);
        QCOMPARE(openingLines(db, party, "P0002"), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1 where %2 = 'P0001'").arg(t.header, t.code)).toInt(), 1);
        const QVariantMap l = row(db, QStringLiteral("select * from %1 where %2 = 'P0001'").arg(t.opening, t.code));
        QCOMPARE(Dialect::toDate(l.value("drq")), expected);
        QCOMPARE(l.value("je").toDouble(), 250.25);
        QCOMPARE(l.value("dj").toDouble(), 250.25);
        QCOMPARE(l.value(t.name).toString(), QString("甲二"));
        // the other party's line is untouched
        const QVariantMap other = row(db, QStringLiteral("select * from %1 where %2 = 'P0002'").arg(t.opening, t.code));
        // Still counted from the first day, because P0002 was not saved again.
        QCOMPARE(Dialect::toDate(other.value("drq")), firstDay.addDays(-365));
        QCOMPARE(other.value("je").toDouble(), 7.0);
    }

    // Document lines of the party never count as its opening line and survive its saves.
    void saveLeavesDocumentLines()
    {
        // The document line is there before the customer is first saved, so both the first save
        // and the repeated one have a chance to damage it.
        TestDb db;
        db.exec("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, sl, dj, je, lx) "
                "values ('XS2612170010001', :d, 'K0001', '张三', 'S0001', '液化气', 15, 2, 8000, 240, '销售')",
                {{"d", Dialect::dateParam(QDate(2026, 12, 17))}});
        save(Party::Customer, header("K0001", "张三", 5), nullptr, QDate(2026, 12, 17));
        save(Party::Customer, header("K0001", "张三", 6), nullptr, QDate(2026, 12, 18));
        // One document and one opening line. Deleting by customer code alone would leave 1 row
        // here, and inserting without replacing would leave 3.
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where khbh = 'K0001'").toInt(), 2);
        QCOMPARE(db.scalar("select xhgg from q_xszlcwb where djh = 'XS2612170010001'").toDouble(), 15.0);
    }

    // Saves two gases for one customer, moves the counters of the first and saves that gas again.
    // The opening count, customer name and size must follow the new save while the sold and
    // returned counters stay.
    void owedRowInsertedThenUpdatedKeepingCounters()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3, "15");
        QVERIFY(!save(Party::Customer, header("K0001", "张三"), &a).existed);
        const OwedRow b = owed("S0002", 4);
        QVERIFY(save(Party::Customer, header("K0001", "张三"), &b).existed);
        moveCounters(db, "K0001", "S0001", 10, 6);
        QCOMPARE(db.scalar("select xhgg from q_khmxb where spbh = 'S0001'").toDouble(), 15.0);
        QVERIFY(db.scalar("select xhgg from q_khmxb where spbh = 'S0002'").isNull());   // empty size
        // The lower-case code has to find the stored S0001 row, or the count below would be 3
        // instead of 2. "YSP" is not a number, so the size 15 from the first save becomes null.
        const OwedRow a2 = owed("s0001", 8, "YSP");
        save(Party::Customer, header("K0001", "张三新"), &a2);
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 2);
        // Compares in lower case, since the test leaves open which spelling of the code the row
        // carries after the update.
        const QVariantMap r = row(db, "select * from q_khmxb where lower(spbh) = 's0001'");
        QCOMPARE(r.value("qcqsl").toDouble(), 8.0);
        QCOMPARE(r.value("xssl").toDouble(), 10.0);
        QCOMPARE(r.value("hssl").toDouble(), 6.0);
        QCOMPARE(r.value("khmc").toString(), QString("张三新"));
        QVERIFY(r.value("xhgg").isNull());   // model text that is no size
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where spbh = 'S0002'").toDouble(), 4.0);
        QCOMPARE(openingLines(db, Party::Customer, "K0001"), 1);
    }

    // Suppliers keep the model as text, so "YSP-15" comes back unchanged where a customer's row
    // would hold null.
    void supplierOwedRowKeepsModelText()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 2, "YSP-15");
        save(Party::Supplier, header("G0001", "气源厂"), &a);
        const QVariantMap r = row(db, "select * from q_gysmxb");
        QCOMPARE(r.value("xhgg").toString(), QString("YSP-15"));
        QCOMPARE(r.value("qcqsl").toDouble(), 2.0);
        QCOMPARE(r.value("ljmpsl").toDouble(), 0.0);
    }

    // The opening owed-cylinder row names a stored gas: an unknown one is refused naming the
    // field, and neither the party nor its row is written.
    void owedRowNamesAStoredGas()
    {
        TestDb db;
        storeGases(db);
        // Both kinds run against one database; they use different tables, so the counts of 0 hold
        // for each.
        for (Party p : {Party::Customer, Party::Supplier}) {
            const OwedRow a = owed("S0009", 3);
            QString text;
            try {
                save(p, header("P0001", "甲"), &a);
            } catch (const DbError &e) {
                // If nothing is thrown, text stays empty and the check below fails.
                text = e.text();
            }
            QVERIFY2(text.contains("气体编号“S0009”没有登记"), qPrintable(text));
            const Tables &t = tables(p);
            // The header was valid on its own, so a count of 0 shows that the refused row kept the
            // whole save from being written.
            QCOMPARE(db.scalar("select count(*) from " + t.header).toInt(), 0);
            QCOMPARE(db.scalar("select count(*) from " + t.owed).toInt(), 0);
        }
    }

    // A failing statement leaves the stored party as it was.
    void failedSaveChangesNothing()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3);
        save(Party::Customer, header("K0001", "张三", 50), &a);
        // Without the owed-row table the next save cannot finish, whatever it manages to write
        // before it gets there.
        QVERIFY(QSqlQuery(QSqlDatabase::database(Tdbhouse::adoacccon)).exec("drop table q_khmxb"));
        const OwedRow b = owed("S0002", 1);
        QVERIFY_THROWS_EXCEPTION(DbError, save(Party::Customer, header("K0001", "改名", 70), &b));
        QCOMPARE(db.scalar("select khmc from q_khhzb").toString(), QString("张三"));
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 1);
        // 50 and not 70: the opening line is back at the first save's amount, just as the name is
        // still the old one.
        QCOMPARE(db.scalar("select je from q_xszlcwb").toDouble(), 50.0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt(), 1);
    }

    void rowEditor_data()
    {
        QTest::addColumn<QString>("newGas");
        QTest::addColumn<bool>("withCounters");
        QTest::addColumn<bool>("refused");
        // Rows expected in q_khmxb after the edit. The test starts with two, S0001 and S0002, and
        // edits the S0001 row.
        QTest::addColumn<int>("rows");
        QTest::newRow("same gas, new count") << "S0001" << true << false << 2;
        QTest::newRow("new gas, no counters: row changes") << "S0003" << false << false << 2;
        // S0001 has counters and must keep its row, so the opening count moves to a new S0003 row:
        // 2 + 1 = 3. Without counters, as in the row above, the same row simply changes its gas.
        QTest::newRow("new gas, counters stay on the old gas") << "S0003" << true << false << 3;
        QTest::newRow("gas the customer has: refused") << "S0002" << false << true << 2;
        QTest::newRow("gas the customer has, other case: refused") << "s0002" << false << true << 2;
    }
    void rowEditor()
    {
        QFETCH(QString, newGas);
        QFETCH(bool, withCounters);
        QFETCH(bool, refused);
        QFETCH(int, rows);
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3), b = owed("S0002", 4);
        save(Party::Customer, header("K0001", "张三"), &a);
        save(Party::Customer, header("K0001", "张三"), &b);
        if (withCounters)
            moveCounters(db, "K0001", "S0001", 10, 2);
        // Fetched before the edit, because the row can no longer be found by S0001 once its gas
        // has changed.
        const int iid = db.scalar("select iid from q_khmxb where spbh = 'S0001'").toInt();
        // An empty message means the change was stored; a refusal is returned as text and not
        // thrown.
        const QString msg = updateOwedRow(Party::Customer, iid, "K0001", "张三", owed(newGas, 9));
        QCOMPARE(!msg.isEmpty(), refused);
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), rows);
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where spbh = 'S0002'").toDouble(), 4.0);
        if (refused) {
            // The refused edit asked for 9, so the old 3 shows that nothing was written.
            QCOMPARE(db.scalar("select qcqsl from q_khmxb where iid = :i", {{"i", iid}}).toDouble(), 3.0);
            return;
        }
        // Summed over the gas, so it holds both when one row was changed and when a second one was
        // added.
        QCOMPARE(db.scalar("select sum(qcqsl) from q_khmxb where spbh = :g", {{"g", newGas}}).toDouble(), 9.0);
        // the documents' counters stay with the gas they were counted for
        QCOMPARE(db.scalar("select coalesce(sum(xssl), 0) from q_khmxb where spbh = 'S0001'").toDouble(), withCounters ? 10.0 : 0.0);
        // Coalesce is needed because sum gives null when no row has this gas. If an S0003 row
        // exists, it must not have taken over the sold count of 10.
        QCOMPARE(db.scalar("select coalesce(sum(xssl), 0) from q_khmxb where spbh = 'S0003'").toDouble(), 0.0);
    }

    // The refused change comes first and must leave the row as it was. The accepted one then
    // changes the gas in place, so the same iid now names S0005.
    void supplierRowEditorRefusesDuplicateGas()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3), b = owed("S0002", 4);
        save(Party::Supplier, header("G0001", "厂"), &a);
        save(Party::Supplier, header("G0001", "厂"), &b);
        const int iid = db.scalar("select iid from q_gysmxb where spbh = 'S0001'").toInt();
        QVERIFY(!updateOwedRow(Party::Supplier, iid, "G0001", "厂", owed("S0002", 1)).isEmpty());
        QVERIFY(updateOwedRow(Party::Supplier, iid, "G0001", "厂", owed("S0005", 1)).isEmpty());
        QCOMPARE(db.scalar("select spbh from q_gysmxb where iid = :i", {{"i", iid}}).toString(), QString("S0005"));
    }

    // Removing opening rows keeps what documents counted: such a row only loses its
    // opening count (and so leaves the opening list).
    void deleteOwedRowsKeepsDocumentCounters()
    {
        // Works through single deletes, the opening list, the delete of all customers' rows and
        // the supplier side, on the same data. Each later count depends on the steps before it.
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3), b = owed("S0002", 4);
        save(Party::Customer, header("K0001", "张三"), &a);
        save(Party::Customer, header("K0001", "张三"), &b);
        save(Party::Customer, header("K0002", "李四"), &a);
        moveCounters(db, "K0001", "S0001", 5, 1);
        // This row has counters 5 and 1, so it stays with an opening count of 0. The S0002 row
        // below has none and is removed, leaving one row for K0001.
        deleteOwedRow(Party::Customer, db.scalar("select iid from q_khmxb where khbh = 'K0001' and spbh = 'S0001'").toInt());
        deleteOwedRow(Party::Customer, db.scalar("select iid from q_khmxb where khbh = 'K0001' and spbh = 'S0002'").toInt());
        QCOMPARE(db.scalar("select count(*) from q_khmxb where khbh = 'K0001'").toInt(), 1);
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where khbh = 'K0001'").toDouble(), 0.0);
        QCOMPARE(db.scalar("select xssl from q_khmxb where khbh = 'K0001'").toDouble(), 5.0);
        Query q(QStringLiteral("qsty"), Tdbhouse::adoacccon);
        // With true, the list is limited to rows that have an opening count, so the cleared row is
        // missing; with false it appears.
        openOwedRows(q, Party::Customer, "K0001", true);
        QCOMPARE(q.rowCount(), 0);
        openOwedRows(q, Party::Customer, "K0001", false);
        QCOMPARE(q.rowCount(), 1);

        // Gives K0001 a row without counters again, so the delete of all rows has one to remove.
        save(Party::Customer, header("K0001", "张三"), &b);
        // Only the returned counter moves, with nothing sold; that alone must be enough to keep
        // the row.
        moveCounters(db, "K0002", "S0001", 0, 2);
        deleteAllOwedRows(Party::Customer);
        QCOMPARE(db.scalar("select count(*) from q_khmxb where qcqsl <> 0").toInt(), 0);
        // Of the three rows, K0001 with S0002 has no counters and goes. The two kept ones hold 5
        // sold in total and 1 + 2 = 3 returned.
        QCOMPARE(db.scalar("select count(*) from q_khmxb").toInt(), 2);
        QCOMPARE(db.scalar("select sum(xssl) from q_khmxb").toDouble(), 5.0);
        QCOMPARE(db.scalar("select sum(hssl) from q_khmxb").toDouble(), 3.0);
        // headers and opening-debt lines are not owed rows
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 2);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt(), 2);

        save(Party::Supplier, header("G0001", "厂"), &a);
        save(Party::Supplier, header("G0002", "厂二"), &b);
        // These supplier rows have no document counts, so they are removed outright, first one by
        // its iid and then the rest.
        deleteOwedRow(Party::Supplier, db.scalar("select iid from q_gysmxb where gysbh = 'G0001'").toInt());
        QCOMPARE(db.scalar("select count(*) from q_gysmxb").toInt(), 1);
        deleteAllOwedRows(Party::Supplier);
        QCOMPARE(db.scalar("select count(*) from q_gysmxb").toInt(), 0);
    }

    void customerDeleteRefusedWhileDocumentsNameIt()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3);
        save(Party::Customer, header("K0001", "张三", 20), &a);
        save(Party::Customer, header("K0002", "李四", 30), &a);
        // The sale spells the code as k0001 while the customer is stored as K0001, so the check
        // for references has to ignore case.
        db.exec("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, sl, dj, je, lx) "
                "values ('XS2612170010001', :d, 'k0001', '张三', 'S0001', '液化气', 2, 8000, 240, '销售')",
                {{"d", Dialect::dateParam(QDate(2026, 12, 17))}});
        QVERIFY(customerReferences("K0002").isEmpty());   // its own opening line does not count
        // The refusal comes back as text. Header, owed row and opening line are then counted one
        // by one, because a partial delete would be as wrong as a full one.
        const QString msg = deleteParty(Party::Customer, "K0001");
        QVERIFY(msg.contains("不能删除"));
        QCOMPARE(db.scalar("select count(*) from q_khhzb where khbh = 'K0001'").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from q_khmxb where khbh = 'K0001'").toInt(), 1);
        QCOMPARE(openingLines(db, Party::Customer, "K0001"), 1);

        QVERIFY(deleteParty(Party::Customer, "K0002").isEmpty());
        QCOMPARE(db.scalar("select count(*) from q_khhzb where khbh = 'K0002'").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_khmxb where khbh = 'K0002'").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where khbh = 'K0002'").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 1);
        // What is left is the opening line of K0001 and the sale; the opening line of K0002 went
        // with its customer.
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt(), 2);
    }

    // Every other table that holds a customer code blocks the delete, once it has the column.
    void customerReferencesInEveryDocumentTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("extraColumn");
        QTest::addColumn<QVariant>("extraValue");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("sales header") << "q_xshzb" << "" << QVariant() << true;
        QTest::newRow("sales line") << "q_xsmxb" << "" << QVariant() << true;
        QTest::newRow("recovery header") << "q_zlhzb" << "" << QVariant() << true;
        QTest::newRow("return header") << "q_ghhzb" << "" << QVariant() << true;
        QTest::newRow("receipt") << "dd_hkb" << "bz" << QVariant("应收款") << true;
        // The receipts table also holds payments to suppliers. The same code under 应付款 does not
        // mean this customer, so the delete goes through.
        QTest::newRow("supplier payment") << "dd_hkb" << "bz" << QVariant("应付款") << false;
    }
    void customerReferencesInEveryDocumentTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, extraColumn);
        QFETCH(QVariant, extraValue);
        QFETCH(bool, blocks);
        TestDb db;
        // A table not yet carrying the columns gets them here, as its documents will add them.
        const QMap<QString, QStringList> cols = Schema::describe(Tdbhouse::adoacccon, db.engine());
        QStringList needed{"khbh"};
        if (!extraColumn.isEmpty())
            needed << extraColumn;
        for (const QString &c : needed)
            if (!cols.value(table).contains(c))
                QVERIFY(QSqlQuery(QSqlDatabase::database(Tdbhouse::adoacccon))
                            .exec(QStringLiteral("alter table %1 add column %2 varchar(20)").arg(table, c)));
        save(Party::Customer, header("K0001", "张三"));
        // The row carries just the code, plus bz where the case needs it. That is enough, because
        // the reference check goes by the code.
        if (extraColumn.isEmpty())
            db.exec(QStringLiteral("insert into %1 (khbh) values ('K0001')").arg(table));
        else
            db.exec(QStringLiteral("insert into %1 (khbh, %2) values ('K0001', :v)").arg(table, extraColumn), {{"v", extraValue}});
        // An empty result means deleted, hence the negation. The row count then confirms that the
        // message and the database agree.
        QCOMPARE(deleteParty(Party::Customer, "K0001").isEmpty(), !blocks);
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), blocks ? 1 : 0);
    }

    // A refusal writes nothing and leaves an enclosing transaction (an import) usable.
    void refusalInsideAnOuterTransaction()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3), b = owed("S0002", 4);
        save(Party::Customer, header("K0001", "张三"), &a);
        save(Party::Customer, header("K0001", "张三"), &b);
        // The sale makes deleteParty refuse, and the second gas S0002 makes updateOwedRow refuse,
        // so both kinds of refusal happen inside the outer transaction.
        db.exec("insert into q_xszlcwb (djh, khbh, spbh, lx) values ('XS1', 'K0001', 'S0001', '销售')");
        const int iid = db.scalar("select iid from q_khmxb where spbh = 'S0001'").toInt();
        {
            Transaction outer(Tdbhouse::adoacccon);
            QVERIFY(!deleteParty(Party::Customer, "K0001").isEmpty());
            QVERIFY(!updateOwedRow(Party::Customer, iid, "K0001", "张三", owed("S0002", 1)).isEmpty());
            // Proves the transaction still works after two refusals: K0002 has to be there after
            // the commit, next to the untouched K0001, which makes 2.
            save(Party::Customer, header("K0002", "李四"));
            outer.commit();
        }
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 2);
    }

    // Unlike a customer, a supplier can be deleted while documents name it. Header, owed row and
    // opening line go, the document line stays, and G0002 keeps all of its rows.
    void supplierDeleteRemovesOnlyItsOwnRows()
    {
        TestDb db;
        storeGases(db);
        const OwedRow a = owed("S0001", 3);
        save(Party::Supplier, header("G0001", "厂一", 10), &a);
        save(Party::Supplier, header("G0002", "厂二", 20), &a);
        db.exec("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, rkmpsl, je, dj) "
                "values ('RK2612170010001', :d, 'G0001', '厂一', 'S0001', '液化气', 10, 50000, 5000)",
                {{"d", Dialect::dateParam(QDate(2026, 12, 17))}});
        QVERIFY(deleteParty(Party::Supplier, "G0001").isEmpty());
        QCOMPARE(db.scalar("select count(*) from q_gyshzb").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from q_gysmxb").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from q_rkmxb where gysbh = 'G0001'").toInt(), 1);   // the document line stays
        QCOMPARE(openingLines(db, Party::Supplier, "G0001"), 0);
        QCOMPARE(openingLines(db, Party::Supplier, "G0002"), 1);
    }

    // A deleted party's prices go with it, so the next party given its code starts
    // without them; the other kind's prices under the same code stay.
    void deleteRemovesThePartysPrices_data()
    {
        // Customer and supplier prices share one table and differ by the text in bz, so each case
        // also names the other kind, which must survive.
        QTest::addColumn<Party>("party");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("otherKind");
        QTest::newRow("customer") << Party::Customer << "K0005" << "客户" << "供货商";
        QTest::newRow("supplier") << Party::Supplier << "G0005" << "供货商" << "客户";
    }
    void deleteRemovesThePartysPrices()
    {
        QFETCH(Party, party);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, otherKind);
        TestDb db;
        save(party, header(code, "甲"));
        const QString price = "insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, dj) values (:k, '甲', :bz, :s, 'x', 9)";
        // Four prices follow: two for the deleted party, the second with its code in lower case
        // and a trailing blank, one of the other kind under the same code, and one for a different
        // code.
        db.exec(price, {{"k", code}, {"bz", kind}, {"s", "S0001"}});
        db.exec(price, {{"k", code.toLower() + " "}, {"bz", kind}, {"s", "S0002"}});
        db.exec(price, {{"k", code}, {"bz", otherKind}, {"s", "S0001"}});
        db.exec(price, {{"k", "X0001"}, {"bz", kind}, {"s", "S0001"}});
        QVERIFY(deleteParty(party, code).isEmpty());
        // Of the three prices of this kind only the one for X0001 is left.
        QCOMPARE(db.scalar("select count(*) from q_khspjgb where bz = :bz", {{"bz", kind}}).toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from q_khspjgb where bz = :bz", {{"bz", otherKind}}).toInt(), 1);
    }

    void listFilters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all") << "" << "" << QStringList{"K0001", "K0002", "K0003"};
        QTest::newRow("name part, any case") << "gas" << "" << QStringList{"K0001", "K0003"};
        // As a wildcard, % would match all three names; taken literally it fits only "gas 100%".
        QTest::newRow("percent is literal") << "%" << "" << QStringList{"K0003"};
        QTest::newRow("phone") << "" << "139" << QStringList{"K0002"};
        // "gas" fits K0001 and K0003, but K0003 has an empty phone, so the second filter leaves
        // K0001.
        QTest::newRow("name and phone") << "gas" << "138" << QStringList{"K0001"};
    }
    void listFilters()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QStringList, codes);
        TestDb db;
        Header h = header("K0002", "李四");
        h.phone = "13900000000";
        // K0002 is saved before K0001, so the expected order shows that the list is sorted by code
        // and not by insertion.
        save(Party::Customer, h);
        save(Party::Customer, header("K0001", "LPG Gas 站"));
        save(Party::Customer, header("K0003", "gas 100%"));
        // An empty phone must not hide the customer as long as no phone filter is given, which the
        // "all" and "name part" cases check.
        db.exec("update q_khhzb set lxdh = '' where khbh = 'K0003'");
        Query q(QStringLiteral("qkhzlcx"), Tdbhouse::adoacccon);
        openList(q, Party::Customer, name, phone);
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got << q.str("khbh");
        QCOMPARE(got, codes);
    }

    // An unknown code gives a null name. The lookup ignores case and keeps customers and suppliers
    // apart, so K0001 does not exist as a supplier.
    void storedNameTellsOtherParty()
    {
        TestDb db;
        QVERIFY(storedName(Party::Customer, "K0001").isNull());
        save(Party::Customer, header("K0001", "张三"));
        QCOMPARE(storedName(Party::Customer, "K0001"), QString("张三"));
        QVERIFY(exists(Party::Customer, "k0001"));
        QVERIFY(!exists(Party::Supplier, "K0001"));
    }
    // A whole import's parties in batches end as one save after another leaves them:
    // codes met again in the same batch or a later one, in another case or with trailing
    // blanks, stored parties with document lines of their own. Batches of a few rows.
    void saveManyEqualsOneSaveAfterAnother_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<QStringList>("codes");
        // K1 and S1 are already stored by the seed. K1 also occurs twice here, "k2  " repeats K2
        // in another case with blanks, and k3 repeats K3.
        const QStringList mixed{"K1", "K2", "K1", "k2  ", "K3", "S1", "k3"};
        constexpr int batch = SmallBatches::Rows;
        QStringList far;   // every code twice, a batch and more apart, under the next savepoint too
        // The second half is shifted by one, so K1 up to the batch number come twice, a batch
        // apart. With a batch of 3 the codes would be K0 K1 K2 K3 K1 K2 K3 K4.
        for (int i = 0; i < 2 * (batch + 1); ++i)
            far << QStringLiteral("K%1").arg(i % (batch + 1) + (i > batch ? 1 : 0));
        // Another engine may fold these letters as it compares codes; one save after
        // another decides, on each engine.
        const QStringList accented{"É1", "é1", "Ä2", "K1", "ä2"};
        for (Party p : {Party::Customer, Party::Supplier}) {
            const char *name = p == Party::Customer ? "customer" : "supplier";
            QTest::addRow("%s, mixed", name) << p << mixed;
            QTest::addRow("%s, codes again a batch later", name) << p << far;
            QTest::addRow("%s, letters beyond ASCII", name) << p << accented;
        }
    }
    void saveManyEqualsOneSaveAfterAnother()
    {
        QFETCH(Party, party);
        QFETCH(QStringList, codes);
        // Created before saveMany runs and kept until the test ends, so the lists above stretch
        // over several batches.
        SmallBatches small;
        const QDate day(2026, 3, 1);
        QVector<Header> rows;
        // Each row gets its own name and debt, which shows whose data won for a repeated code. In
        // the mixed list K1 is row 0 and row 2 and must end as 名称2 with a debt of 20.
        for (int i = 0; i < codes.size(); ++i)
            rows << header(codes[i], QStringLiteral("名称%1").arg(i), i * 10);
        // Run on both databases so they start equal. In the mixed list K1 and S1 are saved again
        // while K7 is not, which covers stored parties both changed and left alone.
        const auto seed = [&](TestDb &db) {
            save(party, header("K1", "已存", 5), nullptr, day);
            save(party, header("S1", "已存二", 6), nullptr, day);
            save(party, header("K7", "留下", 7), nullptr, day);
            // a document line of a stored party stays
            if (party == Party::Customer)
                db.exec("insert into q_xszlcwb (djh, khbh, khmc, spbh, spmc, je) values ('XS1', 'K1', 'x', 'S0001', '气', 99)");
            else
                db.exec("insert into q_rkmxb (djh, gysbh, gysmc, spbh, spmc, je) values ('RK1', 'K1', 'x', 'S0001', '气', 99)");
        };
        // Holds the reference result. The helpers reach the database through the shared adoacccon
        // connection, so the first one is closed with the block below before the second is opened.
        QStringList oneByOne;
        {
            TestDb db;
            seed(db);
            for (const Header &h : rows)
                save(party, h, nullptr, day);
            oneByOne = snapshot(db, party);
        }
        TestDb db;
        seed(db);
        QList<int> progress;
        // The callback receives the number of rows done so far, so its last value must equal the
        // size of the whole list, even if the last batch is not full.
        saveMany(party, rows, day, nullptr, [&](int done) { progress << done; });
        QCOMPARE(snapshot(db, party), oneByOne);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), rows.size());
    }

    // A row that cannot be stored stops the whole call, which writes nothing and names it:
    // here a row of the second batch repeats one of the first.
    void saveManyFailureNamesItsRowAndWritesNothing()
    {
        SmallBatches small;
        TestDb db;
        save(Party::Customer, header("K0", "已存", 5));
        // The index makes the database itself reject a repeated phone, so the failure comes in the
        // middle of writing. K0 keeps the default phone, which none of the new rows use.
        db.exec("create unique index test_only_phone on q_khhzb (lxdh)");
        QVector<Header> rows;
        for (int i = 0; i < SmallBatches::SavepointRows + 1; ++i) {
            rows << header(QStringLiteral("K%1").arg(i + 1), QStringLiteral("客户"));
            // Phones run 1390, 1391, 1392 and so on, but row 4 gets 1391, the phone of row 1. The
            // other rows stay distinct, so nothing else can fail first.
            rows.last().phone = QStringLiteral("139%1").arg(i == 4 ? 1 : i);   // row 4 repeats row 1
        }
        int failed = -1;
        QVERIFY_THROWS_EXCEPTION(DbError, saveMany(Party::Customer, rows, QDate::currentDate(), &failed));
        // The index counts from 0 and points at the later of the two clashing rows. Only K0 and
        // its opening line remain, so the rows before the failure were taken back too.
        QCOMPARE(failed, 4);
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb").toInt(), 1);
        // an empty name is refused before anything is written
        rows = {header("K1", "甲"), header("K2", " ")};
        // A name of blanks counts as empty. K1 is valid and comes first, yet it is not written
        // either, and failed names the second row.
        QVERIFY_THROWS_EXCEPTION(DbError, saveMany(Party::Customer, rows, QDate::currentDate(), &failed));
        QCOMPARE(failed, 1);
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), 1);
    }
};

// No widgets are used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstPartyStore)
#include "tst_partystore.moc"
