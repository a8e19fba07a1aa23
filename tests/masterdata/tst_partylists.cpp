/*
 * Drives the customer and supplier list windows with simulated clicks, typing and menu choices,
 * then compares what the grids show with what the database holds. A test first stores its parties
 * through PartyStore's save, then opens a window and acts on it. Dialogs run modally inside the
 * click that opens them, so the callback in the fixture's dialogs member must be set before that
 * click. Message boxes are answered by a script and read back from the message log, which is
 * cleared where a test counts entries or reads the first one after an earlier step.
 */
#include "windowfixture.h"
#include "masterdata/ui/partylists.h"
#include "masterdata/ui/partydialog.h"
#include "masterdata/partystore.h"
#include "admin/session.h"
#include "common/ui/windowregistry.h"
#include "app/ui/formmain.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QTest>
#include "uidrive.h"

using namespace PartyStore;

// The customer and supplier lists: query, the owed rows of the clicked party, add, change,
// delete (refused while documents name a customer) and the owed-row menu.
class TstPartyLists : public QObject {
    Q_OBJECT
    WindowFixture m_fx;

    // Saves the header once without an owed row and then once more per row, because save takes at
    // most one row per call: K0001 with two rows is saved three times. The opening debt of 10 is
    // the figure changeCustomerFillsTheDialog later expects in Edit6.
    static void addParty(Party p, const QString &code, const QString &name, const QString &phone,
                         const QVector<OwedRow> &rows = {})
    {
        Header h;
        h.code = code;
        h.name = name;
        h.phone = phone;
        h.openingDebt = 10;
        save(p, h);
        for (const OwedRow &r : rows)
            save(p, h, &r);
    }
    static void clickRow(DBGrid *g, int row) { Drive::clickRow(g, row); }
    // A failed check here returns from this helper only; the calling test goes on with its next
    // line.
    static void fill(QWidget *w, const char *name, const QString &text)
    {
        QVERIFY(Drive::fill(w->findChild<QLineEdit *>(name), text));
    }
    // Reads the grid's model, not the database, so a comparison covers which rows the window shows
    // and in what order.
    static QStringList column(DBGrid *g, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            out << g->gridModel()->value(r, field).toString();
        return out;
    }
    // The caption must match exactly. The first match is returned, or nullptr if there is none.
    static QPushButton *button(QWidget *w, const QString &caption)
    {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    // A question gets `yes`, any other kind of message gets true. The log is emptied first, so
    // that size() and first() afterwards count from the test's own action.
    static void answer(bool yes)
    {
        Msg::clearLog();
        Msg::setScript([yes](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? yes : true; });
    }
    static void fixture()
    {
        Query gases(QStringLiteral("qins"), Tdbhouse::adoacccon);   // the gases the owed rows name
        gases.setSql(QStringLiteral("insert into s_spmcb (spbh, spmc) values ('S0001', '液化气'), ('S0002', '丙烷')"));
        gases.exec();
        // The count of 0 gives K0001 a row that the owed grid must leave out, while K0003 below
        // gets no rows and serves as the empty case. The expected row counts in the tests rest on
        // these three customers.
        addParty(Party::Customer, "K0001", "张三", "13800000001",
                 {{"S0001", "液化气", "", "瓶", 3}, {"S0002", "丙烷", "", "瓶", 0}});
        addParty(Party::Customer, "K0002", "李四", "13900000002", {{"S0001", "液化气", "", "瓶", 5}});
        addParty(Party::Customer, "K0003", "王五", "13800000003");
    }

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so the three
    // rows of deleteCustomer each get their own start and stop.
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void customerListQueryAndOwedRows()
    {
        fixture();
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.windowTitle(), QString("客户管理"));
        QCOMPARE(column(w.grid(), "khbh"), (QStringList{"K0001", "K0002", "K0003"}));
        // the first customer's opening rows (a row without opening count is not one)
        QCOMPARE(column(w.owedGrid(), "spbh"), QStringList{"S0001"});
        // Rows count from 0, so this is K0002.
        clickRow(w.grid(), 1);
        QCOMPARE(column(w.owedGrid(), "khbh"), QStringList{"K0002"});
        clickRow(w.grid(), 2);
        QCOMPARE(w.owedGrid()->gridModel()->rowCount(), 0);
        // "138" fits the phones of K0001 and K0003; K0002 has 139 and drops out.
        fill(&w, "Edit2", "138");
        QVERIFY(Drive::click(button(&w, "查询")));
        QCOMPARE(column(w.grid(), "khbh"), (QStringList{"K0001", "K0003"}));
        // Edit2 still holds "138", so both filters apply now: of K0001 and K0003 only 王五 contains
        // 王.
        fill(&w, "Edit1", "王");
        QVERIFY(Drive::click(button(&w, "查询")));
        QCOMPARE(column(w.grid(), "khbh"), QStringList{"K0003"});
    }

    void addCustomerThroughTheDialog()
    {
        TestDb &db = m_fx.db();
        fixture();
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        // No row count can be -1, so the check after the click also fails if the callback never
        // got as far as saving.
        int listRowsWhileOpen = -1;
        m_fx.dialogs = [&](QDialog *d) {
            if (d->objectName() != "Formxzkhxx")
                return int(QDialog::Rejected);
            return Drive::runModal(d, [&](QDialog *d) {
                fill(d, "Edit2", "赵六");
                QVERIFY(Drive::click(d, "BitBtn7"));
                // Read between the save and the return, while the dialog is still open: three
                // customers from the fixture plus the new one make 4.
                listRowsWhileOpen = w.grid()->gridModel()->rowCount();
                QVERIFY(Drive::click(d, "BitBtn4"));   // 返回
            });
        };
        QVERIFY(Drive::click(button(&w, "新增")));
        QCOMPARE(listRowsWhileOpen, 4);   // the list follows each save
        QCOMPARE(column(w.grid(), "khmc").last(), QString("赵六"));
        // K0004 follows the highest stored code, K0003. The one line counted is the opening line
        // that a save writes along with the customer.
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where khbh = 'K0004'").toInt(), 1);
    }

    // 新增, an existing code typed over the new one, 保存, "No" to replacing it, 返回: the
    // dialog closes and is destroyed while one of its fields or buttons holds the focus.
    void addExistingCodeKeepThenReturn()
    {
        TestDb &db = m_fx.db();
        fixture();
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        answer(false);
        m_fx.dialogs = [&](QDialog *d) {
            return Drive::runModal(d, [](QDialog *d) {
                auto *code = d->findChild<QLineEdit *>("Edit1");
                QTest::mouseClick(code, Qt::LeftButton);
                // Selects the proposed code so that the typed K0001 replaces it instead of being
                // added to it.
                QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
                Drive::type("K0001");
                QTest::mouseClick(d->findChild<QLineEdit *>("Edit2"), Qt::LeftButton);
                Drive::type("新客户");
                QTest::mouseClick(d->findChild<QLineEdit *>("Edit8"), Qt::LeftButton);   // reveals its ">>>"
                QVERIFY(Drive::click(d, "BitBtn7"));
                QVERIFY(Drive::click(d, "BitBtn4"));
            });
        };
        // Each round asks one question, so 20 rounds leave exactly 20 log entries; answer(false)
        // emptied the log beforehand.
        for (int i = 0; i < 20; ++i)
            QVERIFY(Drive::click(button(&w, "新增")));
        QCOMPARE(Msg::log().size(), 20);
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Question);
        QCOMPARE(db.scalar("select khmc from q_khhzb where khbh = 'K0001'").toString(), QString("张三"));
    }

    // Every customer code up to K9999 used: adding is refused, changing a customer is not.
    void fullCodeRangeBlocksOnlyAdding()
    {
        fixture();
        // With K0001 to K0003 this makes four customers. The gap between them does not matter: one
        // customer at K9999 is enough for adding to be refused.
        addParty(Party::Customer, "K9999", "末位", "1");
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        QString shownCode;
        m_fx.dialogs = [&](QDialog *d) {
            return Drive::runModal(d, [&](QDialog *d) { shownCode = d->findChild<QLineEdit *>("Edit1")->text(); });
        };
        QVERIFY(Drive::click(button(&w, "新增")));
        QVERIFY(Msg::lastText().contains("K9999"));
        // Still empty, so no dialog came up with a code in Edit1.
        QCOMPARE(shownCode, QString());
        Msg::clearLog();
        clickRow(w.grid(), 1);
        QVERIFY(Drive::click(button(&w, "修改")));
        QCOMPARE(Msg::log().size(), 0);
        QCOMPARE(shownCode, QString("K0002"));
    }

    // Clicks the second customer, checks that the dialog opens with its stored values and a code
    // that cannot be edited, then changes the contact. Saving again must replace the opening line,
    // so its count stays at 1.
    void changeCustomerFillsTheDialog()
    {
        TestDb &db = m_fx.db();
        fixture();
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        clickRow(w.grid(), 1);
        m_fx.dialogs = [&](QDialog *d) {
            return Drive::runModal(d, [&](QDialog *d) {
                auto *code = d->findChild<QLineEdit *>("Edit1");
                QCOMPARE(code->text(), QString("K0002"));
                QVERIFY(code->isReadOnly());
                QCOMPARE(d->findChild<QLineEdit *>("Edit6")->text(), QString("10"));
                QCOMPARE(d->findChild<DBGrid *>("DBGridEh1")->gridModel()->rowCount(), 1);
                fill(d, "Edit3", "联系人甲");
                QVERIFY(Drive::click(d, "BitBtn7"));
            });
        };
        QVERIFY(Drive::click(button(&w, "修改")));
        QCOMPARE(db.scalar("select lxr from q_khhzb where khbh = 'K0002'").toString(), QString("联系人甲"));
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where khbh = 'K0002'").toInt(), 1);
    }

    // Three customers are stored, so 2 are left after a delete and 3 after a "No" or a refusal. In
    // the last row the question is answered with yes and the delete is still refused.
    void deleteCustomer_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("customersLeft");
        QTest::newRow("deleted") << false << true << 2;
        QTest::newRow("not confirmed") << false << false << 3;
        QTest::newRow("refused: a sale names it") << true << true << 3;
    }
    void deleteCustomer()
    {
        QFETCH(bool, withDocument);
        QFETCH(bool, yes);
        QFETCH(int, customersLeft);
        TestDb &db = m_fx.db();
        fixture();
        if (withDocument)
            db.exec("insert into q_xszlcwb (djh, khbh, spbh, sl, je, lx) values ('XS1', 'K0002', 'S0001', 1, 100, '销售')");
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        clickRow(w.grid(), 1);
        // Called right before the click, so the first log entry is the confirmation and, when a
        // sale exists, the last one is the refusal.
        answer(yes);
        QVERIFY(Drive::click(button(&w, "删除")));
        QCOMPARE(Msg::log().first().text, QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(Msg::log().first().caption, QString("询问"));
        if (withDocument)
            QVERIFY(Msg::lastText().contains("不能删除"));
        QCOMPARE(db.scalar("select count(*) from q_khhzb").toInt(), customersLeft);
        QCOMPARE(w.grid()->gridModel()->rowCount(), customersLeft);
        // The fixture gives K0002 one owed row and one opening line, which go or stay together
        // with the customer: 1 each if three customers are left, otherwise 0. Asking for an empty
        // djh keeps the sale XS1 out of the second count.
        const int k2 = customersLeft == 3 ? 1 : 0;
        QCOMPARE(db.scalar("select count(*) from q_khmxb where khbh = 'K0002'").toInt(), k2);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb where khbh = 'K0002' and djh = ''").toInt(), k2);
    }

    void owedRowMenu()
    {
        TestDb &db = m_fx.db();
        fixture();
        // With a counter of 4 on it, the row must survive "删除一行": it leaves the grid but stays in
        // the table with xssl unchanged.
        db.exec("update q_khmxb set xssl = 4 where khbh = 'K0001' and spbh = 'S0001'");
        TFormkhxxgl w;
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.owedGrid()->gridModel()->rowCount(), 1);
        const QPoint owedLine = Drive::cellCentre(w.owedGrid(), w.owedGrid()->model()->index(0, 0));
        QVERIFY(Drive::contextMenuItem(w.owedGrid()->viewport(), owedLine, "删除一行"));
        QCOMPARE(Msg::log().first().text, QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(w.owedGrid()->gridModel()->rowCount(), 0);
        QCOMPARE(db.scalar("select xssl from q_khmxb where khbh = 'K0001' and spbh = 'S0001'").toDouble(), 4.0);
        clickRow(w.grid(), 1);
        Msg::clearLog();
        QVERIFY(Drive::contextMenuItem(w.owedGrid()->viewport(), QPoint(20, 20), "全部删除"));
        QCOMPARE(Msg::log().first().text, QString("您确定要删除所有的客户期初欠瓶记录吗？"));
        // The count has no customer filter, since "全部删除" covers every customer and not just the
        // clicked one.
        QCOMPARE(db.scalar("select count(*) from q_khmxb where qcqsl <> 0").toInt(), 0);
        QCOMPARE(w.owedGrid()->gridModel()->rowCount(), 0);
    }

    void supplierListReturnsToTheClickedSupplier()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化气')");
        addParty(Party::Supplier, "G0001", "甲厂", "1", {{"S0001", "液化气", "YSP", "瓶", 2}});
        addParty(Party::Supplier, "G0002", "乙厂", "2");
        addParty(Party::Supplier, "G0003", "丙厂", "3");
        TFormgysxxgl w;
        QVERIFY(Drive::showActive(&w));
        QCOMPARE(w.windowTitle(), QString("供应商管理"));
        QVERIFY(!w.findChild<QGroupBox *>("GroupBox3")->isVisible());
        QCOMPARE(column(w.owedGrid(), "xhgg"), QStringList{"YSP"});   // for the export only
        // The third supplier is chosen on purpose: after the dialog closes the current row must
        // still be G0003, where a list that fell back to its first row would show G0001.
        clickRow(w.grid(), 2);
        QCOMPARE(Session::SelectedKey, QString("G0003"));
        m_fx.dialogs = [&](QDialog *d) {
            return Drive::runModal(d, [&](QDialog *d) {
                fill(d, "Edit2", "丙厂新");
                QVERIFY(Drive::click(d, "BitBtn6"));
            });
        };
        QVERIFY(Drive::click(button(&w, "修改")));
        QCOMPARE(w.grid()->currentValue("gysbh").toString(), QString("G0003"));
        QCOMPARE(w.grid()->currentValue("gysmc").toString(), QString("丙厂新"));
        m_fx.dialogs = nullptr;
        answer(true);
        QVERIFY(Drive::click(button(&w, "删除")));
        // Three suppliers less G0003 leave 2, and the same goes for their opening lines, one per
        // supplier.
        QCOMPARE(db.scalar("select count(*) from q_gyshzb").toInt(), 2);
        QCOMPARE(db.scalar("select count(*) from q_rkmxb").toInt(), 2);
    }

    // The main menu's items, chosen with the mouse, open the lists as business windows.
    void openedByTheMainMenu()
    {
        fixture();
        TFormmain m;
        // The items are enabled by hand, because a disabled menu item does not react to the mouse.
        m.menuItem("s_khzlgl")->setEnabled(true);
        m.menuItem("N37")->setEnabled(true);
        QVERIFY(Drive::menu(&m, {"基础数据管理", "客户资料管理"}));
        auto *customers = qobject_cast<TFormkhxxgl *>(m.currentChild());
        QVERIFY(customers);
        QVERIFY(Drive::click(button(customers, "查询")));
        QCOMPARE(customers->grid()->gridModel()->rowCount(), 3);
        QVERIFY(Drive::menu(&m, {"基础数据管理", "供货商管理"}));
        QVERIFY(qobject_cast<TFormgysxxgl *>(m.currentChild()));
        // Opening the supplier list has taken the customer list out of the registry, so
        // `customers` must not be used from here on.
        QVERIFY(!WindowRegistry::instance("TFormkhxxgl"));
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstPartyLists)
#include "tst_partylists.moc"
