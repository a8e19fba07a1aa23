/*
 * Checks the storage rules for receipts, payments, summary phrases and daily expenses by calling
 * their functions directly and then reading the tables with plain SQL. Each test function, and
 * each data row of one, starts from a new TestDb and a fresh Session, so the expected document
 * numbers and row counts hold only because nothing carries over. Entries go in as typed text, pass
 * through check and save, and are compared column by column with the stored row. List queries and
 * totals are run with the same filter and must agree. The clash tests write through a second
 * connection of the test database to play another workstation.
 */
#include "testdb.h"
#include "admin/session.h"
#include "data/dbhouse.h"
#include "finance/expenses.h"
#include "finance/moneyjournal.h"
#include "finance/summaryphrases.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using namespace MoneyJournal;

// The money journal, the summary phrases and the daily expenses without a window.
class TstMoneyJournal : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

    // Date part of the automatic numbers, as in "CW" + yyMMdd + "00100001"; the tests build their
    // expected numbers from it.
    static QString today() { return QDate::currentDate().toString("yyMMdd"); }
    // A receipt that passes every check, so a test can spoil one field and know the cause of a
    // refusal. The values are positional: number, sgdh, summary, amount, date, party name, party
    // code. The empty number leaves the choice to save.
    static Entry receipt(const QString &amount = "100")
    {
        return {"", "S-1", "货款", amount, "2024-03-05", "华东厂", "K0001"};
    }
    // The table name is joined into the SQL text, so pass only literals.
    int rows(const QString &table) { return m_db->scalar("select count(*) from " + table).toInt(); }

private slots:
    // Qt Test runs this before every data row as well, which is why each row can expect the first
    // number of the day.
    void init()
    {
        // The session is global state and printFills switches the operator, so it is cleared and
        // set again before each test.
        Session::reset();
        m_db = std::make_unique<TestDb>();
        Session::CurrentOperatorName = "操作员甲";
        Session::CurrentOperatorId = "001";
        // the party the entries name: a customer, and a supplier of the same code
        m_db->exec("insert into q_khhzb (khbh, khmc) values ('K0001', '华东厂')");
        m_db->exec("insert into q_gyshzb (gysbh, gysmc) values ('K0001', '华东厂')");
    }
    void cleanup() { m_db.reset(); }

    // Each required field empty in turn, in the order of the checks; amounts that do not read.
    void receiptChecks_data()
    {
        // kind 0 selects receipts() and anything else payments(). field names the one Entry member
        // to overwrite with value, and focus is the Problem field expected to get the blame,
        // carried as an int.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("summary") << 0 << "summary" << "" << "摘要不能为空！" << int(Problem::Summary);
        // Two spaces count as empty, not as a summary.
        QTest::newRow("summary blank") << 0 << "summary" << "  " << "摘要不能为空！" << int(Problem::Summary);
        QTest::newRow("date") << 0 << "date" << "" << "登记日期不能为空！" << int(Problem::Date);
        QTest::newRow("amount") << 0 << "amount" << "" << "收款金额不能为空！" << int(Problem::Amount);
        QTest::newRow("customer code") << 0 << "code" << "" << "客户编号不能为空！" << int(Problem::Code);
        // The payments profile words the party code differently, while the "inner minus" row shows
        // that it shares the amount's label with receipts.
        QTest::newRow("supplier code") << 1 << "code" << "" << "供货商编号不能为空！" << int(Problem::Code);
        QTest::newRow("lone minus") << 0 << "amount" << "-" << "收款金额“-”不是有效的数字！" << int(Problem::Amount);
        QTest::newRow("two points") << 0 << "amount" << "1.2.3" << "收款金额“1.2.3”不是有效的数字！" << int(Problem::Amount);
        QTest::newRow("inner minus") << 1 << "amount" << "1-2" << "收款金额“1-2”不是有效的数字！" << int(Problem::Amount);
        // Text that is present but names no real date, here month 13, gets its own message and
        // still points at the date field.
        QTest::newRow("no date") << 0 << "date" << "2024-13-01"
                                 << "登记日期“2024-13-01”不是有效的日期，请按2024-03-05的样式输入！" << int(Problem::Date);
    }
    // Every row is tried twice: check must return the message and field, and save must refuse the
    // same entry with the same text. A caller that skips check is therefore still held to the
    // rules.
    void receiptChecks()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Entry e = receipt();
        if (field == "summary") e.summary = value;
        if (field == "date") e.dateText = value;
        if (field == "amount") e.amountText = value;
        if (field == "code") e.partyCode = value;
        // an earlier empty field is reported first
        const Profile &p = kind == 0 ? receipts() : payments();
        double amount = 0;
        QDate date;
        const Problem pr = check(p, e, &amount, &date);
        QCOMPARE(pr.message, message);
        QCOMPARE(int(pr.field), focus);
        // Caught by hand because the error text is compared too, which the throw macro alone would
        // not do.
        try {
            save(p, e);
            QFAIL("saved");
        } catch (const DbError &err) {
            QCOMPARE(err.text(), message);
        }
        // A refused save must leave no row behind.
        QCOMPARE(rows("dd_hkb"), 0);
    }
    void checksInOrder()
    {
        // Starts with everything empty and fills one field per step, so each message shows which
        // check comes next: summary, date, amount, code.
        Entry e{"", "", "", "", "", "", ""};
        double a;
        QDate d;
        QCOMPARE(check(receipts(), e, &a, &d).message, QString("摘要不能为空！"));
        e.summary = "x";
        QCOMPARE(check(receipts(), e, &a, &d).message, QString("登记日期不能为空！"));
        e.dateText = "2024-1-2";
        QCOMPARE(check(receipts(), e, &a, &d).message, QString("收款金额不能为空！"));
        // "abc" is no number, yet the empty customer code is reported. The amount is only read as
        // a number after all four fields have been found filled.
        e.amountText = "abc";
        QCOMPARE(check(receipts(), e, &a, &d).message, QString("客户编号不能为空！"));
    }

    void amountsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // Zero and negative amounts are accepted, and a third decimal is kept: 12.345 is not
        // rounded to 12.35.
        QTest::newRow("0") << "0" << 0.0;
        QTest::newRow("-5") << "-5" << -5.0;
        QTest::newRow("12.345") << "12.345" << 12.345;
    }
    void amountsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        const QString number = save(receipts(), receipt(typed));
        // The entry carried no number, so save assigned the first one of the day and returned it.
        QCOMPARE(number, "CW" + today() + "00100001");
        QCOMPARE(m_db->scalar("select hkje from dd_hkb").toDouble(), stored);
        // One count over all the columns, so a single wrong value gives 0. qkdh and skfs must be
        // empty strings, since a null would not match = ''. czy comes from the session, not from
        // the entry.
        QCOMPARE(m_db->scalar("select count(*) from dd_hkb where zddh = :n and bz = '应收款' and khbh = 'K0001' "
                              "and khmc = '华东厂' and sgdh = 'S-1' and zy = '货款' and czy = '操作员甲' and qkdh = '' "
                              "and skfs = '' and djrq = :d",
                              {{"n", number}, {"d", QDate(2024, 3, 5)}}).toInt(), 1);
    }

    // The list and its total: inclusive dates, each kind alone, the name filter, nothing = "0".
    void listAndTotal()
    {
        // Inserts directly instead of through save, which lets the test fix the numbers and put
        // rows exactly on the edges of the date range.
        auto put = [&](const char *kind, const char *name, const char *date, double amount, const char *no) {
            m_db->exec("insert into dd_hkb (zddh, khmc, bz, djrq, hkje, khbh) values (:n, :m, :k, :d, :a, 'X')",
                       {{"n", no}, {"m", name}, {"k", kind}, {"d", QDate::fromString(date, "yyyy-MM-dd")}, {"a", amount}});
        };
        put("应收款", "华东厂", "2024-03-01", 0.1, "CW1");
        put("应收款", "华北厂", "2024-03-31", 0.2, "CW2");
        put("应收款", "华东厂", "2024-04-01", 1000, "CW3");
        put("应付款", "华东厂", "2024-03-15", 77, "CW4");
        // The name holds both LIKE wildcards. The filter "%" must find this row alone, so typed
        // wildcards have to be matched literally.
        put("应收款", "100%_厂", "2024-03-10", 5, "CW5");
        struct Case { const Profile *p; Filter f; QStringList numbers; QString total; };
        // March takes in CW1 on the 1st and CW2 on the 31st but not CW3 a day later: 0.1 + 0.2 + 5
        // gives "5.3", with no binary rounding tail in the text. A null date leaves that end open,
        // so "华东" without dates finds CW1 and CW3, 1000.1 together.
        const QVector<Case> cases = {
            {&receipts(), {"", QDate(2024, 3, 1), QDate(2024, 3, 31)}, {"CW1", "CW2", "CW5"}, "5.3"},
            {&receipts(), {"华东", QDate(2024, 3, 1), QDate(2024, 3, 31)}, {"CW1"}, "0.1"},
            {&receipts(), {"华东", {}, {}}, {"CW1", "CW3"}, "1000.1"},
            {&receipts(), {"%", {}, {}}, {"CW5"}, "5"},
            {&payments(), {"", QDate(2024, 3, 1), QDate(2024, 3, 31)}, {"CW4"}, "77"},
            {&payments(), {"华北", {}, {}}, {}, "0"},
            {&receipts(), {"", QDate(2024, 5, 1), {}}, {}, "0"},
        };
        for (const Case &c : cases) {
            Query q(QStringLiteral("qsrcx"), Tdbhouse::adoacccon);
            // Only prepares the query; the caller opens and closes it.
            setListQuery(q, *c.p, c.f);
            q.open();
            QStringList got;
            for (int r = 0; r < q.rowCount(); ++r)
                got << q.value(r, "zddh").toString();
            q.close();
            // Compares the order of the rows as well as their numbers.
            QCOMPARE(got, c.numbers);
            QCOMPARE(total(*c.p, c.f), c.total);
        }
        // Empty text means no limit, but a date that does not exist raises an error, so a typing
        // mistake cannot silently widen the list.
        QCOMPARE(filterDate(""), QDate());
        QVERIFY_THROWS_EXCEPTION(DbError, filterDate("2024-02-30"));
    }

    // Another workstation stored the dialog's number meanwhile: the receipt goes under the
    // next free number and the other row stays as it is.
    void numberClash()
    {
        Entry e = receipt("50");
        e.number = "CW" + today() + "00100001";
        // stored by the other workstation after this dialog took the number
        m_db->otherExec("insert into dd_hkb (zddh, khmc, bz, hkje, khbh) values ('" + e.number + "', '别人', '应收款', 9, 'K9')");
        // The number in the entry is a wish, not a promise. Callers must go on with the returned
        // one, here ending in 2 instead of 1.
        const QString stored = save(receipts(), e);
        QCOMPARE(stored, "CW" + today() + "00100002");
        QCOMPARE(m_db->scalar("select khmc from dd_hkb where zddh = :n", {{"n", e.number}}).toString(), QString("别人"));
        QCOMPARE(m_db->scalar("select hkje from dd_hkb where zddh = :n", {{"n", stored}}).toDouble(), 50.0);
        // the unique index holds the numbers apart even without the check
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->exec("insert into dd_hkb (zddh) values (:n)", {{"n", stored}}));
    }

    void deleteByIid()
    {
        // Receipts and payments share dd_hkb and differ in bz, so removing one by iid must not
        // touch the other.
        save(receipts(), receipt("1"));
        save(payments(), receipt("2"));
        const int iid = m_db->scalar("select iid from dd_hkb where bz = '应收款'").toInt();
        remove(iid);
        QCOMPARE(m_db->scalar("select bz from dd_hkb").toString(), QString("应付款"));
        QCOMPARE(rows("dd_hkb"), 1);
    }

    // The two fills of the receipt print table against the row they must give.
    void printFills_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("1234.56") << "1234.56" << "壹仟贰佰叁拾肆元伍角陆分";
        // The missing jiao digit is written as 零: 10.05 reads ten yuan, zero, five fen.
        QTest::newRow("10.05") << "10.05" << "壹拾元零伍分";
    }
    void printFills()
    {
        QFETCH(QString, amount);
        QFETCH(QString, capitals);
        Entry e = receipt(amount);
        e.number = "CW24030500100007";
        // The preview row is built from the entry before anything is saved. The print table is
        // read through localScalar, apart from the journal's own table.
        fillPrintTable(previewRow(e, "现金"));
        // Names the columns that must stay empty too: khbh is '' although the entry has the code
        // K0001. The same statement serves both fills, with only the bound values changing.
        const QString golden = "select count(*) from dd_hkbdy where zddh = :zddh and sgdh = :sgdh and qkdh = '' and zy = :zy "
                               "and hkje = :hkje and djrq = :djrq and czy = :czy and lxdh = '' and khmc = :khmc "
                               "and bz = '应收款' and bzsm = '' and khbh = '' and skfs = :skfs and jedx = :jedx";
        QVariantMap row{{"zddh", e.number}, {"sgdh", "S-1"}, {"zy", "货款"}, {"hkje", amount.toDouble()},
                        {"djrq", QDate(2024, 3, 5)}, {"czy", "操作员甲"}, {"khmc", "华东厂"}, {"skfs", "现金"}, {"jedx", capitals}};
        // Counting all rows first shows a leftover row that the exact match below would not
        // notice.
        QCOMPARE(m_db->localScalar("select count(*) from dd_hkbdy").toInt(), 1);
        QCOMPARE(m_db->localScalar(golden, row).toInt(), 1);

        // the reprint of the stored row: the operator who reprints, no settlement kind
        save(receipts(), e);
        Query q(QStringLiteral("qsrcx"), Tdbhouse::adoacccon);
        // The empty filter lists every receipt, and the one just saved is the only one, so row 0
        // is the row to reprint.
        setListQuery(q, receipts(), {});
        q.open();
        // The keys are lowered because the reprint is given lower-case column names, whatever case
        // the query reports.
        QVariantMap stored;
        for (const QString &f : q.fields())
            stored.insert(f.toLower(), q.value(0, f));
        q.close();
        // Switched between saving and reprinting, so that the stored operator and the current one
        // differ and the test can tell which of them is printed.
        Session::CurrentOperatorName = "操作员乙";
        fillPrintTable(reprintRow(stored));
        row["czy"] = "操作员乙";
        row["skfs"] = "";
        // Still one row after the second fill: filling replaces the former content instead of
        // adding to it.
        QCOMPARE(m_db->localScalar("select count(*) from dd_hkbdy").toInt(), 1);
        QCOMPARE(m_db->localScalar(golden, row).toInt(), 1);
    }
    void previewOfOddAmounts()
    {
        // A negative amount gets 负 in front, and 整 closes an amount that has no fen.
        Entry e = receipt("-12.5");
        QCOMPARE(previewRow(e, "").jedx, QString("负壹拾贰元伍角整"));
        e.amountText = "12345678901234567";   // beyond the bound of every amount: refused
        QVERIFY_THROWS_EXCEPTION(DbError, previewRow(e, ""));
        // Unlike the preview, a reprint of an amount too large for capitals leaves them empty and
        // raises no error. The map holds hkje alone, so missing columns are tolerated as well.
        QCOMPARE(reprintRow({{"hkje", 1e20}}).jedx, QString());
        QVERIFY_THROWS_EXCEPTION(DbError, previewRow(receipt("1.2.3"), ""));
    }

    // Phrases: remembered once, found by a part, a phrase stored meanwhile elsewhere is no error.
    void phrases()
    {
        SummaryPhrases::remember("");
        SummaryPhrases::remember("收到货款");
        SummaryPhrases::remember("收到货款");
        SummaryPhrases::remember("预收款");
        // Of the four calls the empty one and the repeated one store nothing.
        QCOMPARE(rows("x_zyb"), 2);
        // the unique index refuses a second row even when the check cannot see it
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->exec("insert into x_zyb (zymc) values ('预收款')"));
        // 收 stands inside 预收款 but at the start of 收到货款 only, so the contains search finds both and
        // the prefix search one. "%" is taken literally and finds nothing.
        struct Case { QString text; bool prefix; QStringList found; };
        for (const Case &c : QVector<Case>{{"货款", false, {"收到货款"}},
                                           {"收", false, {"收到货款", "预收款"}},
                                           {"收", true, {"收到货款"}},
                                           {"无", false, {}},
                                           {"%", false, {}}}) {
            Query q(QStringLiteral("qzy"), Tdbhouse::adoacccon);
            c.prefix ? SummaryPhrases::setPrefixQuery(q, c.text) : SummaryPhrases::setContainsQuery(q, c.text);
            q.open();
            QStringList got;
            for (int r = 0; r < q.rowCount(); ++r)
                got << q.value(r, "zymc").toString();
            q.close();
            QCOMPARE(got, c.found);
        }
        const int iid = m_db->scalar("select iid from x_zyb where zymc = '预收款'").toInt();
        SummaryPhrases::rename(iid, "预收货款");
        QCOMPARE(m_db->scalar("select zymc from x_zyb where iid = :i", {{"i", iid}}).toString(), QString("预收货款"));
        // Renaming to a phrase that another row already holds is an error, whereas remembering a
        // known phrase passes silently.
        QVERIFY_THROWS_EXCEPTION(DbError, SummaryPhrases::rename(iid, "收到货款"));
        SummaryPhrases::remove(iid);
        QCOMPARE(rows("x_zyb"), 1);
    }

    // --- daily expenses

    void expenseChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << "date" << "" << "日期不能为空！";
        // A lone space counts as empty here too.
        QTest::newRow("fee name") << "fee" << " " << "费用名称不能为空！";
        QTest::newRow("lone minus") << "amount" << "-" << "支出金额“-”不是有效的数字！";
        QTest::newRow("two points") << "amount" << "1.2.3" << "支出金额“1.2.3”不是有效的数字！";
        QTest::newRow("no date") << "date" << "3/5" << "日期“3/5”不是有效的日期，请按2024-03-05的样式输入！";
    }
    void expenseChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Positional again, in another order than the journal's entry: number, date, fee name,
        // summary, amount, jbr, remark.
        Expenses::Entry e{"ZC1", "2024-03-05", "水费", "", "10", "", ""};
        if (field == "date") e.dateText = value;
        if (field == "fee") e.feeName = value;
        if (field == "amount") e.amountText = value;
        QDate d;
        double a;
        // Takes the date before the amount, the reverse of MoneyJournal::check.
        QCOMPARE(Expenses::check(e, &d, &a).message, message);
        QVERIFY_THROWS_EXCEPTION(DbError, Expenses::save(e, QString()));
        QCOMPARE(rows("s_rczcb"), 0);
    }

    void expenseAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // An empty amount is stored as 0, while a receipt with an empty amount is refused.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("0") << "0" << 0.0;
        QTest::newRow("-5") << "-5" << -5.0;
        QTest::newRow("12.345") << "12.345" << 12.345;
    }
    void expenseAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        const QString no = "ZC" + today() + "0010001";
        // The empty second argument marks a new expense. Its number is free, so it is kept as
        // given and changed stays false.
        const auto res = Expenses::save({no, "2024-03-05", "自定费用", "摘要", typed, "张三", "备注"}, QString());
        QVERIFY(!res.changed);
        QCOMPARE(res.number, no);
        // The fee name is not in w_sfxmb, so an expense may use a name of its own. lx and czy are
        // filled in by save.
        QCOMPARE(m_db->scalar("select count(*) from s_rczcb where djh = :n and drq = :d and fymc = '自定费用' and zy = '摘要' "
                              "and jbr = '张三' and bzsm = '备注' and czy = '操作员甲' and lx = '支出' and je = :je",
                              {{"n", no}, {"d", QDate(2024, 3, 5)}, {"je", stored}}).toInt(), 1);
    }

    void expenseListAndTotal()
    {
        m_db->exec("insert into w_sfxmb (xmmc) values ('水费'), ('电费')");
        QStringList fees = Expenses::feeNames();
        QCOMPARE(fees.size(), 2);
        // Sorted because the order of the names is not part of what is checked.
        fees.sort();
        QCOMPARE(fees, QStringList({"水费", "电费"}));
        Expenses::save({"ZC1", "2024-03-01", "水费", "", "0.1", "", ""}, {});
        Expenses::save({"ZC2", "2024-03-31", "水费", "", "0.2", "", ""}, {});
        Expenses::save({"ZC3", "2024-04-01", "电费", "", "7", "", ""}, {});
        struct Case { Expenses::Filter f; QStringList numbers; QString total; };
        // Both "所有" and an empty name switch the fee filter off. The totals follow: 0.1 + 0.2 =
        // "0.3" for March, "7.3" with ZC3, "0" when nothing matches. The last case has the same
        // day at both ends and still finds ZC3.
        for (const Case &c : QVector<Case>{{{"所有", QDate(2024, 3, 1), QDate(2024, 3, 31)}, {"ZC1", "ZC2"}, "0.3"},
                                           {{"", {}, {}}, {"ZC1", "ZC2", "ZC3"}, "7.3"},
                                           {{"电费", {}, QDate(2024, 3, 31)}, {}, "0"},
                                           {{"电费", QDate(2024, 4, 1), QDate(2024, 4, 1)}, {"ZC3"}, "7"}}) {
            Query q(QStringLiteral("qsty"), Tdbhouse::adoacccon);
            Expenses::setListQuery(q, c.f);
            q.open();
            QStringList got;
            for (int r = 0; r < q.rowCount(); ++r)
                got << q.value(r, "djh").toString();
            q.close();
            QCOMPARE(got, c.numbers);
            QCOMPARE(Expenses::total(c.f), c.total);
        }
    }

    // A change replaces the loaded expense; a failure after the delete keeps the stored one.
    void expenseReplace()
    {
        Expenses::save({"ZC1", "2024-03-01", "水费", "旧", "10", "", ""}, {});
        // Remembered to tell a row that was kept from one deleted and written again.
        const int oldIid = m_db->scalar("select iid from s_rczcb").toInt();
        // Makes the next save fail between its delete and its insert. The save further down
        // succeeds without resetting this, so it acts once only.
        Expenses::setFailAfterDelete(true);
        QVERIFY_THROWS_EXCEPTION(DbError, Expenses::save({"ZC1", "2024-03-02", "电费", "新", "20", "", ""}, "ZC1"));
        QCOMPARE(rows("s_rczcb"), 1);
        // The old text under the old iid proves that the delete was undone, not that a copy was
        // written back.
        QCOMPARE(m_db->scalar("select zy from s_rczcb where iid = :i", {{"i", oldIid}}).toString(), QString("旧"));

        // The second argument names the stored expense to replace, and changed reports that this
        // happened.
        const auto res = Expenses::save({"ZC1", "2024-03-02", "电费", "新", "20", "", ""}, "ZC1");
        QVERIFY(res.changed);
        QCOMPARE(rows("s_rczcb"), 1);
        QCOMPARE(m_db->scalar("select zy from s_rczcb where djh = 'ZC1'").toString(), QString("新"));
        // The replacement is a new row, so an iid read before a change is no longer valid after
        // it.
        QVERIFY(m_db->scalar("select iid from s_rczcb").toInt() != oldIid);
    }

    // A dialog opened by "新增" never replaces a stored expense: its number taken by another
    // workstation, it stores under the next free number.
    void expenseNewNeverReplaces()
    {
        const QString no = "ZC" + today() + "0010001";
        m_db->otherExec("insert into s_rczcb (djh, fymc, zy, je) values ('" + no + "', '别人', '别人的', 5)");
        // The same number with an empty second argument must not overwrite the other row; naming
        // it there would mean a replacement.
        const auto res = Expenses::save({no, "2024-03-05", "水费", "我的", "1", "", ""}, QString());
        QVERIFY(!res.changed);
        QCOMPARE(res.number, "ZC" + today() + "0010002");
        QCOMPARE(m_db->scalar("select zy from s_rczcb where djh = :n", {{"n", no}}).toString(), QString("别人的"));
        QCOMPARE(rows("s_rczcb"), 2);
        Expenses::remove(m_db->scalar("select iid from s_rczcb where djh = :n", {{"n", no}}).toInt());
        QCOMPARE(rows("s_rczcb"), 1);
    }
};

// Runs on a QCoreApplication, so nothing tested here may create a widget. The moc include has to
// follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstMoneyJournal)
#include "tst_moneyjournal.moc"
