/*
 * Drives the shared list window through its visible controls, using a small subclass over one
 * table. The subclass supplies the query and counts its edit, delete and export calls; the base
 * class opens the query on show, fills the grid and records the clicked row in Session. Tests seed
 * rows, show the window, click through Drive, then read the grid, the status bar, Session or the
 * message log. Session and the log are global and outlast a single window, so each test runs
 * between a fixture start and stop.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "common/ui/listwindow.h"
#include "data/dialect.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The shared list window on a small list of its own.
namespace {
class TestList : public ListWindow {
public:
    TestList()
    {
        // Column 0 is the code and column 1 the name; the title clicks in the tests rely on that
        // order.
        setupList("测试列表", "qspxxcx", "dbgrid1", {{"spbh", "编号"}, {"spmc", "名称"}});
        m_name = addFilter("名称", "Edit1");
        for (Action a : {ActQuery, ActAdd, ActEdit, ActDelete, ActExport, ActClose})
            addStandardButton(a);
        showRecordCount();
        setSelectionFields("spbh", "iid");
    }
    QLineEdit *m_name;
    QString table = "s_spmcb";
    int edits = 0, deletes = 0, exports = 0;
    std::function<void()> onEdit;

protected:
    void buildQuery(Query &q) override
    {
        // The table name is put into the text because an identifier cannot be bound, while the
        // search text is bound. The order by puts S0001 in row 0, and the tests count rows from
        // there.
        q.setSql(QString("select * from %1 where %2 order by spbh").arg(table, Dialect::ciLike("spmc", ":spmc")));
        q.bind(":spmc", Dialect::likeContains(m_name->text()));
    }
    void editRecord() override
    {
        ++edits;
        if (onEdit)
            onEdit();
    }
    void deleteRecord() override { ++deletes; }
    void exportList() override { ++exports; }
};

// Two of the four names contain 烷, which is why the filter test counts 2. No iid is supplied;
// tests read it back from the grid instead of assuming a number.
void seed(TestDb &db)
{
    const QStringList codes = {"S0001", "S0002", "S0003", "S0004"};
    const QStringList names = {"丁烷", "氧气", "甲烷", "氮气"};
    for (int i = 0; i < codes.size(); ++i)
        db.exec("insert into s_spmcb (spbh, spmc) values (:b, :m)", {{"b", codes[i]}, {"m", names[i]}});
}

void clickRow(DBGrid *g, int row) { Drive::clickCell(g, row, 0); }
}

class TstListWindow : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
private slots:
    // Qt Test calls this before each test function and each data row, and cleanup after it. A
    // TestList on the stack is destroyed when the test returns, so before the fixture stops.
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void runsWhenShownAndCounts()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TestList w;
        QVERIFY(!w.query().isOpen());
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 4);
        QCOMPARE(w.statusBar()->panelText(0), QString("总记录数："));
        QCOMPARE(w.statusBar()->panelText(1), QString("4"));
        QCOMPARE(w.grid()->currentRow(), 0);
        QVERIFY(Drive::fill(Drive::child<QLineEdit>(&w, "Edit1"), "烷"));
        QVERIFY(Drive::click(&w, "btnQuery"));
        QCOMPARE(w.statusBar()->panelText(1), QString("2"));
        QCOMPARE(w.grid()->verticalHeader()->isVisible(), true);
        QCOMPARE(w.grid()->model()->headerData(1, Qt::Vertical).toInt(), 2);   // row numbers
    }

    void clickStoresKeyAndIid()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TestList w;
        QVERIFY(Drive::showActive(&w));
        clickRow(w.grid(), 2);
        QCOMPARE(Session::SelectedKey, QString("S0003"));
        QCOMPARE(Session::SelectedIid, w.grid()->gridModel()->value(2, "iid").toInt());
    }

    // After an edit the list comes back on the row last clicked, even when the rows were
    // re-sorted by a title click; a key that matches nothing leaves the cursor on the first row.
    void relocatesAfterEdit_data()
    {
        QTest::addColumn<QString>("selectedKey");
        QTest::addColumn<QString>("expectedCode");
        QTest::newRow("clicked row") << "S0003" << "S0003";
        QTest::newRow("prefix ignoring case") << "s000" << "S0001";
        QTest::newRow("no match") << "XS26" << "S0001";
    }
    // Row 3 is clicked, which is S0004, but the edit handler overwrites the stored key, so the
    // first data row must land on S0003: the key decides, not the cursor.
    void relocatesAfterEdit()
    {
        QFETCH(QString, selectedKey);
        QFETCH(QString, expectedCode);
        TestDb &db = m_fx.db();
        seed(db);
        TestList w;
        QVERIFY(Drive::showActive(&w));
        w.onEdit = [&] {
            db.exec("update s_spmcb set spmc = '新名' where spbh = 'S0003'");
            Session::SelectedKey = selectedKey;
            // Reopening has to come first: the search for the key must run over the freshly read
            // rows, and the new name shows in row 2 only after it.
            w.reopen();
            w.relocateToSelectedKey();
        };
        clickRow(w.grid(), 3);
        QVERIFY(Drive::click(&w, "btnEdit"));
        QCOMPARE(w.edits, 1);
        QCOMPARE(w.grid()->currentValue("spbh").toString(), expectedCode);
        QCOMPARE(w.grid()->gridModel()->value(2, "spmc").toString(), QString("新名"));
    }

    // A title sort keeps the record the operator was on selected, wherever it moves to, and
    // the keys go on from there.
    void titleSortKeepsTheSelectedRecord()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TestList w;
        QVERIFY(Drive::showActive(&w));
        clickRow(w.grid(), 1);   // S0002 氧气
        const auto selected = [&] {
            const QModelIndexList rows = w.grid()->selectionModel()->selectedRows();
            return rows.size() == 1 ? w.grid()->gridModel()->value(rows.first().row(), "spbh").toString() : QString();
        };
        // Row 3 for 氧气 needs an order by reading: dan, ding, jia, yang. By Unicode code point 甲烷
        // would come last and 氧气 second.
        for (const char *expectedRow : {"3", "0"}) {   // by name ascending (氧气 last), then descending
            Drive::clickTitle(w.grid(), 1);
            QCOMPARE(w.grid()->currentRow(), QString(expectedRow).toInt());
            QCOMPARE(w.grid()->currentValue("spbh").toString(), QString("S0002"));
            QCOMPARE(selected(), QString("S0002"));
        }
        Drive::key(Qt::Key_Down);
        QCOMPARE(selected(), w.grid()->gridModel()->value(1, "spbh").toString());
        QCOMPARE(w.grid()->currentRow(), 1);
    }

    void relocatesByIid()
    {
        TestDb &db = m_fx.db();
        seed(db);
        TestList w;
        QVERIFY(Drive::showActive(&w));
        QHeaderView *h = w.grid()->horizontalHeader();
        QVERIFY(!h->isSortIndicatorShown());   // no sort mark until the operator sorts
        Drive::clickTitle(w.grid(), 1);        // sort by name on the client
        QVERIFY(h->isSortIndicatorShown());
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        const int iid = w.grid()->gridModel()->value(3, "iid").toInt();
        Session::SelectedIid = iid;
        w.reopen();
        QVERIFY(w.relocateToSelectedIid());
        QCOMPARE(w.grid()->currentValue("iid").toInt(), iid);
        Session::SelectedIid = 99999;
        QVERIFY(!w.relocateToSelectedIid());
        QCOMPARE(w.grid()->currentRow(), 0);
    }

    // Without rows the three handlers must not run and no message may appear, so both counters and
    // log are checked. Once rows exist, each button has to reach its handler, giving 3.
    void actionsOnAnEmptyListAreAbandonedSilently()
    {
        TestDb &db = m_fx.db();
        TestList w;
        QVERIFY(Drive::showActive(&w));
        for (const char *b : {"btnEdit", "btnDelete", "btnExport"})
            Drive::clickWhereItStands(w.findChild<QPushButton *>(b));   // enabled or not: nothing happens
        QCOMPARE(w.edits + w.deletes + w.exports, 0);
        QVERIFY(Msg::log().isEmpty());
        seed(db);
        QVERIFY(Drive::click(&w, "btnQuery"));
        for (const char *b : {"btnEdit", "btnDelete", "btnExport"})
            QVERIFY(Drive::click(&w, b));
        QCOMPARE(w.edits + w.deletes + w.exports, 3);
    }

    void databaseErrorIsShownAndTheWindowStays()
    {
        TestDb &db = m_fx.db();
        TestList w;
        w.table = "no_such_table";
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Error);
        // buildQuery takes the table name from this field, so correcting it here lets the same
        // window recover at the next query.
        w.table = "s_spmcb";
        seed(db);
        QVERIFY(Drive::click(&w, "btnQuery"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 4);
    }

    void returnClosesTheFrameAndTheQuery()
    {
        TestDb &db = m_fx.db();
        seed(db);
        QMdiArea area;
        auto *frame = new QMdiSubWindow(&area);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // Allocated on the heap because the frame takes ownership and deletes it; the QPointer
        // turns null at that moment.
        QPointer<TestList> w = new TestList;
        frame->setWidget(w);
        area.addSubWindow(frame);
        frame->show();
        QVERIFY(Drive::showActive(&area));
        QVERIFY(w->query().isOpen());
        QVERIFY(Drive::click(w, "btnClose"));
        // Closing deletes the frame only when the event loop gets to it, so the check retries
        // instead of looking once.
        QTRY_VERIFY(!w);   // the window, and with it its query, is gone
    }
};

QTEST_MAIN(TstListWindow)
#include "tst_listwindow.moc"
