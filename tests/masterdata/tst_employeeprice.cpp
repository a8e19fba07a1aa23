/*
 * Checks how employee and price records are stored, searched, changed and refused. The stores are
 * called without a database handle, so a test that uses the tables creates its TestDb first and
 * gets a fresh set of rows for each data row. Records are written through the stores and mostly
 * read back with plain SQL, so a mistake in a store's own reading cannot hide one in its writing.
 * List queries are filled in by the store and opened by the test. The typed-value test needs no
 * database, as it only parses text.
 */
#include "testdb.h"
#include "masterdata/employeestore.h"
#include "masterdata/pricestore.h"
#include <QTest>

// Employee and price rows on both engines: search, replace by code, one price per
// party, gas and kind, and the lookup a document makes.
class TstEmployeePrice : public QObject {
    Q_OBJECT

    static Employee emp(const QString &code, const QString &name, const QString &py, const QString &tel)
    {
        Employee e;
        e.ygbh = code;
        e.ygxm = name;
        e.pyzjh = py;
        e.lxdh = tel;
        e.rzdrq = QDate(2024, 2, 29);
        e.zw = QStringLiteral("送气工");
        e.jbgz = 3500.5;
        return e;
    }
    // Returns the codes in the order of the query, so comparing the lists checks the sorting as
    // well as the matches.
    static QStringList codes(Query &q)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.str("ygbh");
        return out;
    }
    // The parties and gases the prices name: a price names stored ones only.
    static void storeParties(TestDb &db)
    {
        db.exec("insert into q_khhzb (khbh, khmc) values ('K0001', 'K0001名称'), ('K0002', 'K0002名称')");
        db.exec("insert into q_gyshzb (gysbh, gysmc) values ('G0001', 'G0001名称'), ('K0001', 'K0001名称')");
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化气'), ('S0002', '液化气')");
    }
    // The party's name is built the same way as in storeParties, so the name filter finds it. Both
    // gases carry the same name and differ only in code.
    static Price price(const QString &party, const QString &gas, const QString &kind, double dj)
    {
        Price p;
        p.khbh = party;
        p.khmc = party + QStringLiteral("名称");
        p.bz = kind;
        p.spbh = gas;
        p.spmc = QStringLiteral("液化气");
        p.dw = QStringLiteral("吨");
        p.dj = dj;
        return p;
    }

private slots:
    // The name text matches the start of the mnemonic, in either case, or the start of the name;
    // the contact has to match in full. An empty text sets no condition.
    void employeeSearch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << QStringList{"Y0001", "Y0002", "Y0003"};
        QTest::newRow("mnemonic prefix") << "zs" << "" << QStringList{"Y0001"};
        QTest::newRow("mnemonic upper case") << "ZS" << "" << QStringList{"Y0001"};
        QTest::newRow("name prefix chinese") << "张" << "" << QStringList{"Y0001", "Y0003"};
        QTest::newRow("not in the middle") << "三" << "" << QStringList{};
        QTest::newRow("contact exact") << "" << "13800000001" << QStringList{"Y0001"};
        QTest::newRow("contact part is no match") << "" << "1380" << QStringList{};
        // Taken as a wildcard, % would match all three employees; the empty result shows that it
        // is searched for as a character.
        QTest::newRow("percent is literal") << "%" << "" << QStringList{};
    }
    void employeeSearch()
    {
        QFETCH(QString, name);
        QFETCH(QString, contact);
        QFETCH(QStringList, expected);
        TestDb db;
        EmployeeStore::add(emp("Y0001", "张三", "zs", "13800000001"));
        EmployeeStore::add(emp("Y0002", "李四", "ls", "13800000002"));
        EmployeeStore::add(emp("Y0003", "张丽", "zl", "13800000003"));
        Query q(QStringLiteral("qygcx"), Tdbhouse::adoacccon);
        EmployeeStore::setListQuery(q, name, contact);
        q.open();
        QCOMPARE(codes(q), expected);
    }

    // Follows one record through its life: added, replaced by a second add with the same code,
    // edited and removed. Add goes by the code, while update and remove go by iid.
    void employeeAddReplacesSameCodeEditAndDelete()
    {
        TestDb db;
        EmployeeStore::add(emp("Y0001", "张三", "zs", "1"));
        EmployeeStore::add(emp("Y0001", "王五", "ww", "2"));
        QCOMPARE(db.scalar("select count(*) from jf_ygb").toInt(), 1);
        QCOMPARE(db.scalar("select ygxm from jf_ygb").toString(), QString("王五"));
        QCOMPARE(Dialect::toDate(db.scalar("select rzdrq from jf_ygb")), QDate(2024, 2, 29));
        QCOMPARE(db.scalar("select jbgz from jf_ygb").toDouble(), 3500.5);
        const int iid = db.scalar("select iid from jf_ygb").toInt();
        // The edit also changes the code from Y0001 to Y0009. That works because the row is found
        // by its iid, which has to be read beforehand.
        Employee e = emp("Y0009", "王五", "ww", "3");
        e.zw = QStringLiteral("司机");
        EmployeeStore::update(iid, e);
        QCOMPARE(db.scalar("select ygbh from jf_ygb where iid = :i", {{"i", iid}}).toString(), QString("Y0009"));
        // The list of posts reflects the stored rows: after the edit no employee has the former
        // post, so only the new one is returned.
        QCOMPARE(EmployeeStore::posts(), QStringList{"司机"});
        EmployeeStore::remove(iid);
        QCOMPARE(db.scalar("select count(*) from jf_ygb").toInt(), 0);
    }

    // An empty wage is accepted as 0, while an empty date is refused. Dates may have single-digit
    // months and days or a time part, but must exist: 2023-02-29 fails because 2023 is no leap
    // year.
    void typedWageAndDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<bool>("ok");
        QTest::newRow("wage empty is 0") << "" << false << true;
        QTest::newRow("wage number") << "2500.50" << false << true;
        QTest::newRow("wage letters") << "12a" << false << false;
        QTest::newRow("wage minus alone") << "-" << false << false;
        QTest::newRow("date iso") << "2024-02-29" << true << true;
        QTest::newRow("date short") << "2024-3-5" << true << true;
        QTest::newRow("date with time") << "2024-03-05 00:00:00" << true << true;
        QTest::newRow("date impossible") << "2023-02-29" << true << false;
        QTest::newRow("date empty") << "" << true << false;
    }
    void typedWageAndDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, isDate);
        QFETCH(bool, ok);
        if (isDate) {
            QDate d;
            QCOMPARE(EmployeeStore::readDate(text, &d), ok);
        } else {
            // Starts at -1 so that the check for 0 proves the value was written and not just left
            // alone.
            double v = -1;
            QCOMPARE(EmployeeStore::readWage(text, &v), ok);
            if (ok && text.isEmpty())
                QCOMPARE(v, 0.0);
        }
    }

    // A price names a stored customer or supplier (by its kind) and a stored gas; an unknown
    // code is refused naming its field, on add and on edit, and nothing is written.
    void priceNamesStoredCodes_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown customer") << "K0009" << "S0001" << PriceStore::Customer << "客户编号“K0009”没有登记";
        QTest::newRow("a supplier's code as customer") << "G0001" << "S0001" << PriceStore::Customer << "客户编号“G0001”没有登记";
        QTest::newRow("a customer's code as supplier") << "K0002" << "S0001" << PriceStore::Supplier << "供货商编号“K0002”没有登记";
        QTest::newRow("unknown gas") << "K0001" << "S0009" << PriceStore::Customer << "气体编号“S0009”没有登记";
    }
    void priceNamesStoredCodes()
    {
        QFETCH(QString, party);
        QFETCH(QString, gas);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestDb db;
        storeParties(db);
        // One valid price of 1 is stored first. It gives the edit pass a row to change, and the
        // refused price of 9 would be noticed if it were written.
        PriceStore::add(price("K0001", "S0001", PriceStore::Customer, 1));
        const int iid = db.scalar("select iid from q_khspjgb").toInt();
        // The first pass tries an add, the second an edit. The text is declared inside the loop,
        // so the edit cannot pass on the message of the add, and if nothing is thrown it stays
        // empty and the check fails.
        for (bool edit : {false, true}) {
            QString text;
            try {
                edit ? PriceStore::update(iid, price(party, gas, kind, 9)) : PriceStore::add(price(party, gas, kind, 9));
            } catch (const DbError &e) {
                text = e.text();
            }
            QVERIFY2(text.contains(message), qPrintable(text));
            QCOMPARE(db.scalar("select count(*) from q_khspjgb").toInt(), 1);
            QCOMPARE(db.scalar("select dj from q_khspjgb").toDouble(), 1.0);
        }
    }

    // The key is party, gas and kind together. Three prices get stored: K0001 with S0001 as
    // customer and as supplier, and K0001 with S0002 as customer.
    void onePricePerPartyGasAndKind()
    {
        TestDb db;
        storeParties(db);
        PriceStore::add(price("K0001", "S0001", PriceStore::Customer, 8000));
        // the same party code as a supplier is another key
        PriceStore::add(price("K0001", "S0001", PriceStore::Supplier, 7000));
        try {
            PriceStore::add(price("K0001", "S0001", PriceStore::Customer, 8100));
            // Reached only if the duplicate was accepted; QFAIL then ends the test.
            QFAIL("second customer price accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), PriceStore::DuplicateMessage);
        }
        PriceStore::add(price("K0001", "S0002", PriceStore::Customer, 9000));
        // the edit refuses to turn a row into a duplicate of another ...
        const int iid = db.scalar("select iid from q_khspjgb where spbh = 'S0002'").toInt();
        QVERIFY_THROWS_EXCEPTION(DbError, PriceStore::update(iid, price("K0001", "S0001", PriceStore::Customer, 1)));
        // ... but may keep its own key and change the price
        PriceStore::update(iid, price("K0001", "S0002", PriceStore::Customer, 9100.5));
        // Still three rows: neither the refused add nor the two edits changed the number.
        QCOMPARE(db.scalar("select count(*) from q_khspjgb").toInt(), 3);

        // 8000 and not 8100 shows that the refused duplicate left the first price as it was.
        QCOMPARE(PriceStore::lookup("K0001", "S0001", PriceStore::Customer).value(), 8000.0);
        QCOMPARE(PriceStore::lookup("K0001", "S0001", PriceStore::Supplier).value(), 7000.0);
        QCOMPARE(PriceStore::lookup("K0001", "S0002", PriceStore::Customer).value(), 9100.5);
        // K0002 is a stored customer without a price, so the lookup gives an empty optional rather
        // than 0 or an error.
        QVERIFY(!PriceStore::lookup("K0002", "S0001", PriceStore::Customer).has_value());
        PriceStore::remove(iid);
        QVERIFY(!PriceStore::lookup("K0001", "S0002", PriceStore::Customer).has_value());
    }

    // The kind 所有 sets no condition. The party text may match inside the name, as 0002名 does in
    // K0002名称, unlike the employee search, which matches from the start.
    void priceListFilter_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rows");
        QTest::newRow("everything") << "" << "" << "所有" << 3;
        QTest::newRow("customers") << "" << "" << "客户" << 2;
        QTest::newRow("suppliers") << "" << "" << "供货商" << 1;
        QTest::newRow("party name part") << "0002名" << "" << "所有" << 1;
        QTest::newRow("gas code") << "" << "S0002" << "所有" << 1;
        // As a wildcard the underscore would stand for any one character and find all three rows
        // instead of none.
        QTest::newRow("underscore literal") << "_" << "" << "所有" << 0;
    }
    void priceListFilter()
    {
        QFETCH(QString, party);
        QFETCH(QString, gas);
        QFETCH(QString, kind);
        QFETCH(int, rows);
        TestDb db;
        storeParties(db);
        PriceStore::add(price("K0001", "S0001", PriceStore::Customer, 1));
        PriceStore::add(price("K0002", "S0002", PriceStore::Customer, 2));
        // The supplier is added last but expected first below, so the order has to come from the
        // query and not from the order of insertion.
        PriceStore::add(price("G0001", "S0001", PriceStore::Supplier, 3));
        Query q(QStringLiteral("qsty"), Tdbhouse::adoacccon);
        PriceStore::setListQuery(q, party, gas, kind);
        q.open();
        QCOMPARE(q.rowCount(), rows);
        // Fixed positions make sense only with the full list, so the filtered cases skip this
        // check.
        if (kind == "所有" && rows == 3) {   // ordered by party code, then kind
            QCOMPARE(q.value(0, "khbh").toString(), QString("G0001"));
            QCOMPARE(q.value(2, "khbh").toString(), QString("K0002"));
        }
    }
};

// Runs with a QCoreApplication only, as no widget is used, so no display is needed.
QTEST_GUILESS_MAIN(TstEmployeePrice)
#include "tst_employeeprice.moc"
