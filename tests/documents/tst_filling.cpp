/*
 * Drives the filling code on two levels against a database that is set up again for each test. The
 * lower tests call the Filling functions directly and read the counters back with SQL. The upper
 * ones click through the list window, and each modal dialog that opens is routed to a handler in
 * the fixture, which plays the person's part and returns the dialog's result. A test must
 * therefore set its handler, or the members the default handler reads, before the click that opens
 * the dialog. Results noted inside a dialog are carried out in local variables and compared once
 * the click has returned.
 */
#include "typing.h"
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "app/global.h"
#include "documents/filling.h"
#include "documents/printpipeline.h"
#include "documents/ui/fillingwindows.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/dbgrid.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Filling records: the tons, the counter moves of save, change and delete, the number
// clash, the dialog and the list driven by keys and clicks, the print staging.
class TstFilling : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
    TestDb *m_db = nullptr;   // the fixture's database
    // Called by hook() once the filling dialog is up. Set it before the click that opens the
    // dialog, because an empty std::function throws when called.
    std::function<void(TFormxzqcz *)> m_dialog;
    // Gas code that hook() looks for in the pick list; it is read when the list opens, so it may
    // be set while the filling dialog is already running.
    QString m_pickCode;

    // A null value converts to 0 here, so comparing with 0 does not by itself prove that a row
    // exists; the tests count rows where that matters.
    double num(const QString &sql, const QVariantMap &p = {}) { return m_db->scalar(sql, p).toDouble(); }
    // Cylinder counter, kept per gas and size, unlike bulkFilled(), which reads one figure in tons
    // for the gas as a whole.
    double filled(const QString &gas, double size)
    {
        return num("select czpsl from q_qtpkcb where spbh = :a and xhgg = :b", {{"a", gas}, {"b", size}});
    }
    int pkRows() { return m_db->scalar("select count(*) from q_qtpkcb").toInt(); }
    double bulkFilled(const QString &gas) { return num("select czsl from q_qtkcb where spbh = :a", {{"a", gas}}); }

    // Tons are worked out here as size times count over 1000, so 15 x 10 gives 0.15 and a negative
    // count gives negative tons. Any code other than G01 gets the second gas name.
    static Filling::Record record(const QString &number, const QString &gas, double size, double count)
    {
        Filling::Record r;
        r.number = number;
        r.date = QDate(2024, 3, 5);
        r.gasCode = gas;
        r.gasName = gas == "G01" ? "氧气" : "氮气";
        r.size = size;
        r.count = count;
        r.tons = size * count / 1000.0;
        r.operatorName = "甲";
        return r;
    }

    // The gas pick: the person double-clicks the row of `m_pickCode`; the filling dialog: the
    // person works in it as `m_dialog` says.
    int hook(QDialog *d)
    {
        if (auto *p = qobject_cast<PickListDialog *>(d)) {
            const int r = p->grid()->gridModel()->findRow("spbh", m_pickCode);
            // A code that is not listed rejects the pick rather than clicking on row -1.
            if (r < 0)
                return QDialog::Rejected;
            return Drive::runModal(p, [p, r](QDialog *) { Drive::doubleClickCell(p->grid(), r, 0); });
        }
        if (auto *f = qobject_cast<TFormxzqcz *>(d))
            return Drive::runModal(f, [this, f](QDialog *) { m_dialog(f); });
        // Any other dialog is turned away at once, so an unexpected one cannot leave the test
        // waiting.
        return QDialog::Rejected;
    }
    int previews() const { return int(m_fx.seen.count("ReportPreview")); }

    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    // The size box is editable, so the text goes in through its line edit, as typed keys would.
    static void retypeSize(QComboBox *c, const QString &text) { ByHand::retype(c->lineEdit(), text); }

private slots:
    // Qt Test runs this before each test function and each of its data rows, so no row sees the
    // counters of another. G01 has a bulk row and G02 has none, which counterMoves() relies on.
    // The sizes go in unsorted so that the order in the size box can be tested.
    void init()
    {
        m_fx.start({"wbq_cz.rmf"});
        m_db = &m_fx.db();
        m_db->exec("insert into s_spmcb (spbh, spmc) values ('G01', '氧气'), ('G02', '氮气')");
        m_db->exec("insert into q_qtkcb (spbh, spmc, rksl, czsl, kcsl, dw, ssgs) values ('G01', '氧气', 30, 0, 0, '吨', '')");
        m_db->exec("insert into q_ggb (xhgg) values (50), (15), (40)");
        // Default handler; a test that needs other behaviour replaces it after this point.
        m_fx.dialogs = [this](QDialog *d) { return hook(d); };
    }
    void cleanup() { m_fx.stop(); }

    void tons_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        // Text already standing in the tons box. It comes back unchanged when size or count is
        // empty, zero or not a number: size 0 with 0.15 standing gives 0.15.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("tons");
        QTest::newRow("15 x 10") << "15" << "10" << "" << "0.15";
        QTest::newRow("50 x 3") << "50" << "3" << "" << "0.15";
        // A negative count is valid input, used to take a filling back: 15 x -4 / 1000 is -0.06.
        QTest::newRow("negative") << "15" << "-4" << "" << "-0.06";
        QTest::newRow("count emptied") << "15" << "" << "0.15" << "0.15";
        QTest::newRow("size 0") << "0" << "10" << "0.15" << "0.15";
        QTest::newRow("size abc") << "abc" << "10" << "0.15" << "0.15";
        QTest::newRow("count 0") << "15" << "0" << "0.6" << "0.6";
        QTest::newRow("decimals") << "14.5" << "2" << "" << "0.029";
    }
    void tons()
    {
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(QString, before);
        QFETCH(QString, tons);
        QCOMPARE(Filling::tonsText(size, count, before), tons);
    }

    // Each row fills in one more field than the one before, so the message names the first field
    // that is still missing and the rows together pin the order of the checks.
    void validationOrder_data()
    {
        QTest::addColumn<QStringList>("texts");   // date, gas code, gas name, count, tons
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusCount");
        QTest::newRow("date") << QStringList{"", "", "", "", ""} << "日期不能为空！" << false;
        QTest::newRow("gas code") << QStringList{"2024-03-05", "", "", "", ""} << "气体编号不能为空！" << false;
        QTest::newRow("gas name") << QStringList{"2024-03-05", "G01", "", "", ""} << "气体名称不能为空！" << false;
        QTest::newRow("count empty") << QStringList{"2024-03-05", "G01", "氧气", "", ""} << "充装数量不能为空！" << true;
        // Zero is judged by value, not by spelling: "0.0" counts as empty and also sends the focus
        // to the count.
        QTest::newRow("count 0") << QStringList{"2024-03-05", "G01", "氧气", "0.0", ""} << "充装数量不能为空！" << true;
        QTest::newRow("tons empty") << QStringList{"2024-03-05", "G01", "氧气", "3", ""} << "充装吨数不能为0" << false;
        QTest::newRow("passes") << QStringList{"2024-03-05", "G01", "氧气", "3", "0.15"} << "" << false;
    }
    void validationOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(bool, focusCount);
        // The order is date, number, gas code, gas name, size, count, tons and a last text left
        // empty. Number and size are fixed, as no row tests them.
        Filling::Texts t{texts[0], "CZ1", texts[1], texts[2], "50", texts[3], texts[4], ""};
        const Filling::Check c = Filling::validate(t);
        QCOMPARE(c.message, message);
        QCOMPARE(c.focusCount, focusCount);
    }

    void badValuesWriteNothing_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("size abc") << "abc" << "3" << "规格“abc”不是有效的数字！";
        QTest::newRow("size empty") << "" << "3" << "规格“”不是有效的数字！";
        QTest::newRow("count abc") << "15" << "x" << "充装数量“x”不是有效的数字！";
        // the box still shows the tons of an earlier size: the stored tons follow the size
        QTest::newRow("size 0") << "0" << "3" << "充装吨数不能为0";
    }
    void badValuesWriteNothing()
    {
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(QString, message);
        Filling::Texts t{"2024-03-05", "CZ1", "G01", "氧气", size, count, "0.15", ""};
        // Validation accepts these texts because the fields it looks at are filled; the numbers
        // are refused only by read(), so a caller needs both steps before saving.
        QVERIFY(Filling::validate(t).ok());
        Filling::Record r;
        QString error;
        QVERIFY(!Filling::read(t, &r, &error));
        QCOMPARE(error, message);
    }

    void counterMoves()
    {
        // first filling of a gas and size creates the cylinder row; the bulk row moves by tons
        auto res = Filling::save(record("CZ240305001" "0001", "G01", 15, 10), QString());
        // An empty second argument means a new record; passing the old number means a change.
        QCOMPARE(res.mode, Filling::Mode::New);
        QCOMPARE(filled("G01", 15), 10.0);
        QVERIFY(qFuzzyCompare(bulkFilled("G01"), 0.15));
        // Filling moves only the filled counter; the other counter of the new row starts at 0.
        QCOMPARE(num("select xspsl from q_qtpkcb where spbh = 'G01'"), 0.0);
        // a second filling of the same pair adds
        Filling::save(record("CZ2403050010002", "G01", 15, 5), QString());
        // 10 + 5 on the same row: a pair of gas and size has one row, however many records there
        // are.
        QCOMPARE(filled("G01", 15), 15.0);
        QCOMPARE(pkRows(), 1);
        // change 10 x 15 kg into 12 x 50 kg: 15 kg down by 10, 50 kg up by 12, tons -0.15 +0.6
        res = Filling::save(record("CZ2403050010001", "G01", 50, 12), "CZ2403050010001");
        QCOMPARE(res.mode, Filling::Mode::Change);
        // The change first has to undo the stored record: 15 - 10 leaves the 5 of the second
        // record.
        QCOMPARE(filled("G01", 15), 5.0);
        QCOMPARE(filled("G01", 50), 12.0);
        // Before the change the bulk was 0.15 + 0.075; taking off 0.15 and adding 0.6 leaves
        // 0.675.
        QVERIFY(qFuzzyCompare(bulkFilled("G01"), 0.075 + 0.6));
        QCOMPARE(m_db->scalar("select count(*) from q_czb").toInt(), 2);
        // a gas never received: the record and its cylinder row, no bulk row
        Filling::save(record("CZ2403050010003", "G02", 15, 4), QString());
        QCOMPARE(filled("G02", 15), 4.0);
        // Still only the G01 row: saving does not create a bulk row for a gas that lacks one.
        QCOMPARE(m_db->scalar("select count(*) from q_qtkcb").toInt(), 1);
        // a negative count lowers both counters
        Filling::save(record("CZ2403050010004", "G01", 15, -2), QString());
        QCOMPARE(filled("G01", 15), 3.0);
        // delete takes each record's effect off
        for (const char *n : {"CZ2403050010001", "CZ2403050010002", "CZ2403050010004"})
            QVERIFY(Filling::remove(n));
        // A number already deleted returns false, so the counters are not lowered twice.
        QVERIFY(!Filling::remove("CZ2403050010001"));
        // The 15 kg row goes 3, then -2 after the second record, then 0 after the negative one.
        // The counter must be allowed below zero on the way; stopping at 0 would end at 2.
        QCOMPARE(filled("G01", 15), 0.0);
        QCOMPARE(filled("G01", 50), 0.0);
        // qFuzzyCompare is relative and useless against 0, so the rounding left over is held to an
        // absolute limit.
        QVERIFY(qAbs(bulkFilled("G01")) < 1e-12);
        // deleting a record whose cylinder row was deleted by hand still removes it
        m_db->exec("delete from q_qtpkcb where spbh = 'G02'");
        QVERIFY(Filling::remove("CZ2403050010003"));
        QCOMPARE(m_db->scalar("select count(*) from q_czb").toInt(), 0);
        // The two G01 rows stay at zero; deleting records does not delete cylinder rows.
        QCOMPARE(pkRows(), 2);
    }

    void numberTakenMeanwhileTakesTheNext()
    {
        const QString stem = "CZ" + QDate::currentDate().toString("yyMMdd") + "001";
        Filling::save(record(stem + "0001", "G01", 15, 10), QString());
        // a second dialog opened before that save holds the same number
        const auto res = Filling::save(record(stem + "0001", "G01", 40, 2), QString());
        // With an empty old number, a taken number must not overwrite the record that holds it;
        // the save moves on and reports the number it really used.
        QVERIFY(res.renumbered);
        QCOMPARE(res.number, stem + "0002");
        QCOMPARE(filled("G01", 15), 10.0);   // the first record untouched
        QCOMPARE(filled("G01", 40), 2.0);
        // an empty number is refused and nothing is written
        QVERIFY_THROWS_EXCEPTION(DbError, Filling::save(record("  ", "G01", 15, 1), QString()));
        QCOMPARE(m_db->scalar("select count(*) from q_czb").toInt(), 2);
    }

    // The gas pick searches name, size or code: the code typed into the field and ">>>"
    // clicked lists the gas, and a double-click on it fills code and name.
    void gasPickFindsNameSizeOrCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("whole code") << "S0001";
        QTest::newRow("part of the code, lower case") << "s000";
        QTest::newRow("part of the name") << "丙";
        QTest::newRow("size text") << "YSP";
    }
    void gasPickFindsNameSizeOrCode()
    {
        QFETCH(QString, typed);
        // The seeded G01 and G02 match none of the typed texts, so a search that ignores the text
        // would list them as well.
        m_db->exec("insert into s_spmcb (spbh, spmc, xhgg) values ('S0001', '丙烷', 'YSP-15')");
        TFormrkglyhp list;
        // The window must be active, since hasFocus() is true only inside the active window.
        QVERIFY(Drive::showActive(&list));
        QString code, name;
        bool sizeFocused = false;
        QStringList listed;
        // Replaces the handler from init(), so m_dialog and m_pickCode play no part here. It
        // captures locals by reference and must not be called after this function returns.
        m_fx.dialogs = [&](QDialog *d) {
            if (auto *p = qobject_cast<PickListDialog *>(d))
                return Drive::runModal(p, [&](QDialog *) {
                    // The rows are noted before the double-click, while the pick list is still
                    // open.
                    const GridModel *m = p->grid()->gridModel();
                    for (int r = 0; r < m->rowCount(); ++r)
                        listed << m->value(r, "spbh").toString();
                    const int r = m->findRow("spbh", "S0001");
                    if (r >= 0)
                        Drive::doubleClickCell(p->grid(), r, 0);
                });
            if (auto *f = qobject_cast<TFormxzqcz *>(d))
                return Drive::runModal(f, [&](QDialog *) {
                    // QVERIFY leaves only this lambda on failure, not the test, so the values are
                    // compared again outside.
                    QVERIFY(Drive::fill(edit(f, "Edit3"), typed));
                    // The pick list runs nested inside this click: the handler is entered a second
                    // time, and the boxes are already filled when the click returns.
                    QVERIFY(Drive::click(f, "BitBtn5"));
                    code = edit(f, "Edit3")->text();
                    name = edit(f, "Edit4")->text();
                    sizeFocused = f->sizeBox()->hasFocus();
                });
            return int(QDialog::Rejected);
        };
        QVERIFY(Drive::click(&list, "spSkinButton2"));
        QVERIFY2(!Msg::lastText().contains("没有查询到"), qPrintable(Msg::lastText()));
        QCOMPARE(listed, QStringList{"S0001"});
        QCOMPARE(code, QString("S0001"));
        QCOMPARE(name, QString("丙烷"));
        QVERIFY(sizeFocused);
    }

    void listAndDialogByHand()
    {
        TFormrkglyhp list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(edit(&list, "Edit2")->text(), QDate::currentDate().addDays(-15).toString("yyyy-MM-dd"));
        // Shared by the dialog scripts and the list checks below: the number the dialog proposed
        // must be the one listed, selected and reopened.
        QString number;
        m_dialog = [&](TFormxzqcz *f) {
            number = edit(f, "Edit2")->text();
            QCOMPARE(f->sizeBox()->count(), 3);
            // The sizes were inserted as 50, 15, 40, so the box has to sort them.
            QCOMPARE(f->sizeBox()->itemText(0), QString("15"));
            // validation through the buttons, in its order
            QVERIFY(Drive::click(f, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("气体编号不能为空！"));
            // A search text, not a code; the pick then replaces it with G01.
            ByHand::type(edit(f, "Edit3"), "氧");
            m_pickCode = "G01";
            QVERIFY(Drive::click(f, "BitBtn5"));
            QCOMPARE(edit(f, "Edit4")->text(), QString("氧气"));
            QCOMPARE(edit(f, "Edit3")->text(), QString("G01"));
            QVERIFY(Drive::click(f, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("充装数量不能为空！"));
            QCOMPARE(f->focusWidget(), edit(f, "Edit5"));
            // the count box drops letters and Enter; the tons follow size and count
            retypeSize(f->sizeBox(), "15");
            ByHand::type(edit(f, "Edit5"), "1a0");
            QTest::keyClick(edit(f, "Edit5"), Qt::Key_Return);
            QCOMPARE(edit(f, "Edit5")->text(), QString("10"));
            QCOMPARE(edit(f, "Edit6")->text(), QString("0.15"));
            retypeSize(f->sizeBox(), "50");
            ByHand::retype(edit(f, "Edit5"), "3");
            // 50 x 3 gives 0.15 just as 15 x 10 did, so the next step with 12, giving 0.6, is the
            // one that shows the box moving.
            QCOMPARE(edit(f, "Edit6")->text(), QString("0.15"));
            ByHand::retype(edit(f, "Edit5"), "12");
            QCOMPARE(edit(f, "Edit6")->text(), QString("0.6"));
            ByHand::type(edit(f, "Edit7"), "夜班");
            // preview: one page and one line with the page key "1"; nothing stored
            QVERIFY(Drive::click(f, "BitBtn3"));
            QCOMPARE(previews(), 1);
            // The print data goes to the local database, one head row and one line row. The head's
            // lxr carries the gas name, the line's ddsl the count and its dj the tons.
            QCOMPARE(m_db->localScalar("select count(*) from tb_khb where zdjh = '1' and lxr = '氧气'").toInt(), 1);
            QCOMPARE(m_db->localScalar("select ddsl from tb_mxb where zdjh = '1'").toString(), QString("12"));
            QCOMPARE(m_db->localScalar("select dj from tb_mxb").toDouble(), 0.6);
            QCOMPARE(m_db->localScalar("select gsmc from tb_khb").toString(), QString("长风气体公司"));
            // The preview works from the boxes, so no record exists until the save below.
            QCOMPARE(m_db->scalar("select count(*) from q_czb").toInt(), 0);
            QVERIFY(Drive::click(f, "BitBtn1"));
            // a new record follows
            QVERIFY(edit(f, "Edit2")->text() != number);
            QCOMPARE(edit(f, "Edit3")->text(), QString());
            // After saving a new record the dialog stays open for the next one, so it has to be
            // closed by hand.
            QVERIFY(Drive::click(f, "BitBtn2"));
        };
        QVERIFY(Drive::click(&list, "spSkinButton2"));
        // The list shows the new row as soon as the dialog has closed, with no separate query.
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        QCOMPARE(list.grid()->gridModel()->value(0, "djh").toString(), number);
        QCOMPARE(filled("G01", 50), 12.0);
        QVERIFY(qFuzzyCompare(bulkFilled("G01"), 0.6));

        // change: the stored values in the boxes, another size and count
        ByHand::clickRow(list.grid(), 0);
        // Clicking the row stores its number in the session; the change and delete steps follow
        // this selection.
        QCOMPARE(Session::SelectedKey, number);
        m_dialog = [&](TFormxzqcz *f) {
            QCOMPARE(edit(f, "Edit2")->text(), number);
            QCOMPARE(f->sizeBox()->currentText(), QString("50"));
            QCOMPARE(edit(f, "Edit5")->text(), QString("12"));
            QCOMPARE(edit(f, "Edit6")->text(), QString("0.6"));
            retypeSize(f->sizeBox(), "15");
            ByHand::retype(edit(f, "Edit5"), "10");
            QVERIFY(Drive::click(f, "BitBtn1"));
            QCOMPARE(Msg::lastText(), QString("修改成功！"));
        };
        QVERIFY(Drive::click(&list, "spSkinButton6"));
        // The old 12 cylinders of 50 kg come off and 10 of 15 kg go on, so the bulk goes from 0.6
        // to 0.15.
        QCOMPARE(filled("G01", 50), 0.0);
        QCOMPARE(filled("G01", 15), 10.0);
        QVERIFY(qFuzzyCompare(bulkFilled("G01"), 0.15));
        QCOMPARE(list.grid()->gridModel()->value(0, "czpsl").toDouble(), 10.0);

        // delete, refused then confirmed
        Msg::setScript([](const Msg::Shown &) { return false; });
        // With the script answering no, the question appears but the row stays.
        QVERIFY(Drive::click(&list, "spSkinButton1"));
        QCOMPARE(Msg::lastText(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 1);
        // The same click with the answer yes removes the record and takes its 10 cylinders and
        // 0.15 tons off the counters.
        Msg::setScript([](const Msg::Shown &) { return true; });
        QVERIFY(Drive::click(&list, "spSkinButton1"));
        QCOMPARE(list.grid()->gridModel()->rowCount(), 0);
        QCOMPARE(filled("G01", 15), 0.0);
        QVERIFY(qAbs(bulkFilled("G01")) < 1e-12);
    }
};

// Supplies main() with the application object the windows need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstFilling)
#include "tst_filling.moc"
