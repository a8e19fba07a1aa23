/*
 * Feeds chosen stored values to the number generators and compares what they hand out. In the
 * table-driven tests a _data method gives the stored values and the expected result, store() puts
 * the values into the column under test, and an empty expected string means that DbError has to be
 * thrown. One database is opened before the first test and shared by the rest, so a test empties
 * or overwrites the tables it works on. The last test calls the functions without parameters,
 * which depend on the session's operator and on today's date.
 */
#include "testdb.h"
#include "common/numbering.h"
#include "admin/session.h"
#include "data/dberror.h"
#include <QTest>

// QTest::addColumn and QFETCH look a column's type up in Qt's meta-type system, so both enums have
// to be declared there before a test row can carry them.
Q_DECLARE_METATYPE(Numbering::Document)
Q_DECLARE_METATYPE(Numbering::Master)

// Next document numbers and master codes over the stored values of the business database.
class TstNumbering : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;

    // Replaces the whole content of the table, so nothing from an earlier row counts; an empty
    // list just clears it. Table and column are put into the text because SQL cannot bind
    // identifiers, while the values are bound, which keeps a blank or a sign in them exactly as
    // given.
    void store(const QString &table, const QString &column, const QStringList &values)
    {
        db->exec(QStringLiteral("delete from %1").arg(table));
        for (const QString &v : values)
            db->exec(QStringLiteral("insert into %1 (%2) values (:v)").arg(table, column), {{"v", v}});
    }

private slots:
    void initTestCase() { db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { db.reset(); }

    // The rows ask for sales number of 5 March 2024 by operator 07: XS, 240305, 07 and four
    // digits. The stem is thus XS24030507 and a number that counts has 14 characters.
    void documentNumberOverStoredSet_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");   // empty: refused
        QTest::newRow("none of the day") << QStringList{} << "XS240305070001";
        QTest::newRow("highest plus one") << QStringList{"XS240305070001", "XS240305070002"} << "XS240305070003";
        QTest::newRow("gaps are not filled") << QStringList{"XS240305070001", "XS240305070005"} << "XS240305070006";
        QTest::newRow("0009 -> 0010") << QStringList{"XS240305070009"} << "XS240305070010";
        // With 15, 13 and 10 characters the last three do not count, which leaves 0002 and gives
        // 0003. Had 00099 been read as a sequence, the result would be 0100.
        QTest::newRow("typed-over numbers of another length")
            << QStringList{"XS240305070002", "XS2403050700099", "XS24030507012", "XS24030507"} << "XS240305070003";
        // These all have the right length, so the four last characters must be tested one by one
        // for digits. A lenient conversion such as QString::toInt would read +999 as 999 and lead
        // to 1000.
        QTest::newRow("sequence not all digits")
            << QStringList{"XS24030507000A", "XS24030507-001", "XS24030507+999", "XS24030507 999", "XS240305070004"}
            << "XS240305070005";
        QTest::newRow("only non-digit sequences") << QStringList{"XS24030507abcd"} << "XS240305070001";
        // In turn: operator 08, operator 17, the day before, and a number one digit too long. What
        // remains is 0007, hence 0008.
        QTest::newRow("other operators and days")
            << QStringList{"XS240305080042", "XS240305170042", "XS240304070042", "XS2403050700042", "XS240305070007"}
            << "XS240305070008";
        QTest::newRow("another prefix in the table") << QStringList{"RK240305070042"} << "XS240305070001";
        // The stem is compared without regard to case, but the number handed out is in capitals.
        QTest::newRow("stem in another case counts") << QStringList{"xs240305070007"} << "XS240305070008";
        // The blank makes the stored text 15 characters long, and it still counts as 0011, unlike
        // a number with a fifteenth digit.
        QTest::newRow("trailing blank ignored") << QStringList{"XS240305070011 "} << "XS240305070012";
        QTest::newRow("9998 -> 9999") << QStringList{"XS240305079998"} << "XS240305079999";
        // The highest number decides, so 9999 blocks the series although 0002 to 9998 are free.
        QTest::newRow("9999 refused") << QStringList{"XS240305070001", "XS240305079999"} << "";
    }
    void documentNumberOverStoredSet()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        store("q_xshzb", "djh", stored);
        const QDate day(2024, 3, 5);
        if (expected.isEmpty()) {
            // The exception is caught by hand because its text matters too: it has to name the
            // limit and the kind of document.
            try {
                Numbering::nextDocumentNo(Numbering::Document::Sales, day, "07");
                QFAIL("a number past 9999 was handed out");
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains("9999") && e.text().contains("销售单"), qPrintable(e.text()));
            }
        } else {
            QCOMPARE(Numbering::nextDocumentNo(Numbering::Document::Sales, day, "07"), expected);
        }
    }

    // All rows use 31 December 2024 and operator A1, so XS241231A10041 reads as XS, 241231, A1 and
    // 0041. Each row names the table and column its kind must read; a generator looking elsewhere
    // would start again at 1.
    void eachDocumentKindReadsItsTable_data()
    {
        QTest::addColumn<Numbering::Document>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        using D = Numbering::Document;
        QTest::newRow("sales") << D::Sales << "q_xshzb" << "djh" << "XS241231A10041" << "XS241231A10042";
        QTest::newRow("stock-in") << D::StockIn << "q_rkhzb" << "djh" << "RK241231A10041" << "RK241231A10042";
        QTest::newRow("recovery") << D::Recovery << "q_zlhzb" << "djh" << "ZL241231A10041" << "ZL241231A10042";
        QTest::newRow("filling") << D::Filling << "q_czb" << "djh" << "CZ241231A10041" << "CZ241231A10042";
        QTest::newRow("return") << D::Return << "q_ghhzb" << "djh" << "GH241231A10041" << "GH241231A10042";
        QTest::newRow("expense") << D::Expense << "s_rczcb" << "djh" << "ZC241231A10041" << "ZC241231A10042";
        QTest::newRow("cash, 5 digits") << D::Cash << "dd_hkb" << "zddh" << "CW241231A100041" << "CW241231A100042";
        // After the stem CW241231A1 this value has four digits where cash numbers need five, so it
        // is passed over and the series starts at 00001.
        QTest::newRow("cash, 4-digit sequence does not count")
            << D::Cash << "dd_hkb" << "zddh" << "CW241231A10041" << "CW241231A100001";
        QTest::newRow("cash 99998") << D::Cash << "dd_hkb" << "zddh" << "CW241231A199998" << "CW241231A199999";
        QTest::newRow("cash 99999 refused") << D::Cash << "dd_hkb" << "zddh" << "CW241231A199999" << "";
        QTest::newRow("expense 9999 refused") << D::Expense << "s_rczcb" << "djh" << "ZC241231A19999" << "";
    }
    void eachDocumentKindReadsItsTable()
    {
        QFETCH(Numbering::Document, kind);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        store(table, column, {stored});
        const QDate day(2024, 12, 31);
        if (expected.isEmpty())
            QVERIFY_THROWS_EXCEPTION(DbError, Numbering::nextDocumentNo(kind, day, "A1"));
        else
            QCOMPARE(Numbering::nextDocumentNo(kind, day, "A1"), expected);
        // Leaves the table empty for the later tests; publicGeneratorsUseTodayAndTheOperator()
        // expects nearly every series to start at 1.
        store(table, column, {});
    }

    // A master code is one letter and four digits, without day or operator. As with documents, the
    // highest code of exactly that form decides, and the letter is matched in either case.
    void masterCodeOverStoredSet_data()
    {
        QTest::addColumn<Numbering::Master>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        using M = Numbering::Master;
        QTest::newRow("empty gas table") << M::Gas << "s_spmcb" << "spbh" << QStringList{} << "S0001";
        QTest::newRow("K12 does not count")
            << M::Customer << "q_khhzb" << "khbh" << QStringList{"K0001", "K0007", "K12"} << "K0008";
        // K00071 has a digit too many and the next three have the right length but not four digits
        // after the letter, so K0003 is the highest and K0004 follows.
        QTest::newRow("long and non-digit codes")
            << M::Customer << "q_khhzb" << "khbh" << QStringList{"K00071", "K00A9", "K-999", "KK999", "K0003"} << "K0004";
        QTest::newRow("other letters") << M::Supplier << "q_gyshzb" << "gysbh" << QStringList{"K0042", "G0009"} << "G0010";
        QTest::newRow("lower-case letter counts") << M::Employee << "jf_ygb" << "ygbh" << QStringList{"y0019"} << "Y0020";
        QTest::newRow("only a typed-over code") << M::Employee << "jf_ygb" << "ygbh" << QStringList{"Y1"} << "Y0001";
        QTest::newRow("9999 refused") << M::Gas << "s_spmcb" << "spbh" << QStringList{"S9999"} << "";
    }
    void masterCodeOverStoredSet()
    {
        QFETCH(Numbering::Master, kind);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        store(table, column, stored);
        if (expected.isEmpty()) {
            try {
                Numbering::nextMasterCode(kind);
                QFAIL("a code past 9999 was handed out");
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains("9999"), qPrintable(e.text()));
            }
        } else {
            QCOMPARE(Numbering::nextMasterCode(kind), expected);
        }
        store(table, column, {});
    }

    // Stock-in alone has a stored number, so it goes on to 0005 while the others start at 1, which
    // shows that the series do not mix. The stored value is built from today's date because the
    // functions take no day.
    void publicGeneratorsUseTodayAndTheOperator()
    {
        Session::CurrentOperatorId = "07";
        const QString day = QDate::currentDate().toString("yyMMdd");
        store("q_rkhzb", "djh", {"RK" + day + "070004"});
        QCOMPARE(GetNextSalesNo(), "XS" + day + "070001");
        QCOMPARE(GetNextStockInNo(), "RK" + day + "070005");
        QCOMPARE(GetNextRecoveryNo(), "ZL" + day + "070001");
        QCOMPARE(GetNextFillingNo(), "CZ" + day + "070001");
        QCOMPARE(GetNextReturnNo(), "GH" + day + "070001");
        QCOMPARE(GetNextExpenseNo(), "ZC" + day + "070001");
        QCOMPARE(GetNextCashNo(), "CW" + day + "0700001");
        QCOMPARE(GetNextGasCode(), QString("S0001"));
        QCOMPARE(GetNextCustomerCode(), QString("K0001"));
        QCOMPARE(GetNextSupplierCode(), QString("G0001"));
        QCOMPARE(GetNextEmployeeCode(), QString("Y0001"));
        store("q_rkhzb", "djh", {});
        // The operator is global state, so it is put back once the numbers have been compared.
        Session::reset();
    }
};

QTEST_GUILESS_MAIN(TstNumbering)
#include "tst_numbering.moc"
