/*
 * Runs the statement store against test databases: source rows are inserted, a statement is
 * computed for one party or for all, and the work tables it leaves behind are read back as text
 * and compared. The detail lines are in x_cwmxb and the summaries in x_cwhzb; the print step
 * copies from a finished statement into tb_mxb and tb_khb, so it needs a run before it. Each test
 * builds its own database, so no rows pass from one test to the next. Failed and refused runs are
 * checked by comparing the work tables before and after.
 */
#include "testdb.h"
#include "finance/statementstore.h"
#include "data/dialect.h"
#include "documents/printpipeline.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

// The source reader on both engines, the work-table rows of a one-party and an all-parties
// run against golden rows, a failed run keeping the previous statement, the print fill.
namespace {
// Stands in for the current date in each run, so the stored sort keys are fixed: 2016-07-03 for
// the opening line and 2036-06-18 for the total.
const QDate kToday(2026, 7, 1);
// Both values come back in the summary rows, as dzrq and zdr.
const StatementStore::RunValues kRun{kToday, QStringLiteral("管理员")};

void customer(TestDb &db, const QString &code, const QString &name)
{
    db.exec("insert into q_khhzb (khbh, khmc) values (:c, :n)", {{"c", code}, {"n", name}});
}
void supplier(TestDb &db, const QString &code, const QString &name)
{
    db.exec("insert into q_gyshzb (gysbh, gysmc) values (:c, :n)", {{"c", code}, {"n", name}});
}
// sl is written as 2 in the statement text, so dj is bound as half of je to keep the row
// consistent.
void saleRow(TestDb &db, const QString &code, const QDate &date, const QString &djh, double je)
{
    db.exec("insert into q_xszlcwb (djh, drq, khbh, spmc, xhgg, dw, sl, dj, je, lx) values "
            "(:djh, :drq, :c, '液化气', 15, '瓶', 2, :dj, :je, '销售')",
            {{"djh", djh}, {"drq", Dialect::dateParam(date)}, {"c", code}, {"dj", je / 2}, {"je", je}});
}
// With the quantity fixed at 1, the same placeholder can serve both dj and je.
void purchaseRow(TestDb &db, const QString &code, const QDate &date, const QString &djh, double je)
{
    db.exec("insert into q_rkmxb (djh, drq, gysbh, spmc, xhgg, dw, rkmpsl, dj, je) values "
            "(:djh, :drq, :c, '丙烷', '', '吨', 1, :je, :je)",
            {{"djh", djh}, {"drq", Dialect::dateParam(date)}, {"c", code}, {"je", je}});
}
// Receipts from customers and payments to suppliers share this table and its khbh column; the text
// in bz tells them apart. A run must filter on it, or FK1 with its 77 would count as a receipt of
// K1.
void money(TestDb &db, const QString &code, const QDate &date, const QString &zddh, double amount, const QString &bz)
{
    db.exec("insert into dd_hkb (zddh, djrq, khbh, hkje, zy, bz) values (:z, :d, :c, :a, '现金', :bz)",
            {{"z", zddh}, {"d", Dialect::dateParam(date)}, {"c", code}, {"a", amount}, {"bz", bz}});
}
// Quantity and amount are stored positive. The statement turns both signs, so TH1 appears as -1
// and -0.2.
void returnRow(TestDb &db, const QString &code, const QDate &date, const QString &djh, double thje)
{
    db.exec("insert into q_xsthmxb (djh, drq, khbh, spmc, xhgg, dw, thsl, dj, thje) values "
            "(:djh, :drq, :c, '液化气', '15', '瓶', 1, :je, :je)",
            {{"djh", djh}, {"drq", Dialect::dateParam(date)}, {"c", code}, {"je", thje}});
}

// K1: sales in three months, receipts inside and outside; K2: credit; K3: nothing.
void receivables(TestDb &db)
{
    customer(db, "K1", "甲厂");
    customer(db, "K2", "乙厂");
    customer(db, "K3", "丙厂");
    // With an end of 30 June, K1 opens at 0.1, sells 100 + 200.2 + 300 - 0.2 = 600 and pays 50.12
    // + 0.3 + 100 = 150.42, which leaves 449.68.
    saleRow(db, "K1", QDate(2025, 12, 20), "XS0", 0.1);
    saleRow(db, "K1", QDate(2026, 1, 10), "XS1", 100);
    saleRow(db, "K1", QDate(2026, 2, 10), "XS2", 200.2);
    saleRow(db, "K1", QDate(2026, 3, 10), "XS3", 300);
    saleRow(db, "K1", QDate(2026, 7, 10), "XS9", 999);   // after the period
    // Lies exactly between two cents and is rounded half to even, to 50.12. It also falls on the
    // last day of January and must stay in that month.
    money(db, "K1", QDate(2026, 1, 31), "SK1", 50.125, "应收款");
    money(db, "K1", QDate(2026, 3, 1), "SK2", 0.3, "应收款");
    money(db, "K1", QDate(2026, 4, 5), "SK3", 100, "应收款");
    money(db, "K1", QDate(2026, 2, 2), "FK1", 77, "应付款");   // a payment under the same code
    returnRow(db, "K1", QDate(2026, 2, 15), "TH1", 0.2);
    saleRow(db, "K2", QDate(2026, 1, 5), "XS5", 10);
    // K2 pays 30 against a sale of 10, so it ends 20 in credit and not in debt.
    money(db, "K2", QDate(2026, 1, 6), "SK5", 30, "应收款");
}

// Reads the chosen columns from the local work database and joins each row into one string. NULL
// becomes "~", so a column left unset can be told from an empty text or a zero.
QStringList rows(const QString &sql, const QStringList &cols)
{
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::bdado));
    // A query that fails is a mistake in the test itself, so the program stops with the statement
    // shown instead of comparing an empty list.
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (const QString &c : cols) {
            // The null test has to come first, because a null value can still report its column's
            // type and would then print as 0. Dates go through Dialect so that their storage form
            // does not matter, and 15 significant digits keep binary tails out of sums such as
            // 449.68.
            const QVariant v = q.value(c);
            if (v.isNull())
                r << "~";
            else if (c == "drq" || c == "pxdrq" || c == "ksrq" || c == "jsrq" || c == "dzrq")
                r << Dialect::toDate(v).toString("yyyy-MM-dd");
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                r << QString::number(v.toDouble(), 'g', 15);
            else
                r << v.toString();
        }
        out << r.join('|');
    }
    return out;
}

// khbh and khbhxs depend on the kind of run. For one party the opening, subtotal and total lines
// have an empty khbh, and khbhxs stays null. For all parties every line carries the code in khbh,
// and khbhxs is filled only on the dated lines.
const QStringList kLineCols = {"khbh", "khmc", "strdrq", "djh", "spmc", "xhgg", "sl", "je", "yfkje", "qkje", "ye", "bzsm", "pxdrq", "khbhxs"};
// A run for one party leaves sqye and ye null; a run for all parties fills them, with 0 where
// there is no credit.
const QStringList kSumCols = {"khbh", "khmc", "ksrq", "jsrq", "sqje", "sqye", "bqxsje", "bqfkje", "bqjyje", "ye", "dzrq", "zdr"};

// K0001: two sales in January, a return alone in February, a sale in April, a receipt in
// each month from January to April (two stored under the code as typed elsewhere: in lower
// case, with a trailing blank). K0002 and G0001 stand beside it.
void monthStream(TestDb &db)
{
    customer(db, "K0001", "甲厂");
    customer(db, "K0002", "乙厂");
    supplier(db, "G0001", "气源一");
    // Up to 31 March K0001 has 50 + 45 - 20 = 75 in sales and 20 + 30 + 5 = 55 in receipts,
    // leaving 20. Up to 30 April it has 135 and 80, leaving 55.
    saleRow(db, "K0001", QDate(2026, 1, 10), "XS1", 50);
    saleRow(db, "K0001", QDate(2026, 1, 20), "XS2", 45);
    saleRow(db, "K0001", QDate(2026, 4, 8), "XS3", 60);
    saleRow(db, "K0002", QDate(2026, 1, 5), "XS5", 10);
    returnRow(db, "K0001", QDate(2026, 2, 10), "TH1", 20);
    money(db, "K0001", QDate(2026, 1, 25), "SK1", 20, "应收款");
    money(db, "k0001", QDate(2026, 2, 15), "SK2", 30, "应收款");
    // March has neither sale nor return, so the place of this receipt depends on the period's end.
    // Up to March it follows the last month; up to April it stands between months with movement
    // and is set aside with a dot after its name.
    money(db, "K0001 ", QDate(2026, 3, 5), "SK3", 5, "应收款");
    money(db, "K0001", QDate(2026, 4, 9), "SK4", 25, "应收款");
    purchaseRow(db, "G0001", QDate(2026, 1, 5), "RK1", 500);
    money(db, "G0001", QDate(2026, 1, 6), "FK1", 300, "应付款");
}

const QStringList kGridCols = {"khbh", "strdrq", "spmc", "je", "yfkje", "qkje", "ye"};

// The period is the first half of 2026, and tests that need another one change the result. An
// empty name is allowed, as the tests with differently typed codes pass none.
StatementStore::Request request(const QString &code, const QString &name)
{
    StatementStore::Request r;
    r.party = {code, name};
    r.start = QDate(2026, 1, 1);
    r.end = QDate(2026, 6, 30);
    return r;
}
}

class TstStatementStore : public QObject {
    Q_OBJECT
private slots:
    // An empty message means the request is accepted. A code of blanks counts as missing, and a
    // date that is not in the calendar is answered with the typed text quoted.
    void checksTheRequest_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << " " << "2026-01-01" << "2026-01-31" << "客户编号不能为空！";
        QTest::newRow("no start") << "K1" << "" << "2026-01-31" << "账期开始日期不能为空！";
        QTest::newRow("no end") << "K1" << "2026-01-01" << "" << "账期截止日期不能为空！";
        QTest::newRow("no date") << "K1" << "2026-13-01" << "2026-01-31"
                                 << "“2026-13-01”不是有效的日期，请按“年-月-日”输入账期开始日期！";
        // Month and day may be typed without leading zeros.
        QTest::newRow("fine") << "K1" << "2026-1-1" << "2026-01-31" << "";
    }
    void checksTheRequest()
    {
        QFETCH(QString, code);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        StatementStore::Request r;
        QCOMPARE(StatementStore::check(StatementProfile::receivables(), true, code, start, end, &r), message);
        // The parsed start is looked at only when the check accepts; a refused request promises
        // nothing about the contents of r.
        if (message.isEmpty())
            QCOMPARE(r.start, QDate(2026, 1, 1));
    }

    // Hand-computed statements of one party, read from the tables on each engine.
    void statementsOfOneParty_data()
    {
        QTest::addColumn<bool>("payables");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        // Shared by the spellings of the code below: the way the user types it must change neither
        // the lines found nor the code printed on them.
        const QStringList januaryToMarch = {
            "|上期余额(欠款)||0|0|0|~",
            "K0001|2026-01-10|液化气|50|~|~|~",
            "K0001|2026-01-20|液化气|45|~|~|~",
            "K0001|2026-01-25|客户付款|~|20|~|~",
            "|小计||95|20|~|~",
            "K0001|2026-02-10(销售退货)|液化气|-20|~|~|~",
            "K0001|2026-02-15|客户付款|~|30|~|~",
            "|小计||-20|30|~|~",
            "K0001|2026-03-05|客户付款|~|5|~|~",
            "|总计||75|55|20|~"};
        QTest::newRow("a return alone in its month, with a receipt in that month")
            << false << "K0001" << QDate(2026, 3, 31) << januaryToMarch << "K0001|0|75|55|20";
        // The lines and the summary are expected under K0001, the code as stored with the party,
        // not as typed in the request.
        QTest::newRow("the code typed in lower case with a trailing blank")
            << false << "k0001 " << QDate(2026, 3, 31) << januaryToMarch << "K0001|0|75|55|20";
        QTest::newRow("the code typed with a trailing blank")
            << false << "K0001 " << QDate(2026, 3, 31) << januaryToMarch << "K0001|0|75|55|20";
        // One more month moves the March receipt. Now that April has a sale, it appears behind the
        // last subtotal as 客户付款. instead of directly after February.
        QTest::newRow("a return in a month between two months of sales")
            << false << "K0001" << QDate(2026, 4, 30)
            << QStringList{"|上期余额(欠款)||0|0|0|~",
                           "K0001|2026-01-10|液化气|50|~|~|~",
                           "K0001|2026-01-20|液化气|45|~|~|~",
                           "K0001|2026-01-25|客户付款|~|20|~|~",
                           "|小计||95|20|~|~",
                           "K0001|2026-02-10(销售退货)|液化气|-20|~|~|~",
                           "K0001|2026-02-15|客户付款|~|30|~|~",
                           "|小计||-20|30|~|~",
                           "K0001|2026-04-08|液化气|60|~|~|~",
                           "K0001|2026-04-09|客户付款|~|25|~|~",
                           "|小计||60|25|~|~",
                           "K0001|2026-03-05|客户付款.|~|5|~|~",
                           "|总计||135|80|55|~"}
            << "K0001|0|135|80|55";
        // The supplier's payment is found in the same table as the receipts, and the balance is
        // 500 - 300 = 200.
        QTest::newRow("payables: the supplier code typed in lower case")
            << true << "g0001 " << QDate(2026, 3, 31)
            << QStringList{"|上期余额(欠款)||0|0|0|~", "G0001|2026-01-05|丙烷|500|~|~|~",
                           "G0001|2026-01-06|付购货款项|~|300|~|~", "|小计||500|300|~|~", "|总计||500|300|200|~"}
            << "G0001|0|500|300|200";
    }
    void statementsOfOneParty()
    {
        QFETCH(bool, payables);
        QFETCH(QString, code);
        QFETCH(QDate, end);
        QFETCH(QStringList, lines);
        QFETCH(QString, summary);
        // A new database for each data row, so the lines read below can come only from this run.
        TestDb db;
        monthStream(db);
        StatementStore::Request r = request(code, "");
        r.end = end;
        StatementStore::runParty(payables ? StatementProfile::payables() : StatementProfile::receivables(), r, kRun);
        // linesSql supplies the display order itself, so the comparison covers both the sorting
        // and the amounts.
        QCOMPARE(rows(StatementStore::linesSql(), kGridCols), lines);
        QCOMPARE(rows("select * from x_cwhzb", {"khbh", "sqje", "bqxsje", "bqfkje", "bqjyje"}), QStringList{summary});
    }

    // The statements of all customers group the rows as codes compare.
    void allPartiesGroupRowsAsCodesCompare()
    {
        TestDb db;
        monthStream(db);
        StatementStore::runAll(StatementProfile::receivables(), QDate(2026, 1, 1), QDate(2026, 4, 30), kRun);
        // The 80 for K0001 includes the receipts stored as "k0001" and "K0001 ". If codes were
        // grouped by exact text, they would be missing and only 45 would remain.
        QCOMPARE(rows(StatementStore::summarySql(StatementStore::Filter::All), {"khbh", "sqje", "bqxsje", "bqfkje", "bqjyje", "ye"}),
                 (QStringList{"K0001|0|135|80|55|0", "K0002|0|10|0|10|0"}));
    }

    // A period that ends before it starts is refused before anything is read or written,
    // by the check of the typed texts and by the runs themselves.
    void periodEndingBeforeItStartsIsRefused()
    {
        TestDb db;
        receivables(db);
        const QString message = "账期开始日期不能晚于截止日期！";
        StatementStore::Request r;
        QCOMPARE(StatementStore::check(StatementProfile::receivables(), true, "K1", "2026-06-30", "2026-01-01", &r), message);
        // This call has no code, yet the expected message is about the period. One day of
        // difference is enough to be refused.
        QCOMPARE(StatementStore::check(StatementProfile::payables(), false, QString(), "2026-1-2", "2026-01-01", &r), message);
        // A period of a single day is valid, so the comparison must refuse only a start later than
        // the end.
        QCOMPARE(StatementStore::check(StatementProfile::receivables(), true, "K1", "2026-01-01", "2026-01-01", &r), QString());

        // Leaves a real statement in the work tables; without it, the comparisons at the end would
        // only show that empty tables stay empty.
        StatementStore::runParty(StatementProfile::receivables(), request("K1", "甲厂"), kRun);
        const QStringList before = rows("select * from x_cwmxb order by iid", kLineCols);
        const QStringList beforeSum = rows("select * from x_cwhzb", kSumCols);
        StatementStore::Request reversed = request("K1", "甲厂");
        std::swap(reversed.start, reversed.end);
        // True only when the run throws a DbError with exactly this message. A run that finishes,
        // or fails with another text, gives false, so an unrelated database error cannot pass for
        // the refusal.
        const auto refused = [&](const std::function<void()> &run) {
            try {
                run();
            } catch (const DbError &e) {
                return e.text() == message;
            }
            return false;
        };
        QVERIFY(refused([&] { StatementStore::runParty(StatementProfile::receivables(), reversed, kRun); }));
        QVERIFY(refused([&] { StatementStore::runAll(StatementProfile::payables(), reversed.start, reversed.end, kRun); }));
        // The refusal has to come before the work tables are emptied, otherwise the statement of
        // K1 would be gone here.
        QCOMPARE(rows("select * from x_cwmxb order by iid", kLineCols), before);
        QCOMPARE(rows("select * from x_cwhzb", kSumCols), beforeSum);
    }

    void onePartyRows()
    {
        TestDb db;
        receivables(db);
        const Statement s = StatementStore::runParty(StatementProfile::receivables(), request("K1", "甲厂"), kRun);
        // Reading by iid shows the order of writing: within a month the sales, then the returns,
        // then the receipts. That is why the receipt of 1 March follows the sale of 10 March. The
        // April receipt has no later month, so its sort key is today plus 3635 days, and the last
        // subtotal is dated 30 June.
        QCOMPARE(rows("select * from x_cwmxb order by iid", kLineCols), (QStringList{
            "||上期余额(欠款)||||~|0.1|0|0.1|~||2016-07-03|~",
            "K1|甲厂|2026-01-10|XS1|液化气|15|2|100|~|~|~|销售|2026-01-10|~",
            "K1|甲厂|2026-01-31||客户付款||~|~|50.12|~|~|现金|2026-01-31|~",
            "||小计||||~|100|50.12|~|~||2026-01-31|~",
            "K1|甲厂|2026-02-10|XS2|液化气|15|2|200.2|~|~|~|销售|2026-02-10|~",
            "K1|甲厂|2026-02-15(销售退货)|TH1|液化气|15|-1|-0.2|~|~|~|销售退货|2026-02-15|~",
            "||小计||||~|200|0|~|~||2026-02-28|~",
            "K1|甲厂|2026-03-10|XS3|液化气|15|2|300|~|~|~|销售|2026-03-10|~",
            "K1|甲厂|2026-03-01||客户付款||~|~|0.3|~|~|现金|2026-03-01|~",
            "K1|甲厂|2026-04-05||客户付款||~|~|100|~|~|现金|2036-06-13|~",
            "||小计||||~|300|0.3|~|~||2026-06-30|~",
            "||总计||||~|600|150.42|449.68|~||2036-06-18|~"}));
        // The last figures are 0.1 + 600 - 150.42 = 449.68. The credit columns are null because
        // this is a run for one party.
        QCOMPARE(rows("select * from x_cwhzb", kSumCols),
                 QStringList{"K1|甲厂|2026-01-01|2026-06-30|0.1|~|600|150.42|449.68|~|2026-07-01|管理员"});
        // The returned statement must agree with what was stored, so a caller can use it without
        // reading the tables again.
        QCOMPARE(s.summary.closing.toString(), QString("449.68"));
        // An unknown code is a statement of zeros.
        StatementStore::runParty(StatementProfile::receivables(), request("NOPE", ""), kRun);
        QCOMPARE(rows("select * from x_cwhzb", {"khbh", "sqje", "bqxsje", "bqfkje", "bqjyje"}), QStringList{"NOPE|0|0|0|0"});
        // Opening, subtotal and total are written even without any source row. The count also
        // shows that the run replaced the twelve lines of K1 instead of adding to them.
        QCOMPARE(db.localScalar("select count(*) from x_cwmxb").toInt(), 3);
    }

    void allPartiesRowsAndFilters()
    {
        TestDb db;
        receivables(db);
        // The result is the number of parties handled, and K3 counts although it has no rows at
        // all.
        QCOMPARE(StatementStore::runAll(StatementProfile::receivables(), QDate(2026, 1, 1), QDate(2026, 6, 30), kRun), 3);
        // Debt and credit stand in separate columns: K2 has 0 in bqjyje and 20 in ye, while K1 has
        // 449.68 and 0.
        QCOMPARE(rows(StatementStore::summarySql(StatementStore::Filter::All), kSumCols), (QStringList{
            "K1|甲厂|2026-01-01|2026-06-30|0.1|0|600|150.42|449.68|0|2026-07-01|管理员",
            "K2|乙厂|2026-01-01|2026-06-30|0|0|10|30|0|20|2026-07-01|管理员",
            "K3|丙厂|2026-01-01|2026-06-30|0|0|0|0|0|0|2026-07-01|管理员"}));
        QCOMPARE(rows(StatementStore::summarySql(StatementStore::Filter::Owing), {"khbh"}), QStringList{"K1"});
        // Settled means that nothing is owed. It takes in K2, which is in credit, as well as K3
        // with zeros throughout.
        QCOMPARE(rows(StatementStore::summarySql(StatementStore::Filter::Settled), {"khbh"}), (QStringList{"K2", "K3"}));
        QSqlQuery q(QSqlDatabase::database(Tdbhouse::bdado));
        q.prepare(StatementStore::partyLinesSql());
        // Every line of a party carries its code in khbh in this kind of run, so this one value
        // also selects the opening, subtotal and total lines, which have no name and no khbhxs.
        q.bindValue(":khbh", "K2");
        QVERIFY(q.exec());
        QStringList k2;
        while (q.next())
            k2 << q.value("strdrq").toString() + "|" + q.value("khbh").toString() + "|" + q.value("khmc").toString() + "|"
                      + q.value("khbhxs").toString();
        QCOMPARE(k2, (QStringList{"上期余额(欠款)|K2||", "2026-01-05|K2|乙厂|K2", "2026-01-06|K2|乙厂|K2", "小计|K2||",
                                  "总计|K2||"}));
        QCOMPARE(rows("select * from x_cwmxb where khbh = 'K2' and strdrq = '总计'", {"qkje", "ye"}), QStringList{"0|20"});
    }

    // The run of all parties reads the sources once, party after party: what it holds at once
    // is the rows of its largest party, not the period; parties whose codes differ in case and
    // trailing blanks share their rows, and rows of a code that names no party are left aside.
    void allPartiesReadPartyAfterParty()
    {
        TestDb db;
        // K1 to K3 are loaded first, so the rows added below mix with parties that have rows of
        // their own.
        receivables(db);
        customer(db, "k4", "丁厂");
        // One sale a month from January to June, stored in turn as "k4 " and "K4", while the party
        // itself is k4. The amounts run from 10 to 15 and add up to 75.
        for (int i = 0; i < 6; ++i)
            saleRow(db, i % 2 ? "K4" : "k4 ", QDate(2026, 1 + i, 3), QString("XK%1").arg(i), 10 + i);
        money(db, "K4", QDate(2026, 2, 1), "SK40", 7, "应收款");
        returnRow(db, "K4", QDate(2025, 11, 3), "TK0", 4);   // before the period: a credit at its opening
        // codes of no party, between the parties' keys and after them
        saleRow(db, "K15", QDate(2026, 2, 3), "XN1", 1000);
        money(db, "K15", QDate(2026, 2, 4), "SN1", 5, "应收款");
        // Sorts after the last party, so rows left over once all parties are done must be skipped
        // as well.
        saleRow(db, "Z9", QDate(2026, 2, 3), "XN2", 1000);
        // Rows up to the end: K1 4 sales, 1 return, 3 receipts; K2 1 sale, 1 receipt; K3 none;
        // k4 (stored under its code as typed elsewhere) 6 sales, 1 receipt, 1 return before the period.
        const QDate start(2026, 1, 1), end(2026, 6, 30);
        QCOMPARE(StatementStore::runAll(StatementProfile::receivables(), start, end, kRun), 4);
        // K1 has 4 + 1 + 3 rows, and k4 also reaches 6 + 1 + 1 = 8. Holding the rows of K1, K2 and
        // k4 together would give 18, so a peak of 8 shows that one party's rows are released
        // before the next are kept.
        QCOMPARE(StatementStore::peakSourceRows(), 8);   // K1
        const QStringList sums = rows(StatementStore::summarySql(StatementStore::Filter::All), kSumCols);
        QCOMPARE(sums.size(), 4);
        QCOMPARE(sums[0].section('|', 0, 0), QString("K1"));
        QCOMPARE(sums[0].section('|', 6, 7), QString("600|150.42"));
        QCOMPARE(sums[1].section('|', 6, 7), QString("10|30"));
        QCOMPARE(sums[2].section('|', 6, 7), QString("0|0"));
        // The summary uses the spelling of the party table, not one of those found in the sales
        // rows.
        QCOMPARE(sums[3].section('|', 0, 1), QString("k4|丁厂"));
        QCOMPARE(sums[3].section('|', 6, 7), QString("75|7"));
        QCOMPARE(sums[3].section('|', 4, 5), QString("0|4"));   // sqje, sqye: the return before the period
        // the same statement as the party's own run reads
        const QStringList k4 = rows("select * from x_cwmxb where khbh = 'k4' and strdrq <> '总计' order by iid", {"djh", "je", "yfkje"});
        // All six months have a sale, so each has its subtotal, and the receipt of 1 February
        // stays in its month. The total line is left out by the query.
        QCOMPARE(k4.size(), 1 + 6 + 1 + 6);   // opening, sales, receipt, a subtotal per month
        // A sale of 1000 under a code without a party must not end up in the lines of a
        // neighbouring party.
        QCOMPARE(db.localScalar("select count(*) from x_cwmxb where djh like 'XN%'").toInt(), 0);
    }

    void payablesReadPurchasesAndPayments()
    {
        TestDb db;
        supplier(db, "G1", "气源一");
        // The opening is 100 - 150 = -50 and the closing is -50 + 500 - 300 = 150. Counting the
        // receipt of 1000 as a payment would turn that into a large credit.
        purchaseRow(db, "G1", QDate(2025, 12, 1), "RK0", 100);
        purchaseRow(db, "G1", QDate(2026, 1, 5), "RK1", 500);
        money(db, "G1", QDate(2025, 12, 2), "FK0", 150, "应付款");
        money(db, "G1", QDate(2026, 1, 6), "FK1", 300, "应付款");
        money(db, "G1", QDate(2026, 1, 7), "SK9", 1000, "应收款");   // a receipt under the same code
        StatementStore::runParty(StatementProfile::payables(), request("G1", "气源一"), kRun);
        QCOMPARE(rows("select * from x_cwmxb order by iid", {"strdrq", "spmc", "je", "yfkje", "qkje", "ye", "bzsm"}), (QStringList{
            "上期余额(欠款)||100|150|0|50|", "2026-01-05|丙烷|500|~|~|~|进货", "2026-01-06|付购货款项|~|300|~|~|现金",
            "小计||500|300|~|~|", "总计||500|300|150|~|"}));
        // For one party the credit at the opening is visible only on the opening line: the summary
        // has 0 in sqje and leaves sqye null. The run for all parties below writes the 50 to sqye.
        QCOMPARE(rows("select * from x_cwhzb", {"sqje", "bqjyje", "sqye", "ye"}), QStringList{"0|150|~|~"});
        StatementStore::runAll(StatementProfile::payables(), QDate(2026, 1, 1), QDate(2026, 6, 30), kRun);
        QCOMPARE(rows("select * from x_cwhzb", {"khbh", "sqje", "sqye", "bqjyje", "ye"}), QStringList{"G1|0|50|150|0"});
    }

    void failedRunKeepsThePreviousStatement()
    {
        TestDb db;
        receivables(db);
        // Supplies the statement that has to survive both failures below.
        StatementStore::runParty(StatementProfile::receivables(), request("K1", "甲厂"), kRun);
        const QStringList before = rows("select * from x_cwmxb order by iid", kLineCols);
        const QStringList beforeSum = rows("select * from x_cwhzb", kSumCols);
        bool thrown = false;
        try {
            // The progress callback throws when it is told that two of the three customers are
            // done, so the run breaks off midway. Whatever it has written for the new statement by
            // then must not replace the old one.
            StatementStore::runAll(StatementProfile::receivables(), QDate(2026, 1, 1), QDate(2026, 6, 30), kRun,
                                   [](int done, int) {
                                       if (done == 2)
                                           throw DbError("磁盘已满");
                                   });
        } catch (const DbError &e) {
            // The text is compared so that only the callback's own error counts, and not a
            // database error that happens to occur earlier.
            thrown = e.text() == "磁盘已满";
        }
        QVERIFY(thrown);
        QCOMPARE(rows("select * from x_cwmxb order by iid", kLineCols), before);
        QCOMPARE(rows("select * from x_cwhzb", kSumCols), beforeSum);
        // A source that cannot be read changes nothing either.
        db.exec("drop table q_xsthmxb");
        // A run for customers reads the returns, so it fails without that table. It asks for K2,
        // so even a partly written result would differ from the stored lines of K1.
        QVERIFY_THROWS_EXCEPTION(DbError, StatementStore::runParty(StatementProfile::receivables(), request("K2", "乙厂"), kRun));
        QCOMPARE(rows("select * from x_cwmxb order by iid", kLineCols), before);
    }

    void printFill()
    {
        TestDb db;
        receivables(db);
        StatementStore::runParty(StatementProfile::receivables(), request("K1", "甲厂"), kRun);
        const StatementStore::PrintValues pv{kToday, "管理员", "某某气体公司", "0571-1234", "杭州"};
        QVERIFY(StatementStore::fillPrint(pv));
        // The lines are numbered from 1 in display order, which puts the receipt of 1 March behind
        // the sale of 10 March, as on screen. All of them, including those without a document
        // number, share the key XS1_1, built from the first document number of the statement. ye
        // is null except on the total line, where it is 0.
        QCOMPARE(rows("select * from tb_mxb order by ixh", {"ixh", "strdrq", "ddbh", "khbh", "ddsl", "ddje", "yfkje", "qkje", "ye", "zdjh"}),
                 (QStringList{"1|上期余额(欠款)||||0.1|0|0.1|~|XS1_1",
                              "2|2026-01-10|XS1|K1|2|100|~|~|~|XS1_1",
                              "3|2026-01-31||K1||~|50.12|~|~|XS1_1",
                              "4|小计||||100|50.12|~|~|XS1_1",
                              "5|2026-02-10|XS2|K1|2|200.2|~|~|~|XS1_1",
                              "6|2026-02-15(销售退货)|TH1|K1|-1|-0.2|~|~|~|XS1_1",
                              "7|小计||||200|0|~|~|XS1_1",
                              "8|2026-03-10|XS3|K1|2|300|~|~|~|XS1_1",
                              "9|2026-03-01||K1||~|0.3|~|~|XS1_1",
                              "10|2026-04-05||K1||~|100|~|~|XS1_1",
                              "11|小计||||300|0.3|~|~|XS1_1",
                              "12|总计||||600|150.42|449.68|0|XS1_1"}));
        // There is one header row for the whole statement; its key equals that of the lines, and
        // the period is written out as text in bzsm.
        QCOMPARE(rows("select * from tb_khb", {"ddbh", "khbh", "khmc", "bzsm", "zdjh", "czy", "gsmc", "drq", "zxs"}),
                 QStringList{"|K1|甲厂|账期：2026-01-01 到 2026-06-30|XS1_1|管理员|某某气体公司|2026-07-01|0"});
        // The all-parties print takes the selected party's lines (khbh from khbhxs); one page key over all
        // parties: the first document number in sort order (K2's XS5 of 5 January).
        StatementStore::runAll(StatementProfile::receivables(), QDate(2026, 1, 1), QDate(2026, 6, 30), kRun);
        // The party must be named here, because the work tables now hold the lines of all three
        // customers.
        QVERIFY(StatementStore::fillPrint(pv, "K2"));
        QCOMPARE(rows("select * from tb_mxb order by ixh", {"strdrq", "khbh", "qkje", "ye"}),
                 (QStringList{"上期余额(欠款)||0|~", "2026-01-05|K2|~|~", "2026-01-06|K2|~|~", "小计||~|~", "总计||0|20"}));
        QCOMPARE(rows("select * from tb_khb", {"khbh", "khmc", "zdjh", "zxs"}), QStringList{"K2|乙厂|XS5_1|~"});
        // With the work tables empty there is nothing to print, and fillPrint reports this by
        // returning false instead of throwing.
        StatementStore::clearWorkTables();
        QVERIFY(!StatementStore::fillPrint(pv));
    }

    void longStatementPrintsOnePageKeyOverSeveralPages()
    {
        TestDb db;
        customer(db, "K1", "甲厂");
        // Thirty sales in each of three months. i % 28 keeps the day valid in February, and the
        // padded numbers sort as text in the order they were made.
        for (int i = 0; i < 90; ++i)
            saleRow(db, "K1", QDate(2026, 1 + i / 30, 1 + i % 28), QString("XS%1").arg(i, 3, 10, QChar('0')), 10);
        // The template is looked up in the report folder of the test's own data directory, so it
        // has to be copied there before the report is prepared.
        QDir().mkpath(db.dir() + "/report");
        QFile::copy(QString(VELMORA_SOURCE_DIR) + "/delivered/report/wbqck2w_dz.rmf", db.dir() + "/report/wbqck2w_dz.rmf");
        StatementStore::runParty(StatementProfile::receivables(), request("K1", "甲厂"), kRun);
        QVERIFY(StatementStore::fillPrint({kToday, "管理员", "公司", "", ""}));
        QCOMPARE(db.localScalar("select count(*) from tb_khb").toInt(), 1);
        // A second key would split the statement into separate documents, each with its own
        // header; the page breaks must come from the layout alone.
        QCOMPARE(db.localScalar("select count(distinct zdjh) from tb_mxb").toInt(), 1);
        const PreparedReport r = PrintPipeline::prepareTemplate("wbqck2w_dz.rmf");
        // The statement has 95 lines: the opening, 90 sales, three subtotals and the total. The
        // page count is only bounded from below, so small changes to the template's row height do
        // not break the test.
        QVERIFY2(r.pages.size() >= 3, qPrintable(QString::number(r.pages.size())));
        for (const ReportPage &page : r.pages) {   // the column headers on every page
            QStringList texts;
            for (const ReportElement &e : page.elements)
                texts << e.text;
            QVERIFY(texts.contains("销售金额") && texts.contains("日期"));
        }
        QVERIFY(r.allText().contains("900.00"));   // the total of 90 lines of 10
    }
};

// Preparing the report works on page and text elements without a window, so the test runs without
// a display.
QTEST_GUILESS_MAIN(TstStatementStore)
#include "tst_statementstore.moc"
