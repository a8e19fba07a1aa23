/*
 * Plays whole operator scenarios in the customer dialog TFormxzkhxx and the supplier dialog
 * TFormxzgysxx and checks the stored result: headers in q_khhzb and q_gyshzb, the opening debt in
 * q_xszlcwb and q_rkmxb, and bottles owed by gas in q_khmxb. Customers that must already exist are
 * written with PartyStore's save and shown with loadStored, which follows ini. A gas is chosen in
 * a modal pick list that the fixture's dialogs hook answers with the code in m_pickCode. A test
 * that sets a hook of its own must therefore deal with the pick list itself.
 */
#include "windowfixture.h"
#include "masterdata/ui/partydialog.h"
#include "masterdata/partystore.h"
#include "admin/session.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include "masterdata/ui/picklistdialog.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "uidrive.h"

using namespace PartyStore;

// The customer and supplier dialogs driven as an operator would: scenarios of fields typed,
// buttons pressed and questions answered, checked against the stored rows.
class TstPartyDialog : public QObject {
    Q_OBJECT
    WindowFixture m_fx;

    // The numbers as these tests use them: 1 code, 2 name, 4 phone, 6 opening debt, 8 gas code, 9
    // gas name, 10 unit, 11 number of bottles owed, 12 model. Gives null when the dialog has no
    // such field.
    static QLineEdit *field(QWidget *w, int n) { return w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n)); }
    // Typed into a field as a person does: click, select all, keys.
    static void type(QWidget *w, int n, const QString &text) { QVERIFY(Drive::fill(field(w, n), text)); }
    // Keys typed into a field (a gas code typed this way is no pick).
    static void typeKeys(QWidget *w, int n, const QString &latin) { type(w, n, latin); }
    // The gas line a person double-clicks in the pick list that ">>>" opens.
    QString m_pickCode;
    // Works the pick list and answers a dialog of another kind with Rejected, so an unexpected
    // dialog is dismissed and cannot block the test. The line is found by its code, not by its
    // position, which depends on the search text.
    int answerPickList(QDialog *dlg)
    {
        auto *p = qobject_cast<PickListDialog *>(dlg);
        if (!p)
            return int(QDialog::Rejected);
        const QString code = m_pickCode;
        return Drive::runModal(p, [code](QDialog *d) {
            DBGrid *g = static_cast<PickListDialog *>(d)->grid();
            const int row = g->gridModel()->findRow("spbh", code);
            // Fails when the search text typed before does not bring up the wanted gas; just the
            // lambda ends here, not the test.
            QVERIFY(row >= 0);
            Drive::doubleClickCell(g, row, 0);
        });
    }
    // The gas pick as a person makes it: `text` typed into the code field, a click on the
    // ">>>" it reveals, a double-click on the gas line `code` in the list (answered by
    // answerPickList, also from within a dialog that the test's own hook runs).
    void pickGas(QWidget *w, const QString &text, const QString &code)
    {
        type(w, 8, text);
        QPushButton *pick = nullptr;
        // The button is looked for among all children with this name and must be visible, since it
        // is revealed by the code field having the focus.
        for (QPushButton *b : w->findChildren<QPushButton *>("BitBtn5"))
            if (b->isVisible())
                pick = b;
        QVERIFY(pick);
        // Has to be set before the click: the click opens the list, and the hook reads the code
        // while the click is still running.
        m_pickCode = code;
        QVERIFY(Drive::click(pick));
        // The picked code replaces the search text, which proves that the choice reached the
        // dialog.
        QCOMPARE(field(w, 8)->text(), code);
    }
    // Clears the log, so that a later count of messages covers just what happens from here on,
    // then answers questions with `yes` and acknowledges other boxes.
    static void answer(bool yes)
    {
        Msg::clearLog();
        Msg::setScript([yes](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? yes : true; });
    }
    static int count(TestDb &db, const QString &sql) { return db.scalar(sql).toInt(); }

private slots:
    void init()
    {
        m_fx.start();
        // Set again before each test and data row, so a hook that one test puts in its place does
        // not reach the next.
        m_fx.dialogs = [this](QDialog *d) { return answerPickList(d); };
    }
    void cleanup() { m_fx.stop(); }

    void newCustomerHeaderOnlyResetsForTheNext()
    {
        TestDb &db = m_fx.db();
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        // With no customer stored the code starts at K0001, and it may be typed over as long as
        // the customer is new.
        QCOMPARE(field(&d, 1)->text(), QString("K0001"));
        QVERIFY(!field(&d, 1)->isReadOnly());
        type(&d, 2, "张三");
        // The debt is emptied on purpose: it must be accepted and read back as 0, not refused as a
        // bad number.
        type(&d, 6, "");
        int saved = 0;
        d.setOnSaved([&] { ++saved; });
        QVERIFY(Drive::click(&d, "BitBtn7"));
        QCOMPARE(Msg::log().size(), 0);
        QCOMPARE(saved, 1);
        QCOMPARE(count(db, "select count(*) from q_khhzb where khbh = 'K0001'"), 1);
        QCOMPARE(db.scalar("select je from q_xszlcwb where khbh = 'K0001'").toDouble(), 0.0);
        QCOMPARE(field(&d, 1)->text(), QString("K0002"));   // ready for the next customer
        QCOMPARE(field(&d, 2)->text(), QString(""));
        // The dialog was not accepted: a new customer without owed bottles leaves it open for the
        // next one, whereas saving a stored customer closes it.
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void newCustomerWithOwedRowsStaysOnTheCustomer()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0001', '液化气', '15', '瓶')");
        db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0002', '丙烷', '', '瓶')");
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        type(&d, 2, "张三");
        type(&d, 6, "120.5");
        pickGas(&d, "液化", "S0001");
        QCOMPARE(Drive::focused(), field(&d, 11));   // the pick hands on to the count
        // Typed into whatever has the focus, without a click on field 11, so the count lands there
        // only if the pick moved the focus.
        Drive::type("3");
        QVERIFY(Drive::click(&d, "BitBtn7"));
        QCOMPARE(Msg::log().size(), 0);
        // Unlike a save of the header alone, one with an owed gas keeps the customer, so that
        // further gases can be entered.
        QCOMPARE(field(&d, 1)->text(), QString("K0001"));   // header stays
        QCOMPARE(field(&d, 2)->text(), QString("张三"));
        QCOMPARE(field(&d, 8)->text(), QString(""));        // row fields empty for the next gas
        auto *grid = d.findChild<DBGrid *>("DBGridEh1");
        QCOMPARE(grid->gridModel()->rowCount(), 1);
        // The model "15" reads as a number and is stored as the size 15; a model such as "YSP15"
        // is stored as null, as gasPick shows.
        QCOMPARE(db.scalar("select xhgg from q_khmxb").toDouble(), 15.0);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // the second save finds the customer and closes; no question about its own code
        pickGas(&d, "", "S0002");
        type(&d, 11, "2");
        QVERIFY(Drive::click(&d, "BitBtn7"));
        QCOMPARE(Msg::log().size(), 0);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(count(db, "select count(*) from q_khmxb where khbh = 'K0001'"), 2);
        // Two saves gave two owed rows but still one opening line, with the debt of 120.5
        // unchanged; a second line would count the debt twice.
        QCOMPARE(count(db, "select count(*) from q_xszlcwb where khbh = 'K0001'"), 1);
        QCOMPARE(db.scalar("select je from q_xszlcwb").toDouble(), 120.5);
    }

    void refusedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("debt");
        QTest::addColumn<QString>("gasTyped");
        QTest::addColumn<QString>("message");
        // One fault per row. The changed name "张三改" would show up in the stored header if a
        // refused save wrote part of its data.
        QTest::newRow("no name") << "" << "1" << "" << "客户名称不能为空！";
        QTest::newRow("debt is no number") << "张三改" << "." << "" << "期初欠费“.”不是有效的数字！";
        QTest::newRow("gas typed, not picked") << "张三改" << "5" << "lpg" << "请点击“>>>”选择气体！";
    }
    // A refused or failed save of a stored customer leaves header and opening line alone.
    void refusedSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, debt);
        QFETCH(QString, gasTyped);
        QFETCH(QString, message);
        TestDb &db = m_fx.db();
        Header h;
        h.code = "K0001";
        h.name = "张三";
        h.openingDebt = 80;
        save(Party::Customer, h);
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        // ini has proposed a new code; loadStored puts the stored customer in its place and locks
        // the code field.
        d.loadStored(h);
        QVERIFY(field(&d, 1)->isReadOnly());
        type(&d, 2, name);
        type(&d, 6, debt);
        if (!gasTyped.isEmpty())
            typeKeys(&d, 8, gasTyped);
        QVERIFY(Drive::click(&d, "BitBtn7"));
        QCOMPARE(Msg::lastText(), message);
        // Header, debt and owed rows are checked one by one, since a save that stopped halfway
        // could have changed one table and not the others.
        QCOMPARE(db.scalar("select khmc from q_khhzb").toString(), QString("张三"));
        QCOMPARE(db.scalar("select je from q_xszlcwb").toDouble(), 80.0);
        QCOMPARE(count(db, "select count(*) from q_khmxb"), 0);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // A number that does not read is named in Chinese and its field gets the focus, in
    // the customer and the supplier dialog; nothing is stored.
    void badNumberIsNamedAndFocused_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<int>("fieldNo");
        QTest::addColumn<QString>("message");
        // "1.2.3" consists of characters that belong in a number but does not read as one. The
        // message names the field and quotes the text, so it differs between debt and count.
        QTest::newRow("customer debt") << true << 6 << "期初欠费“1.2.3”不是有效的数字！";
        QTest::newRow("customer owed count") << true << 11 << "欠瓶数量“1.2.3”不是有效的数字！";
        QTest::newRow("supplier debt") << false << 6 << "期初欠费“1.2.3”不是有效的数字！";
    }
    void badNumberIsNamedAndFocused()
    {
        QFETCH(bool, customer);
        QFETCH(int, fieldNo);
        QFETCH(QString, message);
        TestDb &db = m_fx.db();
        // The cast gives both branches the common base type PartyDialog, through which the rest of
        // the test works.
        std::unique_ptr<PartyDialog> d(customer ? static_cast<PartyDialog *>(new TFormxzkhxx) : new TFormxzgysxx);
        d->ini();
        QVERIFY(Drive::showActive(d.get()));
        typeKeys(d.get(), 2, QStringLiteral("Zhang"));
        // The count goes with a gas, so one is picked first; the debt gets a valid 5, which leaves
        // the count as the only bad number.
        if (fieldNo == 11) {
            db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0001', '液化气', '15', '瓶')");
            pickGas(d.get(), "液化", "S0001");
            typeKeys(d.get(), 6, QStringLiteral("5"));
        }
        typeKeys(d.get(), fieldNo, QStringLiteral("1.2.3"));
        // The save button has a different name in the two dialogs.
        QVERIFY(Drive::click(d.get(), customer ? "BitBtn7" : "BitBtn6"));
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(QApplication::focusWidget(), field(d.get(), fieldNo));
        QCOMPARE(count(db, customer ? "select count(*) from q_khhzb" : "select count(*) from q_gyshzb"), 0);
    }

    void gasCodeEditedAfterPickClearsThePick()
    {
        m_fx.db().exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0001', '液化气', '15', '瓶')");
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        pickGas(&d, "液化", "S0001");
        QCOMPARE(field(&d, 9)->text(), QString("液化气"));
        QCOMPARE(field(&d, 12)->text(), QString("15"));
        // back into the code field, the last letter taken away
        QTest::mouseClick(field(&d, 8), Qt::LeftButton);
        // The mouse click can put the cursor anywhere in the text. End moves it behind the last
        // letter, so that Backspace turns S0001 into S000.
        Drive::key(Qt::Key_End);
        Drive::key(Qt::Key_Backspace);
        QCOMPARE(field(&d, 8)->text(), QString("S000"));
        // Name and model came from the pick and would no longer belong to the code, so they are
        // cleared with it. A code without a pick is refused on saving, as refusedSaves shows.
        QCOMPARE(field(&d, 9)->text(), QString(""));
        QCOMPARE(field(&d, 12)->text(), QString(""));
    }

    // ">>>" lists the gases whose name or model text holds the code field's text; the choice
    // fills the row fields, which then save as a picked gas.
    void gasPick_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("listed");
        QTest::newRow("by name") << "液化" << 1;
        // "ysp" finds the model "YSP15", so case does not matter. The code itself is not searched,
        // hence no hit for "S0001", and empty text lists both gases.
        QTest::newRow("by model text") << "ysp" << 1;
        QTest::newRow("not by code") << "S0001" << 0;
        QTest::newRow("everything") << "" << 2;
    }
    void gasPick()
    {
        QFETCH(QString, text);
        QFETCH(int, listed);
        TestDb &db = m_fx.db();
        db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0001', '液化气', 'YSP15', '瓶')");
        db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0002', '丙烷', '', '吨')");
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        type(&d, 8, text);
        // The value -1 means that the list was never opened, which is different from a list opened
        // with 0 rows.
        int shown = -1;
        m_fx.dialogs = [&](QDialog *dlg) {
            auto *pick = qobject_cast<PickListDialog *>(dlg);
            if (!pick)
                return int(QDialog::Rejected);
            return Drive::runModal(pick, [&](QDialog *) {
                shown = pick->grid()->gridModel()->rowCount();
                // Row 0 is S0001 in each case that lists something: it is the sole hit in two of
                // them and comes first when both gases are listed.
                Drive::clickRow(pick->grid(), 0);
                Drive::key(Qt::Key_Return);   // Enter in the list picks the line
            });
        };
        QVERIFY(Drive::click(&d, "BitBtn5"));   // shown while the code field has the focus
        QVERIFY(!d.findChild<PickListDialog *>());   // the pick leaves nothing behind
        // Without a hit the operator gets a message and no empty list to close.
        if (!listed) {
            QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
            QCOMPARE(shown, -1);
            return;
        }
        QCOMPARE(shown, listed);
        QCOMPARE(field(&d, 8)->text(), QString("S0001"));
        QCOMPARE(field(&d, 9)->text(), QString("液化气"));
        QCOMPARE(field(&d, 10)->text(), QString("瓶"));
        QCOMPARE(field(&d, 12)->text(), QString("YSP15"));
        type(&d, 2, "张三");
        type(&d, 11, "2");
        QVERIFY(Drive::click(&d, "BitBtn7"));
        QCOMPARE(db.scalar("select spmc from q_khmxb").toString(), QString("液化气"));
        QVERIFY(db.scalar("select xhgg from q_khmxb").isNull());   // model text, not a size
    }

    void codeTypedOverAnotherCustomer_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }
    void codeTypedOverAnotherCustomer()
    {
        QFETCH(bool, yes);
        TestDb &db = m_fx.db();
        Header h;
        h.code = "K0001";
        h.name = "张三";
        h.openingDebt = 10;
        // K0001 is now taken, which is why the dialog proposes K0002 below and why typing "k0001"
        // runs into a stored customer.
        save(Party::Customer, h);
        answer(yes);
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        QCOMPARE(field(&d, 1)->text(), QString("K0002"));
        type(&d, 1, "k0001");
        type(&d, 2, "李四");
        type(&d, 6, "20");
        QVERIFY(Drive::click(&d, "BitBtn7"));
        // Exactly one box for either answer: the question, which names the stored customer so the
        // operator can see who would be replaced. A replace is not followed by a success message.
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Question);
        QVERIFY(Msg::log().first().text.contains("张三"));
        QCOMPARE(Msg::log().first().caption, QString("询问"));
        // One header and one opening line remain in both cases. With yes they hold 李四 and 20, with
        // no they still hold 张三 and 10.
        QCOMPARE(count(db, "select count(*) from q_khhzb"), 1);
        QCOMPARE(count(db, "select count(*) from q_xszlcwb"), 1);
        QCOMPARE(db.scalar("select khmc from q_khhzb").toString(), yes ? QString("李四") : QString("张三"));
        QCOMPARE(db.scalar("select je from q_xszlcwb").toDouble(), yes ? 20.0 : 10.0);
        QCOMPARE(d.result(), int(yes ? QDialog::Accepted : QDialog::Rejected));   // a replaced customer existed
    }

    void changeStoredCustomerCloses()
    {
        TestDb &db = m_fx.db();
        Header h;
        h.code = "K0007";
        h.name = "张三";
        h.phone = "1";
        h.openingDebt = 10;
        save(Party::Customer, h);
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        d.loadStored(h);
        // The debt is shown as "10", without decimals that were not entered.
        QCOMPARE(field(&d, 6)->text(), QString("10"));
        type(&d, 4, "13900000000");
        type(&d, 6, "33.3");
        QVERIFY(Drive::click(&d, "BitBtn7"));
        // The stored code is the customer's own, so the save must not ask whether to replace it.
        QCOMPARE(Msg::log().size(), 0);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(db.scalar("select lxdh from q_khhzb").toString(), QString("13900000000"));
        // The opening line is changed in place; the new debt of 33.3 is read from dj here, while
        // the other tests read je.
        QCOMPARE(count(db, "select count(*) from q_xszlcwb"), 1);
        QCOMPARE(db.scalar("select dj from q_xszlcwb").toDouble(), 33.3);
    }

    void rowEditor_data()
    {
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("firstCount");
        // The last column is the count expected in the S0001 row afterwards: 7 once confirmed, but
        // still 3 when the editor is left by "返回" or when the chosen gas already has a row of its
        // own.
        QTest::newRow("new count") << "S0001" << "7" << true << "" << 7.0;
        QTest::newRow("returned") << "S0001" << "7" << false << "" << 3.0;
        QTest::newRow("gas of the other row") << "S0002" << "7" << true << "该客户已有这种气体的欠瓶记录，请修改那一行！" << 3.0;
    }
    void rowEditor()
    {
        QFETCH(QString, gas);
        QFETCH(QString, countText);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        QFETCH(double, firstCount);
        TestDb &db = m_fx.db();
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0001', '液化气'), ('S0002', '丙烷')");
        Header h;
        h.code = "K0001";
        h.name = "张三";
        const OwedRow a{"S0001", "液化气", "", "瓶", 3}, b{"S0002", "丙烷", "", "瓶", 4};
        // Saving the same header twice with a different owed row gives one customer with two rows,
        // 3 of S0001 and 4 of S0002.
        save(Party::Customer, h, &a);
        save(Party::Customer, h, &b);
        TFormxzkhxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        d.loadStored(h);
        auto *grid = d.findChild<DBGrid *>("DBGridEh1");
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        // Row 0 is clicked after row 1, so the selection really changes; Session::SelectedIid must
        // then hold the iid of the S0001 row.
        Drive::clickRow(grid, 1);
        Drive::clickRow(grid, 0);
        const int firstIid = db.scalar("select iid from q_khmxb where spbh = 'S0001'").toInt();
        QCOMPARE(Session::SelectedIid, firstIid);
        // Dialogs nest here: the row editor opens first, and its ">>>" opens the pick list while
        // the editor is still running. The hook is called for both and tells them apart by type
        // and object name.
        m_fx.dialogs = [&](QDialog *editor) {
            if (qobject_cast<PickListDialog *>(editor))
                return answerPickList(editor);   // the pick list of the editor's ">>>"
            if (editor->objectName() != "Formxgyhkhxx")
                return int(QDialog::Rejected);
            return Drive::runModal(editor, [&](QDialog *editor) {
                QCOMPARE(field(editor, 8)->text(), QString("S0001"));
                QCOMPARE(field(editor, 11)->text(), QString("3"));
                // The gas is picked anew only in the row that tests the clash; otherwise the
                // loaded S0001 stays as it is.
                if (gas != "S0001")
                    pickGas(editor, "", gas);
                type(editor, 11, countText);
                QVERIFY(Drive::click(editor, confirm ? "BitBtn1" : "BitBtn2"));   // 确定 / 返回
            });
        };
        QVERIFY(Drive::click(&d, "BitBtn3"));
        // The expected message is empty where the change goes through or is abandoned, as no box
        // may appear then.
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where iid = :i", {{"i", firstIid}}).toDouble(), firstCount);
        // The S0002 row keeps its 4 in each case, also when the editor tried to move the first row
        // onto that gas.
        QCOMPARE(db.scalar("select qcqsl from q_khmxb where spbh = 'S0002'").toDouble(), 4.0);
        QCOMPARE(grid->currentRow(), 0);   // back on the row last clicked
        QCOMPARE(grid->currentValue("iid").toInt(), firstIid);
    }

    void supplierDialogHasNoOwedRows()
    {
        TestDb &db = m_fx.db();
        // Set before the save, because the supplier's opening line records the operator's name in
        // czy.
        Session::CurrentOperatorName = "王五";
        TFormxzgysxx d;
        d.ini();
        QVERIFY(Drive::showActive(&d));
        QCOMPARE(d.windowTitle(), QString("编辑供应商资料"));
        QCOMPARE(field(&d, 1)->text(), QString("G0001"));
        // The gas field exists in the supplier dialog but is hidden, whereas the grid of owed
        // bottles is not created at all.
        QVERIFY(!field(&d, 8)->isVisibleTo(&d));
        QVERIFY(!d.findChild<DBGrid *>("DBGridEh1"));
        // Saving without a name is refused first; the dialog stays usable, and the same press
        // works once the name is typed.
        QVERIFY(Drive::click(&d, "BitBtn6"));
        QCOMPARE(Msg::lastText(), QString("供应商名称不能为空！"));
        type(&d, 2, "气源厂");
        type(&d, 6, "99");
        QVERIFY(Drive::click(&d, "BitBtn6"));
        QCOMPARE(count(db, "select count(*) from q_gyshzb"), 1);
        QCOMPARE(db.scalar("select czy from q_rkmxb").toString(), QString("王五"));
        QCOMPARE(db.scalar("select je from q_rkmxb").toDouble(), 99.0);
        // The next code shows that the dialog has reset itself for another supplier, as the
        // customer dialog does after a save of the header alone.
        QCOMPARE(field(&d, 1)->text(), QString("G0002"));
    }
};

QTEST_MAIN(TstPartyDialog)
#include "tst_partydialog.moc"
