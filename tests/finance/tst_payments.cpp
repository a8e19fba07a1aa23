/*
 * Checks payments and other expenses on two levels: direct calls to the save, total and search
 * functions with the tables read back, and a window worked by clicks and keys. init() starts the
 * fixture for a test and routes its dialog callback to hook(), which has work() act inside the
 * running modal dialog. work() deals with pick lists and the calendar itself and hands other
 * dialogs to m_dialog. A window test therefore sets m_dialog, and m_pickValue or m_lineSearch,
 * before the click that opens the dialog, because that click runs the whole exchange. What work()
 * finds inside a pick comes back through members that the test body reads afterwards.
 */
#include "windowfixture.h"
#include "xlsread.h"
#include "admin/session.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "data/dberror.h"
#include "finance/payments.h"
#include "finance/ui/moneywindows.h"
#include "finance/ui/paymentwindows.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/desktop.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Payments with vehicle references and other expenses: the logic on both engines, and the
// hidden pages of the receipts window driven with keys and clicks once a test shows their tab.
class TstPayments : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    // Set again by init() after each start of the fixture, so a pointer taken in one test must not
    // be kept for the next.
    TestDb *m_db = nullptr;   // the fixture's database
    // Called by work() for a dialog that is neither a pick list nor the calendar; when empty, such
    // a dialog is left alone. The handlers capture locals of their test by reference, so one is
    // valid only while that test runs.
    std::function<void(QDialog *)> m_dialog;   // the entry dialogs
    // Compared with the whole display text, not a part of it. It keeps its value within a test
    // until set again.
    QString m_pickValue;                       // pick lists: the row whose first shown column holds it
    bool m_returnKeptPick = false;             // Enter in the transport pick left it open
    // When empty, work() skips this search and chooses from the rows the pick opened with.
    QString m_lineSearch;                      // the transport pick: its own search first
    QStringList m_linesFound;

    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    // Replaces the text of a field with real key presses, so length limits and key handling apply
    // as they do for a person; setText() would bypass them. The click near the right edge puts the
    // caret behind the text, which the Backspaces rely on. A missing field fails the test but
    // returns from this function only, so the caller carries on.
    static void type(QWidget *w, const char *name, const QString &text)
    {
        QLineEdit *e = edit(w, name);
        QVERIFY2(e, name);
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        // The click may not bring the focus; the field then takes it directly.
        if (QApplication::focusWidget() != e)
            e->setFocus();
        // The length is read once, before the first key, which gives one Backspace for each
        // character present.
        for (int i = e->text().size(); i > 0; --i)
            QTest::keyClick(e, Qt::Key_Backspace);
        for (const QChar c : text) {
            // The char form of keyClick() maps ASCII only. Other characters, such as the Chinese
            // ones, are sent as a key event that carries the text itself.
            if (c.unicode() < 128)
                QTest::keyClick(e, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Reads one field from all rows in grid order, so comparing the result checks the number and
    // order of the rows as well as their values.
    static QStringList column(DBGrid *g, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            out << g->gridModel()->value(r, field).toString();
        return out;
    }
    // The person works in each modal dialog while it runs.
    int hook(QDialog *d) { return Drive::runModal(d, [this](QDialog *d) { work(d); }); }
    // Chooses by the type of the dialog, pick lists first. Calls can nest: an entry dialog's
    // handler clicks a pick button, and the pick comes back here while the handler is still
    // waiting in that click. A failed check returns from this function only.
    void work(QDialog *d)
    {
        if (auto *p = qobject_cast<PickListDialog *>(d)) {
            DBGrid *g = p->grid();
            if (qobject_cast<TFormdcysxx *>(d) && !m_lineSearch.isEmpty()) {
                // The checks return from the function they stand in. Inside this lambda a failure
                // ends just the search, and the choice of a row below still takes place.
                [&] {
                    QCOMPARE(edit(d, "Edit2")->text(), QDate::currentDate().addDays(-60).toString("yyyy-MM-dd"));
                    type(d, "Edit1", m_lineSearch);
                    QVERIFY(Drive::click(d, "BitBtn1"));
                }();
                m_linesFound = column(g, "zhdd");
            }
            const int shown = qobject_cast<TFormdcysxx *>(d) ? 1 : 0;   // after the serial number
            // Looks through what the grid shows now, which is the search result if a search ran.
            // Without a matching row nothing is chosen, and the field comparisons in the test then
            // fail.
            for (int r = 0; r < g->gridModel()->rowCount(); ++r)
                if (g->gridModel()->displayText(r, shown) == m_pickValue) {
                    Drive::clickCell(g, r, shown);
                    if (qobject_cast<TFormdcysxx *>(d)) {
                        QTest::keyClick(g, Qt::Key_Return);   // only the button chooses
                        // Has to be read between Return and the button: once BitBtn2 has chosen,
                        // visibility no longer tells what Return did.
                        m_returnKeptPick = p->isVisible();
                        QVERIFY(Drive::click(d, "BitBtn2"));
                    } else {
                        QTest::keyClick(g, Qt::Key_Return);
                    }
                    break;
                }
            return;
        }
        if (qobject_cast<TBrDateForm *>(d)) {   // the calendar starts on today: confirmed
            QVERIFY(Drive::click(d, "BitBtn5"));
            return;
        }
        if (m_dialog)
            m_dialog(d);
    }
    // The tab must be made visible first, because the click needs its rectangle in the bar. Going
    // through the bar changes the page the way a person would, and the comparison confirms the
    // click landed.
    void showPage(TFormcwszgl &w, int index)
    {
        // What the delivered program never does: the test shows the tab, then clicks it.
        w.pages()->setTabVisible(index, true);
        QTabBar *bar = w.pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(w.pages()->currentIndex(), index);
    }
    // The argument is pasted into the statement as it is, so a caller may add a condition, as in
    // "dd_hkb where zy = '运费'".
    int count(const QString &table) { return m_db->scalar("select count(*) from " + table).toInt(); }

private slots:
    // Qt Test runs this before each test function and each data row. Clearing the members keeps a
    // handler or pick value of one test from acting in the next, where its captured locals would
    // be gone.
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
        // The tests expect this code in the czy column of what they save.
        Session::CurrentOperatorCode = "op7";
        m_dialog = nullptr;
        m_pickValue.clear();
        m_returnKeptPick = false;
        m_lineSearch.clear();
        m_linesFound.clear();
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
    }
    void cleanup() { m_fx.stop(); }

    // The plate or transport number is one bracketed condition of the chain: it never lets in
    // rows of another kind, name or period.
    void vehicleFilterKeepsTheOtherConditions()
    {
        // Only CW1 and CW2 meet every condition for 顺达, 粤A1 and March. CW3 to CW5 carry the plate
        // 粤A123 but differ in kind, date or name, so they would slip in if the plate test stood
        // loose from the other conditions. CW6 has NULL in both vehicle columns. CW2 falls on 31
        // March, so the last day counts.
        m_db->exec("insert into dd_hkb (zddh, zy, hkje, djrq, khmc, bz, cphm, ysdjh) values "
                   "('CW1', '运费', 0.1, '2026-03-05', '顺达车队', '应付款', '粤A123', ''),"
                   "('CW2', '修车', 0.2, '2026-03-31', '顺达车队', '应付款', '', 'YS-粤a12-9'),"
                   "('CW3', '收款', 50, '2026-03-06', '顺达车队', '应收款', '粤A123', 'YS1'),"
                   "('CW4', '运费', 70, '2026-04-01', '顺达车队', '应付款', '粤A123', 'YS1'),"
                   "('CW5', '运费', 90, '2026-03-07', '华北厂', '应付款', '粤A123', 'YS1'),"
                   "('CW6', '货款', 110, '2026-03-08', '顺达车队', '应付款', NULL, NULL)");
        struct Case { QString name, vehicle; QStringList numbers; QString total; };
        // Worked through: 粤A1 finds CW1 by its plate and CW2 by its transport number, whatever the
        // case of the letter, giving 0.1 + 0.2 = 0.3. Without a name CW5 joins them: 90.3. Without
        // a vehicle there is no vehicle condition, so CW6 with its NULLs is in: 110.3. A typed %
        // stands for itself and finds nothing, and the total is then "0", not empty text.
        const QVector<Case> cases = {
            {"顺达", "粤A1", {"CW1", "CW2"}, "0.3"},
            {"顺达", "ys-粤", {"CW2"}, "0.2"},
            {"", "粤A1", {"CW1", "CW2", "CW5"}, "90.3"},
            {"顺达", "", {"CW1", "CW2", "CW6"}, "110.3"},
            {"顺达", "%", {}, "0"},
        };
        for (const Case &c : cases) {
            const MoneyJournal::Filter f{c.name, QDate(2026, 3, 1), QDate(2026, 3, 31), c.vehicle};
            Query q(QStringLiteral("qzccx"), Tdbhouse::adoacccon);
            // List and total receive the same filter and are checked against the same rows, so the
            // two cannot drift apart unnoticed.
            VehiclePayments::setListQuery(q, f);
            q.open();
            QStringList numbers;
            for (int r = 0; r < q.rowCount(); ++r)
                numbers << q.value(r, "zddh").toString();
            q.close();
            // Order matters here: CW2 of 31 March is expected before CW5 of 7 March, so the list
            // does not run by date.
            QCOMPARE(numbers, c.numbers);
            QCOMPARE(VehiclePayments::total(f), c.total);
        }
        // other expenses: item, period and plate together
        m_db->exec("insert into w_qtkzb (drq, zy, je, bzsm, cphm, ysdjh) values "
                   "('2026-03-02', '过路费', 0.1, '', '粤A123', ''), ('2026-03-03', '过路费', 0.2, '', '粤B9', ''),"
                   "('2026-04-02', '过路费', 5, '', '粤A123', ''), ('2026-03-04', '停车费', 7, '', '粤A123', '')");
        // 路费 matches inside 过路费, and a12 matches 粤A123 in either case. That leaves the row of 0.1;
        // dropping the plate adds 粤B9 for 0.3. The April row and the parking fee stay out of both.
        const OtherExpenses::Filter f{"路费", QDate(2026, 3, 1), QDate(2026, 3, 31), "a12"};
        QCOMPARE(OtherExpenses::total(f), QString("0.1"));
        QCOMPARE(OtherExpenses::total({"路费", QDate(2026, 3, 1), QDate(2026, 3, 31), ""}), QString("0.3"));
        // Empty texts and null dates set no condition, so all four rows add up: 0.1 + 0.2 + 5 + 7
        // = 12.3.
        QCOMPARE(OtherExpenses::total({"", QDate(), QDate(), ""}), QString("12.3"));
    }

    // What a payment stores, with and without counterparty, plate and transport number.
    void paymentStoresItsColumns()
    {
        // save() returns the number stored in zddh, which is how the checks below find each row.
        const QString n1 = VehiclePayments::save({"", "维修费", "1234.56", "2026-03-05", "微信", "顺达车队", "粤A123", "YS01"});
        // The date without leading zeros is accepted, and the payment still falls within March in
        // the total below.
        const QString n2 = VehiclePayments::save({"", "杂费", "8", "2026-3-6", "现金", "", "", ""});
        QVERIFY(n1 != n2);
        // The column name is joined into the statement, the number is bound. A NULL would also
        // read as empty text here, so this cannot tell the two apart.
        auto v = [&](const QString &col, const QString &n) {
            return m_db->scalar("select " + col + " from dd_hkb where zddh = :n", {{"n", n}}).toString();
        };
        QCOMPARE(v("bz", n1), QString("应付款"));
        QCOMPARE(v("khmc", n1), QString("顺达车队"));
        // The counterparty's name goes into khbh as well as khmc; in the same way the transport
        // number goes into both ysdjh and qkdh.
        QCOMPARE(v("khbh", n1), QString("顺达车队"));
        QCOMPARE(v("czy", n1), QString("op7"));
        QCOMPARE(v("skfs", n1), QString("微信"));
        QCOMPARE(v("cphm", n1), QString("粤A123"));
        QCOMPARE(v("ysdjh", n1), QString("YS01"));
        QCOMPARE(v("qkdh", n1), QString("YS01"));
        QCOMPARE(v("zy", n1), QString("维修费"));
        QCOMPARE(m_db->scalar("select hkje from dd_hkb where zddh = :n", {{"n", n1}}).toDouble(), 1234.56);
        // Comparing with '' in SQL is not true for NULL, so a count of 1 proves that the column
        // holds an empty string. All of these columns must be filled even when the entry leaves
        // them out.
        for (const char *col : {"khmc", "khbh", "cphm", "ysdjh", "qkdh", "sgdh", "lxdh", "bzsm"}) {
            QCOMPARE(m_db->scalar(QString("select count(*) from dd_hkb where zddh = :n and %1 = ''").arg(col), {{"n", n2}}).toInt(), 1);
        }
        // listed with the supplier payments (same kind), deleted by iid
        QCOMPARE(MoneyJournal::total(MoneyJournal::payments(), {"", QDate(2026, 3, 1), QDate(2026, 3, 31), {}}), QString("1242.56"));
        VehiclePayments::remove(m_db->scalar("select iid from dd_hkb where zddh = :n", {{"n", n1}}).toInt());
        QCOMPARE(count("dd_hkb"), 1);

        OtherExpenses::save({"过路费", "0.1", "2026-03-05", "高速", "粤A123", "YS01"});
        QCOMPARE(m_db->scalar("select zy || '|' || bzsm || '|' || cphm || '|' || ysdjh from w_qtkzb").toString(),
                 QString("过路费|高速|粤A123|YS01"));
        // From and to on the same day still find that day's row: both ends of the period belong to
        // it.
        QCOMPARE(OtherExpenses::total({"", QDate(2026, 3, 5), QDate(2026, 3, 5), ""}), QString("0.1"));
        OtherExpenses::remove(m_db->scalar("select iid from w_qtkzb").toInt());
        QCOMPARE(count("w_qtkzb"), 0);
    }

    // The checks in their order; an amount or date that does not read is refused by name
    // before anything is written.
    void checksRefuseBeforeWriting_data()
    {
        QTest::addColumn<bool>("payment");
        // Payments give four entries, expenses three. The test reads the fourth only when payment
        // is true, so a new expense row needs no settlement.
        QTest::addColumn<QStringList>("fields");   // summary, amount, date, settlement
        QTest::addColumn<QString>("message");
        QTest::newRow("no summary") << true << QStringList{"", "1", "2026-03-05", "现金"} << "摘要不能为空！";
        // The date is a single blank, which counts as missing and not as a date that does not
        // read.
        QTest::newRow("no date") << true << QStringList{"运费", "1", " ", "现金"} << "登记日期不能为空！";
        QTest::newRow("no amount") << true << QStringList{"运费", "", "2026-03-05", "现金"} << "支出金额不能为空！";
        QTest::newRow("no kind") << true << QStringList{"运费", "1", "2026-03-05", ""} << "结账方式不能为空！";
        QTest::newRow("letters") << true << QStringList{"运费", "12a", "2026-03-05", "现金"} << "支出金额“12a”不是有效的数字！";
        QTest::newRow("two points") << true << QStringList{"运费", "1.2.3", "2026-03-05", "现金"} << "支出金额“1.2.3”不是有效的数字！";
        // Well formed, but February has no 30th day: the calendar is checked, not just the
        // pattern.
        QTest::newRow("bad date") << true << QStringList{"运费", "1", "2026-02-30", "现金"}
                                  << "登记日期“2026-02-30”不是有效的日期，请按2024-03-05的样式输入！";
        QTest::newRow("no item") << false << QStringList{"", "1", "2026-03-05"} << "开支项目不能为空！";
        QTest::newRow("expense no amount") << false << QStringList{"油费", "", "2026-03-05"} << "开支金额不能为空！";
        // A comma is not taken as a decimal sign.
        QTest::newRow("expense letters") << false << QStringList{"油费", "1,5", "2026-03-05"} << "开支金额“1,5”不是有效的数字！";
        QTest::newRow("expense bad date") << false << QStringList{"油费", "1", "05.03.2026"}
                                          << "登记日期“05.03.2026”不是有效的日期，请按2024-03-05的样式输入！";
    }
    void checksRefuseBeforeWriting()
    {
        QFETCH(bool, payment);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        try {
            if (payment)
                VehiclePayments::save({"", fields[0], fields[1], fields[2], fields[3], "顺达", "", ""});
            else
                OtherExpenses::save({fields[0], fields[1], fields[2], "", "", ""});
            // Reached only when save() returns without throwing. Without it, an entry wrongly
            // accepted would pass the message check unnoticed.
            QFAIL("saved");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), message);
        }
        // Counts both tables, which start empty, so a row written before the refusal would show up
        // in either.
        QCOMPARE(count("dd_hkb") + count("w_qtkzb"), 0);
    }

    // The callers' searches of the picks.
    void pickSearches()
    {
        m_db->exec("insert into w_wdclxxb (cphm, sscd) values ('粤B100', '顺达车队'), ('粤C200', '远通车队')");
        m_db->exec("insert into w_wxcmcb (wxcmc, pyzjh) values ('城东修理厂', 'cdxlc'), ('城西修理厂', 'cxxlc')");
        m_db->exec("insert into w_ysmxb (djh, cphm, djrq, srje) values ('YS1', '粤B100', '2026-03-01', 1),"
                   "('YS2', '粤B100', '2026-04-01', 2), ('YS3', '粤C200', '2026-03-02', 3)");
        // Opens, reads and closes, which leaves the one query free to take the next search.
        auto rows = [](Query &q, const QString &field) {
            q.open();
            QStringList out;
            for (int r = 0; r < q.rowCount(); ++r)
                out << q.value(r, field).toString();
            q.close();
            return out;
        };
        Query q(QStringLiteral("qty"), Tdbhouse::adoacccon);
        // The name is looked up in sscd, but the result is vehicles: 顺达 leads to the plate 粤B100.
        TransportPicks::setOutsideFleetSearch(q, "顺达");
        QCOMPARE(rows(q, "cphm"), QStringList{"粤B100"});
        // CX finds nothing in the names; it matches the letter code cxxlc without regard to case,
        // while cdxlc does not contain it.
        TransportPicks::setRepairShopSearch(q, "CX");
        QCOMPARE(rows(q, "wxcmc"), QStringList{"城西修理厂"});
        m_db->exec("insert into w_gysmcb (gysbh, gysmc, lx) values ('P1', '配件行', '配件'), ('P2', '张师傅', '司机')");
        // The row found has 司机 in lx, so this search does not narrow the suppliers to 配件.
        TransportPicks::setPartsSupplierSearch(q, "师");
        QCOMPARE(rows(q, "gysbh"), QStringList{"P2"});
        m_db->exec("insert into w_jyzmcb (jyzmc, pyzjh) values ('中石化一站', 'zshyz'), ('中石油二站', 'zsyez')");
        TransportPicks::setFuelStationSearch(q, "石油");
        QCOMPARE(rows(q, "jyzmc"), QStringList{"中石油二站"});
        m_db->exec("insert into w_yshzb (djh, cphm) values ('YS1', '粤B100'), ('YS3', '粤C200')");
        TransportPicks::setDocumentSearch(q, "ys3");
        QCOMPARE(rows(q, "cphm"), QStringList{"粤C200"});
        TransportPicks::setDocumentSearch(q, "_");   // typed wildcards match themselves only
        QCOMPARE(rows(q, "cphm"), QStringList{});
        // b1 matches the plate 粤B100 of YS1 and YS2, and the period drops YS2 of 1 April. YS3 lies
        // within the period but has another plate.
        TransportPicks::setLineSearch(q, "b1", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rows(q, "djh"), QStringList{"YS1"});
        // With no text and null dates nothing is narrowed, and all three lines come back.
        TransportPicks::setLineSearch(q, "", QDate(), QDate());
        QCOMPARE(rows(q, "djh"), (QStringList{"YS1", "YS2", "YS3"}));
    }

    // As delivered, the pages cannot be reached: their tabs are not shown, and neither the
    // mouse nor the keyboard moves the window off its first page.
    void pagesUnreachableAsDelivered()
    {
        TFormcwszgl w;
        QVERIFY(Drive::showActive(&w));
        QTabWidget *pages = w.pages();
        QCOMPARE(pages->count(), 3);
        QVERIFY(!pages->isTabVisible(1) && !pages->isTabVisible(2));
        QVERIFY(!w.findChild<QWidget *>("TabSheet2")->isVisible());
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
        bar->setFocus();
        // Tries the ways a tab widget changes pages by keyboard: arrows and End on the bar, then
        // Ctrl+Tab and Ctrl+PageDown on the window. The current index must still be 0 after all of
        // them.
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End})
            QTest::keyClick(bar, k);
        QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(!w.findChild<QPushButton *>("BitBtn12")->isVisible());
        QVERIFY(!w.findChild<QPushButton *>("BitBtn22")->isVisible());
        // The page objects exist behind the hidden tabs, but their queries stay closed, so opening
        // the window reads no payments or expenses for them.
        QVERIFY(w.findChild<VehiclePaymentPage *>() && w.findChild<OtherExpensePage *>());
        QVERIFY(!w.findChild<VehiclePaymentPage *>()->query().isOpen() && !w.findChild<OtherExpensePage *>()->query().isOpen());
    }

    // A vehicle payment entered through the shown page: refused amounts, the counterparty and
    // transport document picks, save, list with its total and the plate filter, delete.
    void vehiclePaymentThroughThePage()
    {
        m_db->exec("insert into w_wdclxxb (cphm, sscd) values ('粤B100', '顺达车队'), ('粤C200', '远通车队')");
        m_db->exec("insert into w_yshzb (djh, cphm) values ('YS01', '粤B100'), ('YS02', '粤C200')");
        // A receipt in the same table, dated today like the payments entered below, so its kind
        // and not its date is what keeps it out of the grid and total.
        m_db->exec("insert into dd_hkb (zddh, zy, hkje, djrq, khmc, bz, khbh) values ('CW0', '收款', 9, :d, '华东厂', '应收款', 'K1')",
                   {{"d", QDate::currentDate().toString("yyyy-MM-dd")}});
        TFormcwszgl w;
        QVERIFY(Drive::showActive(&w));
        showPage(w, 1);
        QWidget *page = w.findChild<QWidget *>("TabSheet2");
        auto *grid = page->findChild<DBGrid *>("DBGridEh1");
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->gridModel()->rowCount(), 0);   // the receipt is not a payment
        QCOMPARE(page->findChild<StatusPanels *>("sb2")->panelText(1), QString("0"));

        // Runs inside the click on BitBtn12 further down, and covers two entries in one opening of
        // the dialog. Nothing in it is checked if the dialog never appears, which is why the test
        // later looks at m_fx.seen.
        m_dialog = [&](QDialog *d) {
            QCOMPARE(d->objectName(), QString("Formxzzc"));
            QCOMPARE(d->windowTitle(), QString("新增付款"));
            auto *kind = d->findChild<QComboBox *>("ComboBox5");
            QCOMPARE(kind->currentText(), QString());
            QVERIFY(!d->findChild<QPushButton *>("BitBtn9")->isVisible());   // the fuel-station pick
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("摘要不能为空！"));
            type(d, "Edit1", "运费");
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("支出金额不能为空！"));
            // 12a is not empty, so the missing settlement kind is reported first. Only when every
            // required field is filled is the amount read as a number, and then the same 12a is
            // refused.
            type(d, "Edit2", "12a");
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("结账方式不能为空！"));
            // the settlement kind by keyboard: Tab from the date field to the drop-down, Down
            type(d, "Edit3", QDate::currentDate().toString("yyyy-MM-dd"));
            // type() leaves the focus in the date field. At most four Tabs are tried, so a changed
            // tab order fails the next comparison instead of looping for ever.
            for (int i = 0; i < 4 && Drive::focused() != kind; ++i)
                Drive::key(Qt::Key_Tab);
            QCOMPARE(Drive::focused(), kind);
            Drive::key(Qt::Key_Down);
            QCOMPARE(kind->currentText(), QString("现金"));
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("支出金额“12a”不是有效的数字！"));
            // Only the receipt put in above: none of the refused attempts wrote a row.
            QCOMPARE(count("dd_hkb"), 1);
            type(d, "Edit2", "0.1");
            // the fleet of the chosen vehicle, not its plate
            type(d, "Edit4", "粤B");
            // The text 粤B is what BitBtn5 searches for. The pick value must be set before that
            // click, since the pick opens and closes within it. Choosing 粤B100 then replaces the
            // typed text with the fleet of that vehicle.
            m_pickValue = "粤B100";
            QVERIFY(Drive::click(d, "BitBtn5"));
            QCOMPARE(edit(d, "Edit4")->text(), QString("顺达车队"));
            QVERIFY(!Session::OwnFleetVehicles);
            // a repair shop that is not there leaves the field alone
            QVERIFY(Drive::click(d, "BitBtn8"));
            QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
            QCOMPARE(edit(d, "Edit4")->text(), QString("顺达车队"));
            // the transport document: plate and number
            type(d, "Edit5", "c2");
            // c2 finds 粤C200 and so YS02. The choice overwrites the typed part with the full plate
            // and puts the number into Edit8.
            m_pickValue = "YS02";
            QVERIFY(Drive::click(d, "BitBtn11"));
            QVERIFY(m_returnKeptPick);
            QCOMPARE(edit(d, "Edit5")->text(), QString("粤C200"));
            QCOMPARE(edit(d, "Edit8")->text(), QString("YS02"));
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("数据保存成功！"));
            // A successful save empties the fields and leaves the dialog open, so the next payment
            // can follow at once.
            QCOMPARE(edit(d, "Edit1")->text(), QString());
            QCOMPARE(edit(d, "Edit5")->text(), QString());
            QCOMPARE(kind->currentText(), QString("现金"));   // kept for the next
            // a second one without counterparty or vehicle
            type(d, "Edit1", "杂费");
            type(d, "Edit2", "0.2");
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("数据保存成功！"));
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        QVERIFY(Drive::click(page, "BitBtn12"));
        QVERIFY(m_fx.seen.contains("TFormxzzc") && m_fx.seen.contains("TFormdcysxx"));
        QCOMPARE(column(grid, "zy"), (QStringList{"运费", "杂费"}));
        QCOMPARE(column(grid, "khmc"), (QStringList{"顺达车队", ""}));
        // 0.1 and 0.2 must show as 0.3, with no rounding remainder from binary fractions.
        QCOMPARE(page->findChild<StatusPanels *>("sb2")->panelText(1), QString("0.3"));
        QCOMPARE(m_db->scalar("select czy from dd_hkb where zy = '运费'").toString(), QString("op7"));

        // the plate filter: the payment with that transport number only
        type(page, "Edit10", "ys02");
        // The one field searches plate and transport number: ys02 matches no plate, but finds the
        // first payment by its number in either case.
        QVERIFY(Drive::click(page, "BitBtn11"));
        QCOMPARE(column(grid, "zy"), QStringList{"运费"});
        QCOMPARE(page->findChild<StatusPanels *>("sb2")->panelText(1), QString("0.1"));

        // delete: No keeps it, Yes removes it
        Msg::setScript([](const Msg::Shown &s) { return s.kind != Msg::Kind::Question; });
        // The plate filter is still on, so row 0 is the 运费 payment, and the deletion acts on this
        // selected row.
        Drive::clickCell(grid, 0, 0);
        QVERIFY(Drive::click(page, "BitBtn14"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        // The receipt and both payments are still there after the No.
        QCOMPARE(count("dd_hkb"), 3);
        Msg::setScript([](const Msg::Shown &) { return true; });
        // The row is still selected, so the button is enough. Afterwards the filtered list is
        // empty, while the receipt and the 杂费 payment remain in the table.
        QVERIFY(Drive::click(page, "BitBtn14"));
        QCOMPARE(grid->gridModel()->rowCount(), 0);
        QCOMPARE(count("dd_hkb where zy = '运费'"), 0);
        QCOMPARE(count("dd_hkb"), 2);
    }

    // An other expense through the shown page: the checks, the date picker, the transport
    // document pick, save, list with its total, delete.
    void otherExpenseThroughThePage()
    {
        m_db->exec("insert into w_yshzb (djh, cphm) values ('YS01', '粤B100')");
        // lines of the pick's own search: one too old for its first period
        m_db->exec("insert into w_ysmxb (djh, cphm, zhdd, djrq) values ('YS01', '粤B100', '港口', :d1),"
                   "('YS01', '粤B100', '码头', :d2), ('YS09', '粤C1', '仓库', :d1)",
                   {{"d1", QDate::currentDate().toString("yyyy-MM-dd")},
                    {"d2", QDate::currentDate().addDays(-61).toString("yyyy-MM-dd")}});
        // Of the three lines only 港口 passes: 码头 has the right plate but is 61 days old, and 仓库
        // belongs to 粤C1. The pick is then made from this narrowed list.
        m_lineSearch = "b100";
        TFormcwszgl w;
        QVERIFY(Drive::showActive(&w));
        showPage(w, 2);
        QWidget *page = w.findChild<QWidget *>("TabSheet3");
        auto *grid = page->findChild<DBGrid *>("DBGridEh3");
        QVERIFY(grid && grid->isVisible());
        m_dialog = [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("新增其它开支"));
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("开支项目不能为空！"));
            type(d, "Edit1", "过路费");
            // The new date field is emptied on purpose. The amount is empty too, yet the date is
            // reported, so the date check comes before the amount check.
            type(d, "Edit3", "");
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("登记日期不能为空！"));
            // work() confirms the calendar on today before this click returns, so the field can be
            // read straight after it.
            QVERIFY(Drive::click(d, "BitBtn3"));   // the date picker fills the date
            QCOMPARE(edit(d, "Edit3")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("开支金额不能为空！"));
            type(d, "Edit2", "abc");
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("开支金额“abc”不是有效的数字！"));
            QCOMPARE(count("w_qtkzb"), 0);
            type(d, "Edit2", "12.5");
            type(d, "Edit4", "高速");
            m_pickValue = "YS01";
            // Edit5 is still empty, so the pick opens without a typed plate. The choice fills
            // plate and number, which the grid columns cphm and ysdjh show later.
            QVERIFY(Drive::click(d, "BitBtn11"));
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("数据保存成功！"));
            QCOMPARE(grid->gridModel()->rowCount(), 1);   // the list follows the save
            QCOMPARE(edit(d, "Edit1")->text(), QString());
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        QVERIFY(Drive::click(page, "BitBtn22"));
        QVERIFY(m_fx.seen.contains("TBrDateForm"));
        QCOMPARE(m_linesFound, QStringList{"港口"});
        QCOMPARE(column(grid, "zy"), QStringList{"过路费"});
        QCOMPARE(column(grid, "cphm"), QStringList{"粤B100"});
        QCOMPARE(column(grid, "ysdjh"), QStringList{"YS01"});
        QCOMPARE(column(grid, "bzsm"), QStringList{"高速"});
        QCOMPARE(page->findChild<StatusPanels *>("sb3")->panelText(1), QString("12.5"));
        // Saving an expense also records its item in x_zyb, exactly once.
        QCOMPARE(m_db->scalar("select count(*) from x_zyb where zymc = '过路费'").toInt(), 1);

        type(page, "Edit11", "粤C");
        QVERIFY(Drive::click(page, "BitBtn21"));
        QCOMPARE(grid->gridModel()->rowCount(), 0);
        // Clearing the plate brings the row back, which the click on row 0 needs.
        type(page, "Edit11", "");
        QVERIFY(Drive::click(page, "BitBtn21"));
        Drive::clickCell(grid, 0, 0);
        QVERIFY(Drive::click(page, "BitBtn24"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(grid->gridModel()->rowCount(), 0);
        QCOMPARE(count("w_qtkzb"), 0);
        QCOMPARE(page->findChild<StatusPanels *>("sb3")->panelText(1), QString("0"));
    }

    // Every text field of the two dialogs stops at the length of its column: keys typed past
    // it add nothing, and the entry is stored as the fields show it.
    void fieldsStopAtTheirColumns_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("table");
        // The three parts are the field's name in the dialog, the column it is stored in and the
        // number of characters it may hold.
        QTest::addColumn<QStringList>("fields");    // field=column=length
        QTest::newRow("payment") << 1 << "BitBtn12" << "dd_hkb"
                                 << QStringList{"Edit1=zy=200", "Edit4=khmc=100", "Edit5=cphm=50", "Edit8=qkdh=50"};
        QTest::newRow("other expense") << 2 << "BitBtn22" << "w_qtkzb"
                                       << QStringList{"Edit1=zy=200", "Edit4=bzsm=200", "Edit5=cphm=50", "Edit8=ysdjh=50"};
    }
    void fieldsStopAtTheirColumns()
    {
        QFETCH(int, page);
        QFETCH(QString, add);
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        TFormcwszgl w;
        QVERIFY(Drive::showActive(&w));
        showPage(w, page);
        QWidget *tab = w.findChild<QWidget *>(page == 1 ? "TabSheet2" : "TabSheet3");
        QStringList kept;
        // The texts differ from field to field, so an entry stored in the wrong column would be
        // noticed. The n-th field is typed n characters too long: Edit4 of the payment gets 2
        // Chinese characters and 100 letters, 102 in all, and keeps the first 100. Length is
        // counted in characters, so a Chinese one takes a single place.
        m_dialog = [&](QDialog *d) {
            int n = 0;
            for (const QString &f : fields) {
                const QStringList p = f.split('=');
                const int length = p[2].toInt();
                // a Chinese start, then letters, a few more than the column holds
                const QString typed = QString(++n, QChar(0x8F66)) + QString(length, QLatin1Char('a' + n));
                QVERIFY(Drive::fill(edit(d, qPrintable(p[0])), typed));
                QCOMPARE(edit(d, qPrintable(p[0]))->text(), typed.left(length));
                kept << typed.left(length);
            }
            // The amount is required for the save but has no place in the length list.
            type(d, "Edit2", "5");
            // Only the payment dialog has the settlement drop-down; for an expense the lookup
            // gives null and the step is skipped.
            if (auto *kind = d->findChild<QComboBox *>("ComboBox5"))
                QVERIFY(Drive::choose(kind, "现金"));
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("数据保存成功！"));
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        QVERIFY(Drive::click(tab, qPrintable(add)));
        // Exactly one row, so the selects below need no condition to reach it.
        QCOMPARE(count(table), 1);
        // kept was filled in the order of fields, so the same index pairs a column with the text
        // its field showed.
        for (int i = 0; i < fields.size(); ++i) {
            const QString column = fields[i].section('=', 1, 1);
            QCOMPARE(m_db->scalar(QStringLiteral("select %1 from %2").arg(column, table)).toString(), kept[i]);
        }
        // The text of Edit8 is stored twice for a payment; the loop checked qkdh, this checks
        // ysdjh.
        if (table == "dd_hkb")
            QCOMPARE(m_db->scalar("select ysdjh from dd_hkb").toString(), kept[3]);
    }

    // Each page exports its own grid with its titles.
    void pagesExport()
    {
        XLSREAD_OR_SKIP();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        m_db->exec("insert into w_qtkzb (drq, zy, je, bzsm, cphm, ysdjh) values (:d, '过路费', 12.5, '', '粤B100', 'YS01')",
                   {{"d", today}});
        m_db->exec("insert into dd_hkb (zddh, zy, hkje, djrq, khmc, bz, khbh, skfs, cphm, ysdjh, qkdh) values "
                   "('CW1', '运费', 0.1, :d, '顺达车队', '应付款', '顺达车队', '现金', '粤B100', 'YS01', 'YS01')",
                   {{"d", today}});
        TFormcwszgl w;
        QVERIFY(Drive::showActive(&w));
        // tab is both the page index and the name of the exported file; column is the place in the
        // sheet, counted from 0, where title and value are looked up.
        struct Case { int tab; const char *page, *button; QString title, value; int column; };
        const QVector<Case> cases = {{1, "TabSheet2", "BitBtn15", "运输单号", "YS01", 1},
                                     {2, "TabSheet3", "BitBtn25", "开支项目", "过路费", 1}};
        for (const Case &c : cases) {
            showPage(w, c.tab);
            // Each page writes to a file of its own, so the second check cannot read the first
            // page's export by mistake.
            const QString path = m_db->dir() + QString("/%1.xls").arg(c.tab);
            // The path must be known before the click, because the export asks for it while the
            // click is running.
            m_fx.exportTo(path);
            QVERIFY(Drive::click(w.findChild<QWidget *>(c.page), c.button));
            QString err;
            const QJsonArray sheet = XlsRead::sheet(path, &err);
            // One row of titles and one record. If the sheet could not be read, the failure shows
            // the reader's message.
            QVERIFY2(sheet.size() == 2, qPrintable(err));
            QCOMPARE(sheet.at(0).toArray().at(c.column).toObject().value("v").toString(), c.title);
            QCOMPARE(sheet.at(1).toArray().at(c.column).toObject().value("v").toString(), c.value);
        }
    }
};

// Supplies main() with the application object that the windows need. The .moc include below has to
// follow the class, because Q_OBJECT is used in a .cpp file and its generated code is compiled
// here.
QTEST_MAIN(TstPayments)
#include "tst_payments.moc"
