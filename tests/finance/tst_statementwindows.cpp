/*
 * Runs the receivable and payable statement windows against a seeded database and checks what they
 * show, print, export and store. Before each test, init starts the fixture and seeds a few sales,
 * purchases and payments whose totals can be worked out by hand. A test then fills the fields,
 * clicks a button and reads the grids back as displayed text. The window's messages come from the
 * Msg log and the printout's text from the fixture, so a single run can be compared on screen, on
 * paper and in the tables. Steps within a test build on each other: later checks rely on the
 * statement left by earlier clicks.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "app/global.h"
#include "data/dialect.h"
#include "documents/printpipeline.h"
#include "finance/ui/statementwindow.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/desktop.h"
#include "xlsread.h"
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The statement windows driven as an operator does: typed fields, clicked buttons, tabs,
// radio buttons and grid rows; the preview's text against the grid's figures.
class TstStatementWindows : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database

    // Replaces a field's content by keyboard. The key calls name no widget, so the click that
    // moves the focus into the field has to come first; select-all and Delete then remove the old
    // text, which typing alone would only add to.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        QTest::mouseClick(e, Qt::LeftButton);
        Drive::key(Qt::Key_A, Qt::ControlModifier);
        Drive::key(Qt::Key_Delete);
        Drive::type(text);
    }
    // A running count within one test: 1 then 2 after two printouts, and an unchanged number after
    // a click means that no preview opened.
    int previews() const { return int(m_fx.seen.count("ReportPreview")); }
    // Switches pages through the tab bar, so a hidden tab cannot be reached. indexOf gives -1 for
    // a page that is not there, and that is tested before the visibility is asked. A failed check
    // returns from this helper only; the calling test runs on, though it is marked as failed.
    static void clickTab(StatementWindow &w, const char *page)
    {
        const int index = w.pages()->indexOf(w.findChild<QWidget *>(page));
        QVERIFY2(index >= 0 && w.pages()->isTabVisible(index), page);
        QTabBar *bar = w.pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(w.pages()->currentIndex(), index);
    }
    // The grid's shown texts of one column.
    static QStringList column(DBGrid *g, const QString &field)
    {
        QStringList out;
        const GridModel *m = g->gridModel();
        int col = -1;
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->columns()[c].field == field)
                col = c;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->displayText(r, col);
        return out;
    }
    // Counts pixels of exactly this colour in a picture of the widget; blended edges of letters do
    // not count. Callers pass the grid's viewport, which leaves the headers out.
    static int pixels(QWidget *w, const QColor &c)
    {
        const QImage img = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += QColor(img.pixel(x, y)) == c;
        return n;
    }

    // K1 has one sale of 10 before 2026, which becomes the opening balance of a statement starting
    // on 2026-01-01, then sales of 100.1, 200.2 and 300.3 and payments of 50 and 0.6. K2 pays
    // exactly what it bought. Supplier G1 delivers for 500 and 700 and is paid 400. Changing an
    // amount or a date here shifts the figures expected in the tests below.
    void seed()
    {
        TestDb &db = *m_db;
        db.exec("insert into q_khhzb (khbh, khmc) values ('K1', '甲厂'), ('K2', '乙厂')");
        // The quantity is fixed at 1, so one value serves as both price and amount.
        const auto sale = [&](const char *k, QDate d, const char *djh, double je) {
            db.exec("insert into q_xszlcwb (djh, drq, khbh, spmc, xhgg, dw, sl, dj, je, lx) values "
                    "(:djh, :d, :k, '液化气', 15, '瓶', 1, :je, :je, '销售')",
                    {{"djh", djh}, {"d", Dialect::dateParam(d)}, {"k", k}, {"je", je}});
        };
        // Customer receipts and supplier payments share this table; bz tells them apart, 应收款 for a
        // customer and 应付款 for a supplier.
        const auto pay = [&](const char *k, QDate d, const char *no, double a, const char *bz) {
            db.exec("insert into dd_hkb (zddh, djrq, khbh, hkje, zy, bz) values (:z, :d, :k, :a, '现金', :bz)",
                    {{"z", no}, {"d", Dialect::dateParam(d)}, {"k", k}, {"a", a}, {"bz", bz}});
        };
        sale("K1", QDate(2025, 12, 1), "XS0", 10);
        sale("K1", QDate(2026, 1, 10), "XS1", 100.1);
        sale("K1", QDate(2026, 2, 10), "XS2", 200.2);
        sale("K1", QDate(2026, 3, 10), "XS3", 300.3);
        pay("K1", QDate(2026, 1, 20), "SK1", 50, "应收款");
        pay("K1", QDate(2026, 3, 20), "SK2", 0.6, "应收款");
        sale("K2", QDate(2026, 1, 5), "XS5", 0.1);
        sale("K2", QDate(2026, 2, 5), "XS6", 0.2);
        pay("K2", QDate(2026, 2, 6), "SK5", 0.3, "应收款");
        db.exec("insert into q_gyshzb (gysbh, gysmc) values ('G1', '气源一')");
        db.exec("insert into q_rkmxb (djh, drq, gysbh, spmc, dw, rkmpsl, dj, je) values "
                "('RK1', :d1, 'G1', '丙烷', '吨', 1, 500, 500), ('RK2', :d2, 'G1', '丙烷', '吨', 1, 700, 700)",
                {{"d1", Dialect::dateParam(QDate(2026, 1, 5))}, {"d2", Dialect::dateParam(QDate(2026, 3, 5))}});
        pay("G1", QDate(2026, 2, 1), "FK1", 400, "应付款");
    }

private slots:
    // The order matters: m_db points into the fixture and is set only after its start, and seed
    // writes through m_db.
    void init()
    {
        m_fx.start({"wbqck2w_dz.rmf", "wbqck2w_dzc.rmf"});
        m_db = &m_fx.db();
        seed();
    }
    void cleanup() { m_fx.stop(); }

    // One long operator session: refused input, a good run, its printout, a failed run, then the
    // summary tab with its filters, export, printout and deletion. The steps share one window and
    // one database, so moving one changes what the later ones find.
    void oneCustomerThreeMonths()
    {
        TFormcwskgl w;
        w.resize(1400, 800);
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.windowTitle(), QString("财务应收账期对账管理 "));
        // Two tabs shown; the history of saved statements is there but hidden, as delivered.
        QCOMPARE(w.pages()->count(), 3);
        QCOMPARE(w.pages()->widget(1)->objectName(), QString("TabSheet2"));
        QVERIFY(!w.pages()->isTabVisible(1) && w.pages()->isTabVisible(0) && w.pages()->isTabVisible(2));
        auto *edit1 = w.findChild<QLineEdit *>("Edit1");
        // The start date is preset to 30 days before today, so the expected text is worked out
        // from the current date.
        QCOMPARE(w.findChild<QLineEdit *>("Edit2")->text(), QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));

        // Empty code, then a date that is no date: the messages, nothing run.
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(Msg::lastText(), QString("客户编号不能为空！"));
        QVERIFY(edit1->hasFocus());
        typeInto(edit1, "K1");
        typeInto(w.findChild<QLineEdit *>("Edit4"), "甲厂");
        typeInto(w.findChild<QLineEdit *>("Edit2"), "2026-02-30");
        typeInto(w.findChild<QLineEdit *>("Edit3"), "2026-06-30");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(Msg::lastText(), QString("“2026-02-30”不是有效的日期，请按“年-月-日”输入账期开始日期！"));
        QCOMPARE(w.oneGrid()->gridModel()->rowCount(), 0);

        typeInto(w.findChild<QLineEdit *>("Edit2"), "2026-01-01");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // The run is over by the time the click returns, so the grid can be read without waiting.
        QVERIFY(!w.running());
        // Ten lines: the opening balance, three months with their movements and a subtotal each,
        // and the total. January has a sale and a receipt, February a sale only, March both again.
        QCOMPARE(column(w.oneGrid(), "strdrq"),
                 (QStringList{"上期余额(欠款)", "2026-01-10", "2026-01-20", "小计", "2026-02-10", "小计", "2026-03-10",
                              "2026-03-20", "小计", "总计"}));
        // Receipt lines leave the sales column blank. The total of 600.60 is 100.10 + 200.20 +
        // 300.30; the opening 10.00 stands in the first line but is not added here.
        QCOMPARE(column(w.oneGrid(), "je"),
                 (QStringList{"10.00", "100.10", "", "100.10", "200.20", "200.20", "300.30", "", "300.30", "600.60"}));
        QCOMPARE(column(w.oneGrid(), "yfkje").last(), QString("50.60"));
        // The opening balance does count in what is owed: 10.00 + 600.60 - 50.60 = 560.00.
        QCOMPARE(column(w.oneGrid(), "qkje").last(), QString("560.00"));
        QVERIFY(pixels(w.oneGrid()->viewport(), QColor(255, 0, 255)) > 0);   // subtotals
        QVERIFY(pixels(w.oneGrid()->viewport(), QColor(255, 0, 0)) > 0);     // total

        // The printout names the statement computed, whatever the fields hold now.
        typeInto(w.findChild<QLineEdit *>("Edit4"), "别的名字");
        m_fx.previewTemplate = "wbqck2w_dz.rmf";
        QVERIFY(Drive::click(&w, "BitBtn17"));
        QCOMPARE(previews(), 1);
        for (const QString &s : {"长风气体公司", "客户应收款对账单", "甲厂", "账期：2026-01-01 到 2026-06-30", "600.60", "50.60",
                                 "560.00", "300.30", "操作员甲"})
            QVERIFY2(m_fx.previewText.contains(s), qPrintable(s + "\n" + m_fx.previewText));
        QVERIFY(!m_fx.previewText.contains("别的名字"));

        // A database error during a run: the driver's reason shown, the statement kept.
        m_db->exec("alter table dd_hkb rename to dd_hkb_away");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QVERIFY2(Msg::lastText().contains("dd_hkb"), qPrintable(Msg::lastText()));
        QCOMPARE(w.oneGrid()->gridModel()->rowCount(), 10);
        // A failed run must release the button again, or the operator could not retry.
        QVERIFY(w.findChild<QPushButton *>("BitBtn1")->isEnabled());
        m_db->exec("alter table dd_hkb_away rename to dd_hkb");

        // A second run with a bad date keeps the statement on screen.
        typeInto(w.findChild<QLineEdit *>("Edit3"), "abc");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.oneGrid()->gridModel()->rowCount(), 10);
        // The stored lines match the ten on screen, so the refused run did not clear the table
        // either.
        QCOMPARE(m_db->localScalar("select count(*) from x_cwmxb").toInt(), 10);

        // All customers: K1 owes the same closing balance; K2 (0.1 + 0.2 - 0.3) is settled.
        clickTab(w, "TabSheet3");
        typeInto(w.findChild<QLineEdit *>("Edit8"), "2026-01-01");
        typeInto(w.findChild<QLineEdit *>("Edit9"), "2026-06-30");
        // While the run is under way the window repaints, but no button can start a second run.
        bool busySeen = false;
        // A zero timer fires as soon as events are processed. The click runs the whole statement
        // before it returns, so the lambda sees running() as true only if the run itself handles
        // events on the way. If it never does, busySeen stays false and the check after the click
        // fails.
        QTimer::singleShot(0, &w, [&] {
            busySeen = w.running() && !w.findChild<QPushButton *>("BitBtn18")->isEnabled()
                       && !w.findChild<QPushButton *>("BitBtn1")->isEnabled();
        });
        QVERIFY(Drive::click(&w, "BitBtn18"));
        QVERIFY(busySeen);
        QVERIFY(w.findChild<QPushButton *>("BitBtn18")->isEnabled());
        QCOMPARE(column(w.summaryGrid(), "khbh"), (QStringList{"K1", "K2"}));
        // In binary floating point 0.1 + 0.2 - 0.3 leaves about 5.6e-17 rather than zero. K2 must
        // show 0.00 here and also be found among the settled parties by the next filter.
        QCOMPARE(column(w.summaryGrid(), "bqjyje"), (QStringList{"560.00", "0.00"}));
        QCOMPARE(column(w.summaryGrid(), "ye"), (QStringList{"0.00", "0.00"}));
        QCOMPARE(column(w.linesGrid(), "strdrq").last(), QString("总计"));
        // rbb3 keeps the settled parties, rbb2 further down those that still owe, and rbb1 brings
        // both back. The lines grid follows the party that remains.
        QVERIFY(Drive::click(&w, "rbb3"));
        QCOMPARE(column(w.summaryGrid(), "khbh"), QStringList{"K2"});
        // The selected party's lines by code: with its opening, subtotal and total lines.
        QCOMPARE(column(w.linesGrid(), "strdrq"),
                 (QStringList{"上期余额(欠款)", "2026-01-05", "小计", "2026-02-05", "2026-02-06", "小计", "总计"}));
        QCOMPARE(column(w.linesGrid(), "qkje").last(), QString("0.00"));
        QVERIFY(Drive::click(&w, "rbb2"));
        QCOMPARE(column(w.summaryGrid(), "khbh"), QStringList{"K1"});
        // This part runs only where a Python interpreter is found; otherwise the test goes on
        // without it.
        if (!XlsRead::python().isEmpty()) {   // the summary as exported, read back by xlrd
            const QString file = m_db->dir() + "/summary.xls";
            m_fx.exportTo(file);
            QVERIFY(Drive::click(&w, "BitBtn19"));
            QCOMPARE(Msg::lastText(), QString("数据导出完毕！"));
            QString err;
            const QJsonArray rows = XlsRead::sheet(file, &err);
            // One heading row and one party: the export follows the rbb2 filter still in force, so
            // K2 is not in it.
            QVERIFY2(rows.size() == 2, qPrintable(err));
            QCOMPARE(rows[0].toArray()[0].toObject()["v"].toString(), QString("客户编号"));
            QCOMPARE(rows[1].toArray()[0].toObject()["v"].toString(), QString("K1"));
            QCOMPARE(rows[1].toArray()[8].toObject()["v"].toDouble(), 560.0);
        }
        QVERIFY(Drive::click(&w, "rbb1"));
        // Both parties are listed again, and row 1, counted from 0, is K2. Index 1 in the lines is
        // the first movement after the opening balance.
        Drive::clickCell(w.summaryGrid(), 1, 1);
        QCOMPARE(column(w.linesGrid(), "khbhxs")[1], QString("K2"));
        m_fx.previewTemplate = "wbqck2w_dz.rmf";
        QVERIFY(Drive::click(&w, "BitBtn22"));
        QCOMPARE(previews(), 2);
        QVERIFY2(m_fx.previewText.contains("乙厂") && !m_fx.previewText.contains("甲厂"), qPrintable(m_fx.previewText));
        // The first tab's grid stays empty after the other tab ran.
        clickTab(w, "TabSheet1");
        // With no statement on this tab the print button opens nothing, hence the preview count
        // stays at 2.
        QCOMPARE(w.oneGrid()->gridModel()->rowCount(), 0);
        QVERIFY(Drive::click(&w, "BitBtn17"));
        QCOMPARE(previews(), 2);
        clickTab(w, "TabSheet3");
        QVERIFY(Drive::click(&w, "BitBtn29"));
        // The log ends with the question and then the result, so the question is the entry before
        // the last.
        QCOMPARE(Msg::log().at(Msg::log().size() - 2).text, QString("您确定要删除当前对账数据吗？"));
        QCOMPARE(Msg::lastText(), QString("数据删除成功！"));
        QCOMPARE(w.summaryGrid()->gridModel()->rowCount(), 0);
        QCOMPARE(m_db->localScalar("select count(*) from x_cwmxb").toInt(), 0);
    }

    // A sale of 100.005 (one 15 kg cylinder at 6667 a ton) is 100.00 on its line, in its
    // month's subtotal and in the total alike: on screen and in the printout.
    void halfCentSaleAgreesWithItsSubtotal()
    {
        m_db->exec("insert into q_khhzb (khbh, khmc) values ('K3', '丙厂')");
        // 6667 * 0.015 is 100.005, halfway between two cents. Rounding the line one way and the
        // sums another would show 100.00 beside 100.01.
        m_db->exec("insert into q_xszlcwb (djh, drq, khbh, spmc, xhgg, dw, sl, dj, je, lx) values "
                   "('XS9', :d, 'K3', '液化气', 15, '瓶', 1, 6667, :je, '销售')",
                   {{"d", Dialect::dateParam(QDate(2026, 1, 10))}, {"je", 6667 * (15 / 1000.0)}});
        TFormcwskgl w;
        w.resize(1400, 800);
        QVERIFY(Drive::showActive(&w));
        typeInto(w.findChild<QLineEdit *>("Edit1"), "K3");
        typeInto(w.findChild<QLineEdit *>("Edit4"), "丙厂");
        typeInto(w.findChild<QLineEdit *>("Edit2"), "2026-01-01");
        typeInto(w.findChild<QLineEdit *>("Edit3"), "2026-01-31");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(column(w.oneGrid(), "strdrq"), (QStringList{"上期余额(欠款)", "2026-01-10", "小计", "总计"}));
        QCOMPARE(column(w.oneGrid(), "je"), (QStringList{"0.00", "100.00", "100.00", "100.00"}));
        m_fx.previewTemplate = "wbqck2w_dz.rmf";
        QVERIFY(Drive::click(&w, "BitBtn17"));
        QCOMPARE(previews(), 1);
        // The sales column alone holds 100.00 three times, so a fourth has to come from elsewhere
        // in the printout; a single 100.01 means that some figure was rounded differently.
        QVERIFY2(m_fx.previewText.count("100.00") >= 4 && !m_fx.previewText.contains("100.01"), qPrintable(m_fx.previewText));
    }

    // A start after the end is refused on both tabs with the focus on the start, and what
    // the window shows stays; a code typed in lower case with a trailing blank names its customer.
    void periodEndingBeforeItStartsAndTypedCode()
    {
        TFormcwskgl w;
        w.resize(1400, 800);
        QVERIFY(Drive::showActive(&w));
        auto *edit1 = w.findChild<QLineEdit *>("Edit1");
        auto *edit2 = w.findChild<QLineEdit *>("Edit2");
        auto *edit3 = w.findChild<QLineEdit *>("Edit3");
        QVERIFY(Drive::fill(edit1, "K1"));
        QVERIFY(Drive::fill(edit2, "2026-01-01"));
        QVERIFY(Drive::fill(edit3, "2026-06-30"));
        QVERIFY(Drive::click(&w, "BitBtn1"));
        const QStringList shown = column(w.oneGrid(), "strdrq");
        QCOMPARE(shown.size(), 10);

        QVERIFY(Drive::fill(edit2, "2026-07-01"));
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(Msg::lastText(), QString("账期开始日期不能晚于截止日期！"));
        QVERIFY(edit2->hasFocus());
        QCOMPARE(column(w.oneGrid(), "strdrq"), shown);
        QCOMPARE(m_db->localScalar("select count(*) from x_cwmxb").toInt(), 10);

        QVERIFY(Drive::fill(edit2, "2026-01-01"));
        QVERIFY(Drive::fill(edit1, "k1 "));
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(column(w.oneGrid(), "strdrq"), shown);
        // The line carries the code as stored, not "k1 " as typed.
        QCOMPARE(column(w.oneGrid(), "khbh")[1], QString("K1"));
        QCOMPARE(column(w.oneGrid(), "qkje").last(), QString("560.00"));

        clickTab(w, "TabSheet3");
        auto *edit8 = w.findChild<QLineEdit *>("Edit8");
        QVERIFY(Drive::fill(edit8, "2026-06-30"));
        QVERIFY(Drive::fill(w.findChild<QLineEdit *>("Edit9"), "2026-01-01"));
        // The refusal has the same text as on the first tab, so the text alone could be the old
        // message. One more log entry proves that it was shown again, and only once.
        const int messages = Msg::log().size();
        QVERIFY(Drive::click(&w, "BitBtn18"));
        QCOMPARE(Msg::log().size(), messages + 1);
        QCOMPARE(Msg::lastText(), QString("账期开始日期不能晚于截止日期！"));
        QVERIFY(edit8->hasFocus());
        QCOMPARE(w.summaryGrid()->gridModel()->rowCount(), 0);
        // The one row left is from the K1 run on the first tab, which stores a summary row as
        // well; the refused run neither removed it nor showed it in the summary grid.
        QCOMPARE(m_db->localScalar("select count(*) from x_cwhzb").toInt(), 1);
    }

    // The payable window uses the same control names as the receivable one, so the steps are
    // alike. What differs is the layout: the payment of 2026-02-01 comes after the monthly
    // purchase groups, not in date order, and has no subtotal of its own.
    void supplierStatement()
    {
        TFormcwzcdzgl w;
        w.resize(1400, 800);
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.windowTitle(), QString("财务应付款对账管理 "));
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(Msg::lastText(), QString("供货商编号不能为空！"));
        typeInto(w.findChild<QLineEdit *>("Edit1"), "G1");
        typeInto(w.findChild<QLineEdit *>("Edit4"), "气源一");
        typeInto(w.findChild<QLineEdit *>("Edit2"), "2026-01-01");
        typeInto(w.findChild<QLineEdit *>("Edit3"), "2026-04-30");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(column(w.oneGrid(), "spmc"),
                 (QStringList{"", "丙烷", "", "丙烷", "", "付购货款项.", ""}));
        QCOMPARE(column(w.oneGrid(), "strdrq"),
                 (QStringList{"上期余额(欠款)", "2026-01-05", "小计", "2026-03-05", "小计", "2026-02-01", "总计"}));
        // 500 + 700 - 400 = 800, with no opening balance because G1 has nothing before 2026.
        QCOMPARE(column(w.oneGrid(), "qkje").last(), QString("800.00"));
        m_fx.previewTemplate = "wbqck2w_dzc.rmf";
        QVERIFY(Drive::click(&w, "BitBtn17"));
        QCOMPARE(previews(), 1);
        QVERIFY2(m_fx.previewText.contains("气源一") && m_fx.previewText.contains("800.00"), qPrintable(m_fx.previewText));
        clickTab(w, "TabSheet3");
        typeInto(w.findChild<QLineEdit *>("Edit8"), "2026-01-01");
        typeInto(w.findChild<QLineEdit *>("Edit9"), "2026-04-30");
        QVERIFY(Drive::click(&w, "BitBtn18"));
        QCOMPARE(column(w.summaryGrid(), "bqjyje"), QStringList{"800.00"});
        // G1 is still owed 800.00, so the filter for open balances keeps it.
        QVERIFY(Drive::click(&w, "rbb2"));
        QCOMPARE(column(w.summaryGrid(), "khbh"), QStringList{"G1"});
    }
};

// Builds a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TstStatementWindows)
#include "tst_statementwindows.moc"
