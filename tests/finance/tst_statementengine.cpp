/*
 * Checks the statement engine by feeding it hand-made sales, receipts and returns and comparing
 * every resulting line with a statement worked out by hand. Small builders fill the source rows,
 * one data row per scenario names the side, the period and the expected lines, and a single test
 * body computes the statement and renders it to text in display order. The same body also checks
 * rules that hold for every scenario: the closing balance follows from opening, sales and
 * payments, each payment of the period is placed once, and the order of the source rows does not
 * matter. Dates count from a fixed today, so the clock has no influence.
 */
#include "finance/statementengine.h"
#include <QTest>

// Hand-computed statements. Each line is shown in the grid's order as
// "date|name|sales|paid|owed|credit|remark|sort key", amounts as exact decimals
// ("-" where the line has none), sort keys relative to today as "T-3650", "T+3000" ...
namespace {
// Sort keys of the opening, late receipts and total are offsets from today. A fixed day keeps
// expected values such as T-3650, here 2016-07-03, the same on whatever day the test runs.
const QDate kToday(2026, 7, 1);

// Text that does not fit the pattern gives an invalid QDate and no error, so dates in the
// scenarios need two-digit months and days.
QDate d(const char *s) { return QDate::fromString(QString::fromLatin1(s), QStringLiteral("yyyy-MM-dd")); }

// The quantity is fixed at 1, so dj and je can share one value. On the payables side the same rows
// stand for purchases, and the lx given here then does not reach the remark: those lines expect
// 进货.
StatementSale sale(qint64 iid, const char *date, const char *djh, double je, const QString &spmc = QStringLiteral("液化气"),
                   const QString &lx = QStringLiteral("销售"))
{
    StatementSale s;
    s.iid = iid;
    s.drq = d(date);
    s.djh = QString::fromLatin1(djh);
    s.spmc = spmc;
    s.xhgg = QStringLiteral("15");
    s.dw = QStringLiteral("瓶");
    s.sl = 1;
    s.dj = je;
    s.je = je;
    s.lx = lx;
    return s;
}

// The amount is passed on unrounded as a double; one scenario relies on this to see the engine
// round 0.125 to 0.12.
StatementPayment pay(qint64 iid, const char *date, const char *zddh, double amount, const QString &zy = QStringLiteral("现金"))
{
    StatementPayment p;
    p.iid = iid;
    p.djrq = d(date);
    p.zddh = QString::fromLatin1(zddh);
    p.hkje = amount;
    p.zy = zy;
    return p;
}

// A return is given with a positive amount. The engine has to turn the sign, so 20 here is
// expected as -20 in the sales column and lowers that month's subtotal.
StatementReturn ret(qint64 iid, const char *date, const char *djh, double amount)
{
    StatementReturn r;
    r.iid = iid;
    r.drq = d(date);
    r.djh = QString::fromLatin1(djh);
    r.spmc = QStringLiteral("液化气");
    r.thsl = 1;
    r.dj = amount;
    r.thje = amount;
    return r;
}

// Keeps a missing amount apart from a zero one: "-" means the line has no such amount, while "0"
// is a real figure, as in the owed column of a party in credit.
QString amount(const std::optional<Decimal> &v) { return v ? v->toString() : QStringLiteral("-"); }

// Writes the far-off artificial keys as distances from today and ordinary dates as dates, so the
// expected lines show at once which rule produced a key.
QString key(const QDate &k)
{
    const qint64 off = kToday.daysTo(k);
    // The limit applies to real dates too: 2016-07-01 lies 3652 days back and is printed as
    // T-3652. Only the plus sign is added by hand, since a negative number brings its own minus.
    if (qAbs(off) >= 3000)
        return QStringLiteral("T%1%2").arg(off > 0 ? "+" : "").arg(off);
    return k.toString(QStringLiteral("yyyy-MM-dd"));
}

// Turns a statement into comparable text, one string per line, so a mismatch shows the whole line
// and not just one field.
QStringList render(const Statement &s)
{
    QStringList out;
    // displayOrder yields indexes into s.lines. Walking the lines directly would test the order in
    // which they were built and not the order the grid shows.
    for (int i : StatementEngine::displayOrder(s)) {
        const StatementLine &l = s.lines[i];
        out << QStringList{l.strdrq, l.spmc, amount(l.je), amount(l.yfkje), amount(l.qkje), amount(l.ye), l.bzsm, key(l.pxdrq)}
                   .join(QLatin1Char('|'));
    }
    return out;
}

// Appended to the remark of a receipt whose month has no sale or return while a later month has
// one. Such a receipt also gets a dot after its name and the key T+3000.
const QString kNoSales = QStringLiteral("(所在月份没有销售明细记录,财务对账放到最后了)");
}

// QTest keeps the values of a data column by meta-type. The macro has to stand at global scope,
// which is why it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(StatementSources)

class TstStatementEngine : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this before statements() and then calls that test once per row. The closing
    // column is signed text, while the owed and credit columns of a line split the same balance
    // into two non-negative figures.
    void statements_data()
    {
        QTest::addColumn<bool>("payables");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<StatementSources>("src");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("closing");

        {
            // Opening is 20 - 5 = 15. January and April have no sales but May does, so their
            // receipts move to T+3000; June follows the last month with sales and gets T+3635. The
            // receipt of 31 May still belongs to May, and the one of 2 July is outside the period.
            // Closing is 15 + 300 - 190 = 125.
            StatementSources s;
            s.sales = {sale(1, "2025-11-20", "S0", 20), sale(2, "2026-05-05", "S2", 200), sale(3, "2026-03-10", "S1", 100)};
            s.payments = {pay(1, "2025-12-01", "R00", 5), pay(2, "2026-01-15", "R01", 10), pay(3, "2026-03-20", "R02", 30),
                          pay(4, "2026-04-02", "R03", 40), pay(5, "2026-05-31", "R04", 50), pay(6, "2026-06-10", "R05", 60),
                          pay(7, "2026-07-02", "R06", 7)};
            QTest::newRow("month close, months without sales, after the last month")
                << false << d("2026-01-01") << d("2026-06-30") << s
                << QStringList{"上期余额(欠款)||20|5|15|-||T-3650",
                               "2026-03-10|液化气|100|-|-|-|销售|2026-03-10",
                               "2026-03-20|客户付款|-|30|-|-|现金|2026-03-20",
                               "小计||100|30|-|-||2026-03-31",
                               "2026-05-05|液化气|200|-|-|-|销售|2026-05-05",
                               "2026-05-31|客户付款|-|50|-|-|现金|2026-05-31",
                               "小计||200|50|-|-||2026-06-30",
                               "2026-01-15|客户付款.|-|10|-|-|现金" + kNoSales + "|T+3000",
                               "2026-04-02|客户付款.|-|40|-|-|现金" + kNoSales + "|T+3000",
                               "2026-06-10|客户付款|-|60|-|-|现金|T+3635",
                               "总计||300|190|125|-||T+3640"}
                << "125";
        }
        {
            // Without sales there is no month to attach a receipt to, so the receipt goes after a
            // single zero subtotal dated at the period's end. The sale on the day before the start
            // counts only in the opening: 100 + 0 - 30 = 70.
            StatementSources s;
            s.sales = {sale(1, "2025-12-31", "S0", 100)};
            s.payments = {pay(1, "2026-02-03", "R01", 30, "转账")};
            QTest::newRow("period without sales") << false << d("2026-01-01") << d("2026-06-30") << s
                << QStringList{"上期余额(欠款)||100|0|100|-||T-3650", "小计||0|0|-|-||2026-06-30",
                               "2026-02-03|客户付款|-|30|-|-|转账|T+3635", "总计||0|30|70|-||T+3640"}
                << "70";
        }
        {
            // A negative balance is shown as owed 0 and credit 50, never as a negative debt. It
            // still counts in full at the end: -50 + 80 = 30.
            StatementSources s;
            s.sales = {sale(1, "2025-10-01", "S0", 100), sale(2, "2026-02-01", "S1", 80)};
            s.payments = {pay(1, "2025-10-05", "R00", 150)};
            QTest::newRow("negative opening") << false << d("2026-01-01") << d("2026-06-30") << s
                << QStringList{"上期余额(欠款)||100|150|0|50||T-3650", "2026-02-01|液化气|80|-|-|-|销售|2026-02-01",
                               "小计||80|0|-|-||2026-06-30", "总计||80|0|30|-||T+3640"}
                << "30";
        }
        {
            // The same split applies to the total line: 50 - 80 gives owed 0 and credit 30, while
            // the closing value itself keeps its sign as -30.
            StatementSources s;
            s.sales = {sale(1, "2026-02-01", "S1", 50)};
            s.payments = {pay(1, "2026-02-10", "R01", 80)};
            QTest::newRow("credit at the end") << false << d("2026-01-01") << d("2026-06-30") << s
                << QStringList{"上期余额(欠款)||0|0|0|-||T-3650", "2026-02-01|液化气|50|-|-|-|销售|2026-02-01",
                               "2026-02-10|客户付款|-|80|-|-|现金|2026-02-10", "小计||50|80|-|-||2026-06-30",
                               "总计||50|80|0|30||T+3640"}
                << "-30";
        }
        {
            // In binary doubles 0.1 + 0.2 - 0.3 leaves a tiny remainder, which would show as a
            // debt. Exact decimals give 0, and a zero balance has no credit figure.
            StatementSources s;
            s.sales = {sale(1, "2025-12-01", "S0", 0.1), sale(2, "2026-01-05", "S1", 0.2)};
            s.payments = {pay(1, "2026-01-06", "R01", 0.3)};
            QTest::newRow("0.10 + 0.20 - 0.30 is settled") << false << d("2026-01-01") << d("2026-01-31") << s
                << QStringList{"上期余额(欠款)||0.1|0|0.1|-||T-3650", "2026-01-05|液化气|0.2|-|-|-|销售|2026-01-05",
                               "2026-01-06|客户付款|-|0.3|-|-|现金|2026-01-06", "小计||0.2|0.3|-|-||2026-01-31",
                               "总计||0.2|0.3|0|-||T+3640"}
                << "0";
        }
        {
            StatementSources s;
            // The return of 7 before the start makes the opening -7, shown as -7 in the sales
            // column and as a credit of 7. A return also opens a month of its own, so February
            // gets a subtotal of -5. Closing is -7 + 80 - 5 + 200 = 268.
            s.sales = {sale(1, "2026-01-10", "S1", 100), sale(2, "2026-03-10", "S2", 200)};
            s.returns = {ret(1, "2026-01-20", "T1", 20), ret(2, "2026-02-05", "T2", 5), ret(3, "2025-12-01", "T0", 7)};
            QTest::newRow("returns: in an early month, in a month without sales, before the start")
                << false << d("2026-01-01") << d("2026-03-31") << s
                << QStringList{"上期余额(欠款)||-7|0|0|7||T-3650",
                               "2026-01-10|液化气|100|-|-|-|销售|2026-01-10",
                               "2026-01-20(销售退货)|液化气|-20|-|-|-|销售退货|2026-01-20",
                               "小计||80|0|-|-||2026-01-31",
                               "2026-02-05(销售退货)|液化气|-5|-|-|-|销售退货|2026-02-05",
                               "小计||-5|0|-|-||2026-02-28",
                               "2026-03-10|液化气|200|-|-|-|销售|2026-03-10",
                               "小计||200|0|-|-||2026-03-31",
                               "总计||275|0|268|-||T+3640"}
                << "268";
        }
        {
            // March has only a return: it is a month of its own, with its receipt and subtotal,
            // and April's subtotal is April's sale alone.
            StatementSources s;
            // Sales come to 100 - 20 + 60 = 140 and receipts to 10 + 15 + 25 = 50, leaving 90. If
            // March did not count as a month, its receipt of 15 would move to T+3000.
            s.sales = {sale(1, "2026-02-05", "S1", 100), sale(2, "2026-04-08", "S2", 60)};
            s.returns = {ret(1, "2026-03-10", "T1", 20)};
            s.payments = {pay(1, "2026-02-06", "R1", 10), pay(2, "2026-03-12", "R2", 15), pay(3, "2026-04-09", "R3", 25)};
            QTest::newRow("a return in a month between two months of sales")
                << false << d("2026-02-01") << d("2026-04-30") << s
                << QStringList{"上期余额(欠款)||0|0|0|-||T-3650",
                               "2026-02-05|液化气|100|-|-|-|销售|2026-02-05",
                               "2026-02-06|客户付款|-|10|-|-|现金|2026-02-06",
                               "小计||100|10|-|-||2026-02-28",
                               "2026-03-10(销售退货)|液化气|-20|-|-|-|销售退货|2026-03-10",
                               "2026-03-12|客户付款|-|15|-|-|现金|2026-03-12",
                               "小计||-20|15|-|-||2026-03-31",
                               "2026-04-08|液化气|60|-|-|-|销售|2026-04-08",
                               "2026-04-09|客户付款|-|25|-|-|现金|2026-04-09",
                               "小计||60|25|-|-||2026-04-30",
                               "总计||140|50|90|-||T+3640"}
                << "90";
        }
        {
            // No sale in the period: the return's month is the last month, its receipt stands in it.
            StatementSources s;
            // February is the last month with movement, so its subtotal carries the period's end,
            // 31 March, and the March receipt follows at T+3635. Closing is -20 - 12 = -32, shown
            // as a credit of 32.
            s.returns = {ret(1, "2026-02-10", "T1", 20)};
            s.payments = {pay(1, "2026-02-12", "R1", 5), pay(2, "2026-03-03", "R2", 7)};
            QTest::newRow("a period with a return and no sale")
                << false << d("2026-01-01") << d("2026-03-31") << s
                << QStringList{"上期余额(欠款)||0|0|0|-||T-3650",
                               "2026-02-10(销售退货)|液化气|-20|-|-|-|销售退货|2026-02-10",
                               "2026-02-12|客户付款|-|5|-|-|现金|2026-02-12",
                               "小计||-20|5|-|-||2026-03-31",
                               "2026-03-03|客户付款|-|7|-|-|现金|T+3635",
                               "总计||-20|12|0|32||T+3640"}
                << "-32";
        }
        {
            StatementSources s;
            // The pseudo lines have no document number and an empty lx, and the expected remark
            // repeats the name instead. Dated before the start, the 300 goes into the opening;
            // dated inside the period, the 40 counts as a sale, so closing is 300 + 50 = 350.
            s.sales = {sale(1, "2025-06-01", "", 300, "客户期初欠款", ""), sale(2, "2026-02-01", "", 40, "客户期初欠款", ""),
                       sale(3, "2026-02-01", "S1", 10)};
            QTest::newRow("opening-debt pseudo lines") << false << d("2026-01-01") << d("2026-02-28") << s
                << QStringList{"上期余额(欠款)||300|0|300|-||T-3650",
                               "2026-02-01|客户期初欠款|40|-|-|-|客户期初欠款|2026-02-01",
                               "2026-02-01|液化气|10|-|-|-|销售|2026-02-01", "小计||50|0|-|-||2026-02-28",
                               "总计||50|0|350|-||T+3640"}
                << "350";
        }
        {
            StatementSources s;
            // A sale more than 3650 days back sorts before the opening line, whose key stays at
            // T-3650. Receipts are rounded before they are summed: 0.125 becomes 0.12 and 0.135
            // becomes 0.14, so the subtotal is 0.26 and closing is 10 - 0.26 = 9.74.
            s.sales = {sale(1, "2016-07-01", "S1", 10)};
            s.payments = {pay(1, "2016-07-31", "R1", 0.125), pay(2, "2016-07-15", "R2", 0.135)};
            QTest::newRow("sort keys across 3650 days, receipts rounded half to even")
                << false << d("2016-06-15") << d("2016-07-31") << s
                << QStringList{"2016-07-01|液化气|10|-|-|-|销售|T-3652", "上期余额(欠款)||0|0|0|-||T-3650",
                               "2016-07-15|客户付款|-|0.14|-|-|现金|T-3638", "2016-07-31|客户付款|-|0.12|-|-|现金|T-3622",
                               "小计||10|0.26|-|-||T-3622", "总计||10|0.26|9.74|-||T+3640"}
                << "9.74";
        }
        {
            StatementSources s;   // a month window cut at the start: the 10th is before it
            s.sales = {sale(1, "2026-01-20", "S1", 100), sale(2, "2026-02-03", "S2", 10)};
            // The receipt of 10 January shares its month with a sale but lies before the start, so
            // it goes into the opening as a credit of 11. Closing is -11 + 110 - 12 = 87.
            s.payments = {pay(1, "2026-01-10", "R1", 11), pay(2, "2026-01-31", "R2", 12)};
            QTest::newRow("receipt on the month's last day, window cut at the start")
                << false << d("2026-01-15") << d("2026-02-28") << s
                << QStringList{"上期余额(欠款)||0|11|0|11||T-3650", "2026-01-20|液化气|100|-|-|-|销售|2026-01-20",
                               "2026-01-31|客户付款|-|12|-|-|现金|2026-01-31", "小计||100|12|-|-||2026-01-31",
                               "2026-02-03|液化气|10|-|-|-|销售|2026-02-03", "小计||10|0|-|-||2026-02-28",
                               "总计||110|12|87|-||T+3640"}
                << "87";
        }
        {
            StatementSources s;
            s.sales = {sale(1, "2026-01-05", "R1", 100, "丙烷"), sale(2, "2026-03-05", "R2", 300, "丙烷")};
            // Were this return counted, the total would be 350 instead of 400. Receipts are placed
            // by the same month rules as for customers; only the labels and the remark's suffix
            // differ.
            s.returns = {ret(1, "2026-03-06", "T1", 50)};   // no returns on this side
            s.payments = {pay(1, "2026-01-31", "F1", 10, "付款"), pay(2, "2026-02-10", "F2", 20, "付款"),
                          pay(3, "2026-03-05", "F3", 30, "付款"), pay(4, "2026-04-10", "F4", 40, "付款")};
            QTest::newRow("payables: Jan and Mar purchases, payments Jan to Apr")
                << true << d("2026-01-01") << d("2026-04-30") << s
                << QStringList{"上期余额(欠款)||0|0|0|-||T-3650", "2026-01-05|丙烷|100|-|-|-|进货|2026-01-05",
                               "2026-01-31|付购货款项|-|10|-|-|付款|2026-01-31", "小计||100|10|-|-||2026-01-31",
                               "2026-03-05|丙烷|300|-|-|-|进货|2026-03-05",
                               "2026-03-05|付购货款项|-|30|-|-|付款|2026-03-05", "小计||300|30|-|-||2026-04-30",
                               "2026-02-10|付购货款项.|-|20|-|-|付款(所在月份没有购货明细记录,财务对账放到最后了)|T+3000",
                               "2026-04-10|付购货款项|-|40|-|-|付款|T+3635", "总计||400|100|300|-||T+3640"}
                << "300";
        }
        {
            StatementSources s;
            // The opening is 100 - 150 = -50, so closing is -50 + 500 - 300 = 150. The second
            // payment has an empty zy, which must leave the remark empty.
            s.sales = {sale(1, "2025-01-01", "R0", 100, "供应商期初欠款")};
            s.payments = {pay(1, "2025-02-01", "F0", 150), pay(2, "2026-02-01", "F1", 300, "")};
            s.sales << sale(2, "2026-02-01", "R1", 500);
            QTest::newRow("payables: opening credit") << true << d("2026-01-01") << d("2026-06-30") << s
                << QStringList{"上期余额(欠款)||100|150|0|50||T-3650", "2026-02-01|液化气|500|-|-|-|进货|2026-02-01",
                               "2026-02-01|付购货款项|-|300|-|-||2026-02-01", "小计||500|300|-|-||2026-06-30",
                               "总计||500|300|150|-||T+3640"}
                << "150";
        }
    }
    void statements()
    {
        QFETCH(bool, payables);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(StatementSources, src);
        QFETCH(QStringList, expected);
        QFETCH(QString, closing);
        const StatementProfile &p = payables ? StatementProfile::payables() : StatementProfile::receivables();
        const Statement s = StatementEngine::compute(p, {"K001", "张三", start, end, kToday}, src);
        const QStringList got = render(s);
        // Prints the whole computed statement first, because QCOMPARE on a list reports only the
        // first difference.
        if (got != expected)
            qWarning("%s", qPrintable(got.join('\n')));
        QCOMPARE(got, expected);
        QCOMPARE(s.summary.closing.toString(), closing);
        // Checks the balance rule on the exact decimals, independently of the hand-written closing
        // text.
        QCOMPARE(s.summary.closing, s.summary.opening + s.summary.sales - s.summary.payments);
        // Every payment of the period is placed exactly once.
        int placed = 0, inPeriod = 0;
        // The three payment kinds are the places a receipt can take: in its month, set aside for
        // want of sales, or after the last month. Payments before the start are only part of the
        // opening and have no line.
        for (const StatementLine &l : s.lines)
            placed += (l.kind == StatementLine::Kind::PaymentInMonth || l.kind == StatementLine::Kind::PaymentNoSales
                       || l.kind == StatementLine::Kind::PaymentAfter);
        for (const StatementPayment &m : src.payments)
            inPeriod += m.djrq >= start && m.djrq <= end;
        // In the first scenario five of the seven payments lie in the period. A receipt that was
        // dropped or listed twice would break this even if the expected text had the same mistake.
        QCOMPARE(placed, inPeriod);
        // A run is repeatable whatever order the rows come in.
        StatementSources reversed = src;
        // Rows that share a date are the critical ones: in the opening-debt scenario two sales
        // fall on 2026-02-01 and must keep their order when the input is turned round.
        std::reverse(reversed.sales.begin(), reversed.sales.end());
        std::reverse(reversed.payments.begin(), reversed.payments.end());
        std::reverse(reversed.returns.begin(), reversed.returns.end());
        QCOMPARE(render(StatementEngine::compute(p, {"K001", "张三", start, end, kToday}, reversed)), expected);
    }
};

// Needs no display, since the engine does only arithmetic. The moc output is included after the
// class because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstStatementEngine)
#include "tst_statementengine.moc"
