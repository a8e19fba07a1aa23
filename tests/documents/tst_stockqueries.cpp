/*
 * Drives the three stock query windows by mouse and keyboard and checks the grid text and the
 * database. init() starts the fixture, fills the tables and installs the dialog handler; cleanup()
 * stops the fixture. A test stores its steps for the dialog in m_dialog and calls menuOnRow(); the
 * menu item opens the correction dialog, the handler runs m_dialog on it, and the test then reads
 * the refreshed grid through column(). The expected balances follow from the counters inserted in
 * init().
 */
#include "typing.h"
#include "windowfixture.h"
#include "documents/stockqueries.h"
#include "documents/ui/stockquerywindows.h"
#include "platform/ui/dbgrid.h"
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// The three stock queries: balances computed in the query, the search, corrections of one
// row through the dialog, deleting a counter row; driven through the grid's pop-up menu.
class TstStockQueries : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    // Not owned; taken again in init() after each start of the fixture.
    TestDb *m_db = nullptr;   // the fixture's database
    // The steps for the next correction dialog. Set it before the menu item is clicked: calling an
    // empty std::function throws, and a lambda left by an earlier test may refer to locals that
    // are gone.
    std::function<void(StockCorrectionDialog *)> m_dialog;

    // A right click on the row opens the pop-up menu; the item is clicked where it is shown.
    static void menuOnRow(StockQueryWindow &w, int row, const char *item)
    {
        DBGrid *g = w.grid();
        ByHand::clickRow(g, row);
        // The centre of the row's first cell in viewport coordinates; the event carries the same
        // point in global ones too.
        const QPoint pos = g->visualRect(g->model()->index(row, 0)).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, g->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(g->viewport(), &ev);
        QMenu *m = w.popupMenu();
        // Runs the event loop until the menu shows. A check that fails in this helper returns from
        // the helper, not from the calling test.
        QTRY_VERIFY(m->isVisible());
        // Found by object name, such as N1, not by caption.
        QAction *a = m->findChild<QAction *>(item);
        QVERIFY2(a, item);
        Drive::clickWhereItStands(m, m->actionGeometry(a).center());
    }
    // Returns the column from top to bottom as displayed, so numbers are compared as text, like
    // "17.5". The field must be a column of the grid, since the search otherwise ends one past the
    // last column.
    static QStringList column(DBGrid *g, const QString &field)
    {
        const GridModel *m = g->gridModel();
        int c = 0;
        while (c < m->columns().size() && m->columns()[c].field != field)
            ++c;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->displayText(r, c);
        return out;
    }

private slots:
    void init()
    {
        m_fx.start();
        m_db = &m_fx.db();
        // The S0001 inside the name of S0002 and the 甲公司 of S0001 stand in this table but not in
        // q_qtkcb, so the tests show that the bulk query takes both from here.
        m_db->exec("insert into s_spmcb (spbh, spmc, dw, ssgs) values ('S0001', '氧气', '吨', '甲公司'), "
                   "('S0002', '液氧S0001', '吨', ''), ('S0003', '氩气', '吨', '')");
        // The balance is rksl - czsl, 17.5 and 3 for the first two rows. The stored kcsl is 0, so
        // it cannot pass for the computed value.
        m_db->exec("insert into q_qtkcb (spbh, spmc, rksl, czsl, kcsl, dw, ssgs) values ('S0001', '氧气', 30, 12.5, 0, '吨', ''), "
                   "('S0002', '液氧', 4, 1, 0, '吨', ''), ('S0009', '已删气体', 9, 0, 0, '吨', '')");
        // S0001 has two rows that differ in size. The balance is czpsl - xspsl: 70, 15 and -5.
        m_db->exec("insert into q_qtpkcb (spbh, spmc, xhgg, czpsl, xspsl, kcpsl, ssgs) values "
                   "('S0001', '氧气', 15, 100, 30, 0, ''), ('S0001', '氧气', 50, 20, 5, 0, ''), ('S0003', '氩气', 15, 3, 8, 0, '')");
        // The balance is qcqsl + xssl - hssl: 5 + 10 - 12 = 3, 0 + 4 - 1 = 3 and 1 + 0 - 0 = 1.
        m_db->exec("insert into q_khmxb (khbh, khmc, spbh, spmc, qcqsl, xssl, hssl) values "
                   "('K0001', '华东厂', 'S0001', '氧气', 5, 10, 12), ('K0002', '东华站', 'S0001', '氧气', 0, 4, 1), "
                   "('K0003', '西北站', 'S0003', '氩气', 1, 0, 0)");
        // Answers the dialogs the windows open. One of another kind is rejected at once, so it
        // cannot hold up the test.
        m_fx.dialogs = [this](QDialog *d) {
            auto *c = qobject_cast<StockCorrectionDialog *>(d);
            if (!c)
                return int(QDialog::Rejected);
            return Drive::runModal(c, [this, c](QDialog *) { m_dialog(c); });
        };
    }
    void cleanup() { m_fx.stop(); }

    void bulkGasBalancesAndCorrection()
    {
        TFormkpkccx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("气体库存查询"));
        // the gas deleted from the gas names is not shown; its counter row stays
        QCOMPARE(column(w.grid(), "spbh"), (QStringList{"S0001", "S0002"}));
        QCOMPARE(column(w.grid(), "kcsl2"), (QStringList{"17.5", "3"}));
        QCOMPARE(column(w.grid(), "ssgs"), (QStringList{"甲公司", ""}));
        // correction of rksl to 20 through the pop-up menu
        m_dialog = [](StockCorrectionDialog *d) {
            QCOMPARE(d->windowTitle(), QString("修改记录"));
            QCOMPARE(d->box("Edit1")->text(), QString("S0001"));
            QVERIFY(d->box("Edit1")->isReadOnly());
            QCOMPARE(d->box("Edit3")->text(), QString("30"));
            QCOMPARE(d->box("Edit4")->text(), QString("12.5"));
            ByHand::retype(d->box("Edit3"), "2O");   // a letter O: refused, nothing written
            QVERIFY(Drive::click(d, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("入库数量“2O”不是有效的数字！"));
            QVERIFY(d->isVisible());
            ByHand::retype(d->box("Edit3"), "20");
            QVERIFY(Drive::click(d, "BitBtn1"));
        };
        menuOnRow(w, 0, "N1");
        // 20 - 12.5 = 7.5.
        QCOMPARE(column(w.grid(), "kcsl2"), (QStringList{"7.5", "3"}));
        // The update must be limited to the chosen gas, so S0002 keeps its 4.
        QCOMPARE(m_db->scalar("select rksl from q_qtkcb where spbh = 'S0002'").toDouble(), 4.0);
        // "返回" changes nothing
        m_dialog = [](StockCorrectionDialog *d) {
            ByHand::retype(d->box("Edit3"), "99");
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        menuOnRow(w, 0, "N1");
        QCOMPARE(column(w.grid(), "kcsl2"), (QStringList{"7.5", "3"}));
        // delete a counter row: asked, refused, then done
        Msg::setScript([](const Msg::Shown &) { return false; });
        menuOnRow(w, 1, "N3");
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这行记录吗？"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 2);
        // The script answers the question in place of the user; with true the same menu click
        // deletes S0002.
        Msg::setScript([](const Msg::Shown &) { return true; });
        menuOnRow(w, 1, "N3");
        QCOMPARE(column(w.grid(), "spbh"), (QStringList{"S0001"}));
        // Of three rows S0001 and S0009 are left, the latter not shown in the grid.
        QCOMPARE(m_db->scalar("select count(*) from q_qtkcb").toInt(), 2);
    }

    void searchMatchesCodePrefixOrName()
    {
        TFormkpkccx w;
        w.show();
        auto *e = w.findChild<QLineEdit *>("Edit1");
        // "S0001" begins a code and is inside the name of S0002; "0001" begins no code
        ByHand::type(e, "s0001");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // A small s finds the same rows, so case does not matter.
        QCOMPARE(column(w.grid(), "spbh"), (QStringList{"S0001", "S0002"}));
        ByHand::retype(e, "0001");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(column(w.grid(), "spbh"), (QStringList{"S0002"}));
        ByHand::retype(e, "%");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        // The % is searched for as plain text; as a wildcard it would bring up both rows.
        QCOMPARE(w.grid()->gridModel()->rowCount(), 0);
    }

    void fullCylinderCorrectionLeavesOtherSizes()
    {
        TFormmpkccx w;
        w.show();
        QCOMPARE(column(w.grid(), "xhgg"), (QStringList{"15", "50", "15"}));
        // A balance below zero is shown as it is: 3 - 8 = -5.
        QCOMPARE(column(w.grid(), "kcpsl2"), (QStringList{"70", "15", "-5"}));
        m_dialog = [](StockCorrectionDialog *d) {
            QCOMPARE(d->windowTitle(), QString("修改数据"));
            QCOMPARE(d->box("Edit5")->text(), QString("15"));
            ByHand::retype(d->box("Edit4"), "4x0");   // the box drops the letter
            // Unlike Edit3 of the bulk dialog, which takes a letter and has it refused at BitBtn1.
            QCOMPARE(d->box("Edit4")->text(), QString("40"));
            QVERIFY(Drive::click(d, "BitBtn1"));
        };
        menuOnRow(w, 0, "N1");
        // 100 - 40 = 60.
        QCOMPARE(column(w.grid(), "kcpsl2"), (QStringList{"60", "15", "-5"}));
        // The same gas in size 50 keeps its 5, so the update has to go by size as well as by gas.
        QCOMPARE(m_db->scalar("select xspsl from q_qtpkcb where spbh = 'S0001' and xhgg = 50").toDouble(), 5.0);
    }

    void customerCylinders()
    {
        TFormkhqtj w;
        w.show();
        QCOMPARE(column(w.grid(), "khbh"), (QStringList{"K0001", "K0002", "K0003"}));
        QCOMPARE(column(w.grid(), "dqsl2"), (QStringList{"3", "3", "1"}));
        // Customer rows can be corrected here, but the menu offers no deletion.
        QVERIFY(!w.popupMenu()->findChild<QAction *>("N3"));
        auto *e = w.findChild<QLineEdit *>("Edit1");
        // The character is in the middle of one name and begins the other, so a name matches
        // anywhere.
        ByHand::type(e, "东");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(column(w.grid(), "khbh"), (QStringList{"K0001", "K0002"}));
        m_dialog = [](StockCorrectionDialog *d) {
            QCOMPARE(d->box("Edit6")->text(), QString("K0002"));
            QCOMPARE(d->box("Edit1")->text(), QString("S0001"));
            ByHand::retype(d->box("Edit5"), "9");
            QVERIFY(Drive::click(d, "BitBtn1"));
        };
        menuOnRow(w, 1, "N1");
        // 0 + 4 - 9 = -5. K0003 is still absent, so the search stays in force after the
        // correction.
        QCOMPARE(column(w.grid(), "dqsl2"), (QStringList{"3", "-5"}));
        // K0001 has the same gas, so the update must go by customer too.
        QCOMPARE(m_db->scalar("select hssl from q_khmxb where khbh = 'K0001'").toDouble(), 12.0);
    }

    // Esc in a correction dialog after a value was typed: the dialog stays open with the
    // value, whatever its border; "返回" closes it and nothing changes. Untouched, Esc closes it.
    void escapeKeepsATypedCorrection_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        // SQL that reads the stored value behind the box.
        QTest::addColumn<QString>("column");
        QTest::newRow("气体库存查询") << "bulk" << "Edit3" << "select rksl from q_qtkcb where spbh = 'S0001'";
        QTest::newRow("气体瓶库存查询") << "full" << "Edit4" << "select xspsl from q_qtpkcb where spbh = 'S0001' and xhgg = 15";
        QTest::newRow("客户瓶结存查询") << "customer" << "Edit5" << "select hssl from q_khmxb where khbh = 'K0001'";
    }
    // init() runs again for each data row, so each window starts from the same figures.
    void escapeKeepsATypedCorrection()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        // Hides the static helper column() within this function.
        QFETCH(QString, column);
        std::unique_ptr<StockQueryWindow> w;
        if (window == "bulk")
            w = std::make_unique<TFormkpkccx>();
        else if (window == "full")
            w = std::make_unique<TFormmpkccx>();
        else
            w = std::make_unique<TFormkhqtj>();
        w->show();
        const QVariant before = m_db->scalar(column);
        bool stayed = false;
        QString kept;
        m_dialog = [&](StockCorrectionDialog *d) {
            ByHand::retype(d->box(box), "77");
            QTest::keyClick(d->box(box), Qt::Key_Escape);
            QTest::keyClick(d->box(box), Qt::Key_Escape);   // by habit
            // Recorded instead of verified here: a failing QVERIFY would leave the lambda before
            // BitBtn2 closes the dialog.
            stayed = d->isVisible();
            kept = d->box(box)->text();
            QVERIFY(Drive::click(d, "BitBtn2"));
        };
        menuOnRow(*w, 0, "N1");
        QVERIFY(stayed);
        QCOMPARE(kept, QString("77"));
        QCOMPARE(m_db->scalar(column), before);
        // Nothing is typed this time, so Esc alone has to close the dialog and no button is
        // clicked.
        m_dialog = [&](StockCorrectionDialog *d) {
            QTest::keyClick(d->box(box), Qt::Key_Escape);
            stayed = d->isVisible();
        };
        menuOnRow(*w, 0, "N1");
        QVERIFY(!stayed);
    }

    void emptyQueryDoesNothing()
    {
        TFormmpkccx w;
        w.show();
        ByHand::type(w.findChild<QLineEdit *>("Edit1"), "无此气体");
        QVERIFY(Drive::click(&w, "BitBtn1"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 0);
        // Cleared so that the log checked below holds just what the two clicks bring.
        Msg::clearLog();
        // With no row in the grid, both buttons must stay without a message.
        QVERIFY(Drive::click(&w, "BitBtn2"));
        QVERIFY(Drive::click(&w, "BitBtn3"));
        QVERIFY(Msg::log().isEmpty());
    }
};

QTEST_MAIN(TstStockQueries)
#include "tst_stockqueries.moc"
