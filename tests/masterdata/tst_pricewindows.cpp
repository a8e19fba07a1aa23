/*
 * Drives the price list TFormkhspjgcx and its add and edit dialogs through their real widgets,
 * then compares messages, focus, grid contents and stored rows. A test that needs data opens a
 * TestDb and seeds it before it builds the window that reads it. Where a price dialog or pick list
 * opens modally, script() has to run before the button press, because the press does not return
 * until that dialog is closed. The installed hook steers both the price dialog and the pick lists
 * opened from inside it, while the Picks object tells it which line to take and records which
 * lists came up.
 */
#include "testdb.h"
#include "uiscript.h"
#include "uidrive.h"
#include "admin/session.h"
#include "common/ui/windowregistry.h"
#include "masterdata/ui/picklistdialog.h"
#include "masterdata/ui/pricewindows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The price list and its dialogs driven as an operator would: parties and gases picked
// from their lists, fields typed, buttons pressed; checked against the stored rows.
class TstPriceWindows : public QObject {
    Q_OBJECT

    static void seed(TestDb &db)
    {
        db.exec("insert into q_khhzb (khbh, khmc, lxr) values ('K0001', '东方化工', '王经理')");
        db.exec("insert into q_khhzb (khbh, khmc, lxr) values ('K0002', '西城医院', '李主任')");
        db.exec("insert into q_gyshzb (gysbh, gysmc, lxr) values ('G0001', '北方气体', '赵六')");
        db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0001', '氧气', '40L', '瓶')");
        db.exec("insert into s_spmcb (spbh, spmc, xhgg, dw) values ('S0002', '氮气', '40L', '瓶')");
    }
    static void seedPrices(TestDb &db)
    {
        // The rows go in out of code order, K0002 before G0001 before K0001, so a list sorted by
        // code cannot come from insertion order alone. K0001 has two gases under one kind, which
        // gives the edit test a price to collide with.
        const QList<QStringList> rows = {{"K0002", "西城医院", "客户", "S0001", "氧气", "12.5"},
                                         {"G0001", "北方气体", "供货商", "S0001", "氧气", "8"},
                                         {"K0001", "东方化工", "客户", "S0002", "氮气", "20"},
                                         {"K0001", "东方化工", "客户", "S0001", "氧气", "11"}};
        for (const QStringList &r : rows)
            db.exec("insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, xhgg, dw, dj, bzsm) "
                    "values (:k, :m, :bz, :s, :n, '40L', '吨', :dj, '')",
                    {{"k", r[0]}, {"m", r[1]}, {"bz", r[2]}, {"s", r[3]}, {"n", r[4]}, {"dj", r[5].toDouble()}});
    }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static int count(TestDb &db, const QString &sql) { return db.scalar(sql).toInt(); }
    static QStringList shown(TFormkhspjgcx &w)
    {
        // One text per grid row, in grid order, as party code, kind and gas code:
        // "K0001/客户/S0002". These three values identify a price, so the tests need no row ids.
        QStringList out;
        const GridModel *m = w.grid()->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, "khbh").toString() + "/" + m->value(r, "bz").toString() + "/" + m->value(r, "spbh").toString();
        return out;
    }
    static bool showActive(QDialog *d)
    {
        // Qt reports a focus widget only for an active window, so the tests that check focus or
        // send keys must wait here first.
        d->show();
        QApplication::setActiveWindow(d);
        return QTest::qWaitForWindowActive(d);
    }
    // Pick lists run modally: the person clicks the line whose `field` is `value` and then
    // "选择"; the price dialogs run modally while `body` works in them.
    struct Picks {
        // Column to search in the pick list and the value wanted there. The hook reads them when
        // the list opens, so they must be set before the button press that opens it.
        QString field, value;
        QStringList seen;   // class names of the pick lists opened
    };
    static void script(Picks *picks, std::function<void(PriceDialog *)> body = {})
    {
        // The hook is entered again while it is still running: body works inside the price dialog,
        // presses a pick button, and the pick list arrives here as a second, nested dialog. picks
        // is held as a bare pointer, so the caller's object must outlive the use of the hook.
        Modal::setHook([picks, body](QDialog *dlg) -> int {
            if (auto *p = qobject_cast<PickListDialog *>(dlg)) {
                // Recorded before the list is worked, so an opened list counts even when the
                // wanted line is not in it.
                picks->seen << p->profile().className;
                return Drive::runModal(p, [picks](QDialog *d) {
                    auto *p = static_cast<PickListDialog *>(d);
                    const int row = p->grid()->gridModel()->findRow(picks->field, picks->value);
                    // A value that is not listed leaves the pick without a choice; the caller
                    // notices because the name fields stay unfilled.
                    if (row < 0)
                        return;
                    Drive::clickRow(p->grid(), row);
                    QVERIFY(Drive::press(p->findChild<QPushButton *>(p->profile().confirmButton)));
                });
            }
            if (auto *d = qobject_cast<PriceDialog *>(dlg))
                return Drive::runModal(d, [body](QDialog *d) {
                    if (body)
                        body(static_cast<PriceDialog *>(d));
                });
            // A dialog of another type is turned down at once, so an unexpected one cannot hold up
            // the run.
            return int(QDialog::Rejected);
        });
    }
    // QVERIFY returns from the function it stands in, which is this helper. A failure is recorded,
    // but the calling test carries on with its next line.
    static void fill(QWidget *field, const QString &text) { QVERIFY(Drive::fill(field, text)); }
    static void press(QAbstractButton *b) { QVERIFY(Drive::press(b)); }
    static void pickParty(PriceDialog *d, Picks &picks, const QString &code)
    {
        // Customers and suppliers come from different lists with different code columns, so the
        // kind must be set in the dialog before this call. Whatever stands in the party code field
        // at that moment serves as the search text.
        picks.field = d->m_kind->currentText() == "客户" ? "khbh" : "gysbh";
        picks.value = code;
        press(d->m_pickParty);
    }
    static void pickGas(PriceDialog *d, Picks &picks, const QString &code)
    {
        // Unlike the party pick this does not depend on the kind, since both kinds share one gas
        // list.
        picks.field = "spbh";
        picks.value = code;
        press(d->m_pickGas);
    }

private slots:
    // QtTest calls init and cleanup around each data row as well as around each plain test. The
    // tests count messages from zero, for example exactly one for each row of the field checks, so
    // they need a fresh start each time.
    void init() { startScriptedUi(); }
    void cleanup() { endScriptedUi(); }

    void listsOpenFromTheMenuByClassName()
    {
        QVERIFY(WindowRegistry::find("TFormkhspjgcx"));
        QVERIFY(WindowRegistry::find("TFormygcx"));
    }

    void listFiltersByPartyGasAndKind_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("everything by party code and kind")
            << "" << "" << "所有" << QStringList{"G0001/供货商/S0001", "K0001/客户/S0002", "K0001/客户/S0001", "K0002/客户/S0001"};
        QTest::newRow("customers") << "" << "" << "客户" << QStringList{"K0001/客户/S0002", "K0001/客户/S0001", "K0002/客户/S0001"};
        QTest::newRow("suppliers") << "" << "" << "供货商" << QStringList{"G0001/供货商/S0001"};
        QTest::newRow("party name part") << "医院" << "" << "所有" << QStringList{"K0002/客户/S0001"};
        // Both filters must hold together: "氧" is matched inside 氧气 and drops K0001/S0002, while
        // 客户 drops the supplier G0001, which leaves two of the four rows.
        QTest::newRow("gas name and kind") << "" << "氧" << "客户" << QStringList{"K0001/客户/S0001", "K0002/客户/S0001"};
    }
    void listFiltersByPartyGasAndKind()
    {
        QFETCH(QString, party);
        QFETCH(QString, gas);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        TestDb db;
        seedPrices(db);
        TFormkhspjgcx w;
        QCOMPARE(w.m_kind->currentText(), QString("所有"));
        QVERIFY(Drive::showActive(&w));
        // The list is already filled when it opens, before the query button has been pressed.
        QCOMPARE(w.grid()->gridModel()->rowCount(), 4);
        fill(w.m_partyName, party);
        fill(w.m_gas, gas);
        QVERIFY(Drive::choose(w.m_kind, kind));
        press(button(&w, "btnQuery"));
        QStringList got = shown(w);
        // rows of one party and kind come in the order the engine gives them
        QCOMPARE(got.size(), expected.size());
        // Both sides are sorted, so this compares which rows came back and not their order; the
        // loop below checks the order separately.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(got, expected);
        // Each row is compared with the one before it by code and kind joined. The codes all have
        // five characters, so the joined text sorts as the two keys would. Equal neighbours are
        // allowed, as with the two customer prices of K0001.
        for (int r = 1; r < w.grid()->gridModel()->rowCount(); ++r) {
            const GridModel *m = w.grid()->gridModel();
            QVERIFY(m->value(r - 1, "khbh").toString() + m->value(r - 1, "bz").toString()
                    <= m->value(r, "khbh").toString() + m->value(r, "bz").toString());
        }
    }

    // Added with both picks; the list behind runs again under its own filter and stands on its
    // last row; the dialog is ready for the next price with the kind kept.
    void addWithPicksAndOnePricePerPartyGasAndKind()
    {
        TestDb db;
        seed(db);
        seedPrices(db);
        TFormkhspjgcx w;
        QVERIFY(Drive::showActive(&w));
        Picks picks;
        script(&picks, [&](PriceDialog *d) {
            QCOMPARE(d->windowTitle(), QString("新增价格"));
            QCOMPARE(d->m_kind->currentText(), QString("客户"));
            fill(d->m_partyCode, "西城");                        // search text of the party pick
            pickParty(d, picks, "K0002");
            QCOMPARE(d->m_partyCode->text(), QString("K0002"));
            QCOMPARE(d->m_partyName->text(), QString("西城医院"));
            pickGas(d, picks, "S0002");
            QCOMPARE(d->m_gasName->text(), QString("氮气"));
            QCOMPARE(d->m_size->text(), QString("40L"));
            // The catalogue row of S0002 has the unit 瓶, yet 吨 is expected, so the unit does not
            // come from the picked gas as the size does.
            QCOMPARE(d->m_unit->text(), QString("吨"));
            fill(d->m_price, "");                            // empty is 0
            fill(d->m_remark, "月结");
            press(d->m_saveButton);
            QCOMPARE(Msg::log().size(), 0);
            // An emptied party code shows that the save cleared the form for the next entry.
            QCOMPARE(d->m_partyCode->text(), QString());
            QCOMPARE(d->m_kind->currentText(), QString("客户"));
            QCOMPARE(w.grid()->currentRow(), w.grid()->gridModel()->rowCount() - 1);
            // Four seeded prices and the new one: the list was queried again while the dialog was
            // still open.
            QCOMPARE(w.grid()->gridModel()->rowCount(), 5);

            // The same party, gas and kind once more is refused ...
            fill(d->m_partyCode, "K0002");
            pickParty(d, picks, "K0002");
            pickGas(d, picks, "S0002");
            fill(d->m_price, "30");
            press(d->m_saveButton);
            QCOMPARE(Msg::lastText(), QString("存在相同的记录，不能再保存！"));
            // ... the same party and gas as a supplier is another price.
            QVERIFY(Drive::choose(d->m_kind, "供货商"));
            QCOMPARE(d->m_partyName->text(), QString());         // the kind changed: pick again
            press(d->m_saveButton);
            QCOMPARE(Msg::lastText(), QString("名称不能为空！"));
            // The supplier pick needs a supplier to find. This one shares its code with the
            // customer K0002, so afterwards the kind alone tells the two prices apart.
            db.exec("insert into q_gyshzb (gysbh, gysmc) values ('K0002', '同号供货商')");
            pickParty(d, picks, "K0002");
            press(d->m_saveButton);
            // The two messages are the duplicate and the missing name, so the last save was
            // accepted without a word.
            QCOMPARE(Msg::log().size(), 2);
        });
        // The script above runs to its end inside this press, which is why the stored rows are
        // checked after it.
        press(button(&w, "btnAdd"));
        // Customer and gas lists twice, then the supplier list. No gas list follows the change of
        // kind, so the picked gas survived both that change and the refused save.
        QCOMPARE(picks.seen, (QStringList{"TFormdckh", "TFormdcsp", "TFormdckh", "TFormdcsp", "TFormdcgysxx"}));
        QCOMPARE(count(db, "select count(*) from q_khspjgb where khbh = 'K0002' and spbh = 'S0002'"), 2);
        QCOMPARE(db.scalar("select dj from q_khspjgb where khbh = 'K0002' and spbh = 'S0002' and bz = '客户'").toDouble(), 0.0);
        // The 30 typed before the refusal is stored here without being typed again: a refused save
        // leaves the fields as they were.
        QCOMPARE(db.scalar("select dj from q_khspjgb where khbh = 'K0002' and spbh = 'S0002' and bz = '供货商'").toDouble(), 30.0);
        QCOMPARE(db.scalar("select khmc from q_khspjgb where khbh = 'K0002' and bz = '供货商'").toString(), QString("同号供货商"));
        QCOMPARE(db.scalar("select bzsm from q_khspjgb where khbh = 'K0002' and spbh = 'S0002' and bz = '客户'").toString(), QString("月结"));
    }

    void addChecksEachFieldAndTheTypedPrice_data()
    {
        QTest::addColumn<QString>("clear");     // the field left empty
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("kind") << "cblb" << "1" << "客户还是供货商不能为空！" << "cblb";
        QTest::newRow("party code") << "Edit1" << "1" << "编号不能为空！" << "Edit1";
        // The name is filled by the pick and not typed, so the focus goes to the code field, where
        // the pick starts. The gas name row works the same way.
        QTest::newRow("party name") << "Edit2" << "1" << "名称不能为空！" << "Edit1";
        QTest::newRow("gas code") << "Edit3" << "1" << "气体编号不能为空！" << "Edit3";
        QTest::newRow("gas name") << "Edit4" << "1" << "气体名称不能为空！" << "Edit3";
        // The characters "-" and "." pass the key filter, so text made of permitted keys can still
        // fail to be a number; the save has to catch it.
        QTest::newRow("minus alone") << "" << "-" << "单价“-”不是有效的数字！" << "Edit7";
        QTest::newRow("two points") << "" << "1.2.3" << "单价“1.2.3”不是有效的数字！" << "Edit7";
    }
    void addChecksEachFieldAndTheTypedPrice()
    {
        QFETCH(QString, clear);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb db;
        TFormxzkhspjg d;
        QVERIFY(showActive(&d));
        // A complete price is loaded first, so the one field cleared below, or the price text, is
        // the sole reason for the refusal.
        d.load(0, Price{"K0001", "东方化工", "客户", "S0001", "氧气", "40L", "吨", ""});
        fill(d.m_price, price);
        if (clear == "cblb")
            d.m_kind->setCurrentIndex(-1);   // no kind: a state a person cannot choose
        else if (auto *e = d.findChild<QLineEdit *>(clear); e && e->isReadOnly())
            e->clear();   // a name the pick fills: a person cannot empty it
        else if (e)
            fill(e, "");
        // Moves the focus to a field that no row expects, so the check below proves that the save
        // moved it.
        QTest::mouseClick(d.m_remark, Qt::LeftButton);
        press(d.m_saveButton);
        QCOMPARE(Msg::log().size(), 1);
        QCOMPARE(Msg::lastText(), message);
        // Polled, because the focus may change only once pending events have been handled.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(count(db, "select count(*) from q_khspjgb"), 0);
    }

    void priceKeysAndEditsAfterAPick()
    {
        TestDb db;
        TFormxzkhspjg add;
        QVERIFY(showActive(&add));
        QTest::keyClicks(add.m_price, "a-1.5x");
        QCOMPARE(add.m_price->text(), QString("-1.5"));   // digits, ".", "-" only
        TFormxgkhspjg edit;
        QTest::keyClicks(edit.m_price, "1y");
        QCOMPARE(edit.m_price->text(), QString("1y"));     // no key filter here; the save reads it
        QVERIFY(edit.m_refillButton->isHidden());
        QCOMPARE(edit.m_saveButton->text(), QString("确定"));
        QCOMPARE(edit.m_closeButton->text(), QString("取消"));

        // A code edited after a pick loses what the pick filled.
        add.load(0, Price{"K0001", "东方化工", "客户", "S0001", "氧气", "40L", "吨", ""});
        // One Backspace makes the code differ from the one picked, and that is enough to drop the
        // name. The gas code below also takes the size and unit with it.
        QTest::keyClick(add.m_partyCode, Qt::Key_Backspace);
        QCOMPARE(add.m_partyName->text(), QString());
        QTest::keyClick(add.m_gasCode, Qt::Key_Backspace);
        QCOMPARE(add.m_gasName->text(), QString());
        QCOMPARE(add.m_size->text(), QString());
        QCOMPARE(add.m_unit->text(), QString());
        press(add.m_refillButton);   // 重填
        QCOMPARE(add.m_partyCode->text(), QString());
        QCOMPARE(add.m_price->text(), QString());
    }

    void pickFindsNothingOrAsksForTheKindFirst()
    {
        TestDb db;
        seed(db);
        Picks picks;
        // No body is needed: the dialog below is shown directly and not run modally, so the hook
        // serves only the pick lists.
        script(&picks);
        TFormxzkhspjg d;
        QVERIFY(showActive(&d));
        d.m_kind->setCurrentIndex(-1);   // no kind: a state a person cannot choose
        press(d.m_pickParty);
        QCOMPARE(Msg::lastText(), QString("请先选择好是客户还是供货商"));
        // QCOMPARE needs both sides to have the same type, hence the cast of the combo box to
        // QWidget.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.m_kind));
        QVERIFY(Drive::choose(d.m_kind, "供货商"));
        fill(d.m_partyCode, "没有这家");
        press(d.m_pickParty);
        QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
        // Neither press got as far as a list: the first stopped at the missing kind, the second at
        // a search without a result.
        QVERIFY(picks.seen.isEmpty());
        // the supplier pick finds by contact too
        fill(d.m_partyCode, "赵");
        pickParty(&d, picks, "G0001");
        QCOMPARE(d.m_partyName->text(), QString("北方气体"));
        fill(d.m_gasCode, "XYZ");
        press(d.m_pickGas);
        QCOMPARE(Msg::lastText(), QString("没有查询到您需要的记录！"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.m_gasCode));
        fill(d.m_gasCode, "s0001");   // code, any case
        pickGas(&d, picks, "S0001");
        QCOMPARE(d.m_gasName->text(), QString("氧气"));
    }

    // The edit refuses a second price for one party, gas and kind too, keeps the dialog open and
    // stores nothing; a valid change is stored and the list comes back on the changed row.
    void editRefusesDuplicatesAndReturnsToTheRow()
    {
        TestDb db;
        seed(db);
        seedPrices(db);
        TFormkhspjgcx w;
        QVERIFY(Drive::showActive(&w));
        // With the grid sorted by price, the position of a row no longer matches the order of the
        // query, so the edit has to work from the row's own data.
        Drive::clickTitle(w.grid(), 6);   // sorted by price on the client
        const int row = w.grid()->gridModel()->findRow("dj", 20.0);
        Drive::clickRow(w.grid(), row);
        // The id is kept because the price falls from 20 to -2.5, after which neither the price
        // nor the row number can be relied on to find the row.
        const int iid = w.grid()->currentValue("iid").toInt();
        Picks picks;
        bool stayed = false;
        script(&picks, [&](PriceDialog *d) {
            QCOMPARE(d->windowTitle(), QString("修改价格"));
            QCOMPARE(d->m_kind->currentText(), QString("客户"));
            QCOMPARE(d->m_partyCode->text(), QString("K0001"));
            QCOMPARE(d->m_partyName->text(), QString("东方化工"));
            QCOMPARE(d->m_gasCode->text(), QString("S0002"));
            QCOMPARE(d->m_price->text(), QString("20"));
            fill(d->m_gasCode, "S0001");
            // K0001 already has a customer price for S0001, seeded at 11, so this change would
            // make a second one.
            pickGas(d, picks, "S0001");
            press(d->m_saveButton);
            QCOMPARE(Msg::lastText(), QString("存在相同的记录，不能再保存！"));
            // Checked again outside the script, where it also proves that the script got this far;
            // a failed comparison in here would only leave the lambda.
            stayed = d->result() != QDialog::Accepted;
            fill(d->m_price, "-");
            // Going back to the original gas removes the duplicate, so the bad price is all that
            // is left to refuse. The pick is needed again because editing the code dropped the gas
            // name.
            fill(d->m_gasCode, "S0002");
            pickGas(d, picks, "S0002");
            press(d->m_saveButton);
            QCOMPARE(Msg::lastText(), QString("单价“-”不是有效的数字！"));
            fill(d->m_price, "-2.5");   // a negative price can be given
            fill(d->m_remark, "折让");
            press(d->m_saveButton);
        });
        press(button(&w, "btnEdit"));
        QVERIFY(stayed);
        // Just the seeded price at 11 is there, so the refused edit wrote nothing.
        QCOMPARE(count(db, "select count(*) from q_khspjgb where khbh = 'K0001' and spbh = 'S0001' and bz = '客户'"), 1);
        QCOMPARE(db.scalar("select dj from q_khspjgb where iid = :i", {{"i", iid}}).toDouble(), -2.5);
        QCOMPARE(db.scalar("select bzsm from q_khspjgb where iid = :i", {{"i", iid}}).toString(), QString("折让"));
        QCOMPARE(w.grid()->currentValue("iid").toInt(), iid);
        QCOMPARE(Session::SelectedIid, iid);
    }

    void deleteAsksAndRunsTheQueryAgain()
    {
        TestDb db;
        seedPrices(db);
        TFormkhspjgcx w;
        QVERIFY(Drive::showActive(&w));
        // The list is in code order, so row 0 is G0001, the row whose removal is checked at the
        // end.
        Drive::clickRow(w.grid(), 0);
        // The script's result is the answer to the message: false for a question means no, so the
        // first press must leave all four rows.
        Msg::setScript([](const Msg::Shown &s) { return s.kind != Msg::Kind::Question; });
        press(button(&w, "btnDelete"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(Msg::log().last().caption, QString("询问"));
        QCOMPARE(count(db, "select count(*) from q_khspjgb"), 4);
        // Now the question is answered with yes, and one of the four rows goes.
        Msg::setScript([](const Msg::Shown &) { return true; });
        press(button(&w, "btnDelete"));
        QCOMPARE(count(db, "select count(*) from q_khspjgb where khbh = 'G0001'"), 0);
        QCOMPARE(w.grid()->gridModel()->rowCount(), 3);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TstPriceWindows)
#include "tst_pricewindows.moc"
