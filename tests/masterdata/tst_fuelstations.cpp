/*
 * Drives the fuel station add dialog and list window by typing and clicking, then compares table
 * w_jyzmcb, the logged message boxes and the widgets with the expected state. A test works on the
 * database of the fixture that init starts and inserts the stations it needs itself. Message boxes
 * are answered by the function given to Msg::setScript and modal dialogs by the fixture's dialogs
 * hook, so either must be in place before the click that brings the box or dialog up. One test
 * goes through the main window to check how the list can be reached.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/session.h"
#include "data/menutable.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "masterdata/ui/fuelstationwindows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Fuel stations: new and changed names in the add dialog, the list search, delete, and the
// hidden navigation button.
// Typed into a field and a click on a visible button, as a person does.
#define FILL(field, text) QVERIFY(Drive::fill((field), (text)))
// QVERIFY returns from the function it stands in, so as macros these end the test at the failed
// step; inside a lambda they leave just the lambda.
#define PRESS(w, name) QVERIFY(Drive::click((w), (name)))

class TstFuelStations : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so every row
    // gets a fixture started afresh.
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void newNameStaysOpenAndEmpty()
    {
        TestDb &db = m_fx.db();
        int refills = 0;
        // The callback counts the saves the dialog reports; the one save below must report once.
        TFormxzjyz d(nullptr, [&] { ++refills; });
        d.ini();
        QVERIFY(Drive::showActive(&d));
        FILL(Drive::child<QLineEdit>(&d, "Edit1"), "中石化 1号站");
        FILL(Drive::child<QLineEdit>(&d, "Edit4"), "021-1234");
        PRESS(&d, "BitBtn1");
        QCOMPARE(Msg::lastText(), QString("保存成功！"));
        QCOMPARE(Drive::child<QLineEdit>(&d, "Edit1")->text(), QString());
        QCOMPARE(Drive::child<QLineEdit>(&d, "Edit4")->text(), QString());
        // An unfinished QDialog reports Rejected (0), while one closed by accept would report 1.
        QCOMPARE(d.result(), int(QDialog::Rejected));   // still open
        QCOMPARE(refills, 1);
        // The initials are derived from the name: one pinyin letter per character, digits kept,
        // the space dropped, so "中石化 1号站" gives z-s-h-1-h-z.
        QCOMPARE(db.scalar("select pyzjh from w_jyzmcb where jyzmc = '中石化 1号站'").toString(), QString("zsh1hz"));
        QCOMPARE(db.scalar("select lxdh from w_jyzmcb").toString(), QString("021-1234"));
    }

    void emptyNameIsRefused()
    {
        TestDb &db = m_fx.db();
        TFormxzjyz d(nullptr);
        QVERIFY(Drive::showActive(&d));
        PRESS(&d, "BitBtn1");
        QCOMPARE(Msg::lastText(), QString("加油站名称不能为空！"));
        QCOMPARE(db.scalar("select count(*) from w_jyzmcb").toInt(), 0);
    }

    // A stored name is replaced only after the question; then "修改成功！" and the dialog closes.
    void storedNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void storedNameAsksBeforeReplacing()
    {
        QFETCH(bool, answer);
        TestDb &db = m_fx.db();
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('中石化一站', 'zshyz', '111')");
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('中石化二站', 'zshez', '222')");
        // Just the question gets the data row's answer; other boxes, such as the success message,
        // are acknowledged with true.
        Msg::setScript([&](const Msg::Shown &s) { return s.kind == Msg::Kind::Question ? answer : true; });
        TFormxzjyz d(nullptr);
        QVERIFY(Drive::showActive(&d));
        FILL(Drive::child<QLineEdit>(&d, "Edit1"), "中石化一站");
        FILL(Drive::child<QLineEdit>(&d, "Edit4"), "999");
        PRESS(&d, "BitBtn1");
        // The first log entry is checked because a yes adds the success message after the
        // question.
        QCOMPARE(Msg::log().first().kind, Msg::Kind::Question);
        QCOMPARE(Msg::log().first().caption, QString("询问"));
        // The count stays at 2 for both answers: a yes replaces the stored row and does not add a
        // third.
        QCOMPARE(db.scalar("select count(*) from w_jyzmcb").toInt(), 2);
        QCOMPARE(db.scalar("select lxdh from w_jyzmcb where jyzmc = '中石化一站'").toString(), QString(answer ? "999" : "111"));
        // The second station shows that a replace touches no row but the one with the typed name.
        QCOMPARE(db.scalar("select lxdh from w_jyzmcb where jyzmc = '中石化二站'").toString(), QString("222"));
        if (answer) {
            QCOMPARE(Msg::lastText(), QString("修改成功！"));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        } else {
            // After a no the question is the sole message, and the typed name stays in the field
            // for another try.
            QCOMPARE(Msg::log().size(), 1);
            QCOMPARE(Drive::child<QLineEdit>(&d, "Edit1")->text(), QString("中石化一站"));
        }
    }

    void listSearchesNameOrInitialsAnywhere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name middle") << "石化" << QStringList{"中石化一站", "中石化二站"};
        // "HE" is found inside the initials "zshez" but not in "zshyz", so the search ignores case
        // and need not match from the start.
        QTest::newRow("initials middle") << "HE" << QStringList{"中石化二站"};
        // The percent sign is searched as plain text, not as a wildcard; no stored name holds one,
        // so the list is empty.
        QTest::newRow("percent") << "%" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{"壳牌", "中石化一站", "中石化二站"};
    }
    void listSearchesNameOrInitialsAnywhere()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        TestDb &db = m_fx.db();
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('中石化一站', 'zshyz', '111')");
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('中石化二站', 'zshez', '222')");
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('壳牌', 'kp', '333')");
        TFormjyzgl w;
        QVERIFY(Drive::showActive(&w));
        FILL(Drive::child<QLineEdit>(&w, "Edit1"), typed);
        PRESS(&w, "btnQuery");
        QStringList got;
        for (int r = 0; r < w.grid()->gridModel()->rowCount(); ++r)
            got << w.grid()->gridModel()->value(r, "jyzmc").toString();
        // Both sides are sorted because the order of the list is not under test here.
        got.sort();
        names.sort();
        QCOMPARE(got, names);
        QCOMPARE(w.statusBar()->panelText(0), QString("总记录数："));
        QCOMPARE(w.statusBar()->panelText(1), QString::number(names.size()));
    }

    void deleteAsksFirst()
    {
        TestDb &db = m_fx.db();
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('A站', 'az', '1')");
        db.exec("insert into w_jyzmcb (jyzmc, pyzjh, lxdh) values ('B站', 'bz', '2')");
        TFormjyzgl w;
        QVERIFY(Drive::showActive(&w));
        // Row 1 is B站, as the A站 left at the end shows.
        Drive::clickRow(w.grid(), 1);
        Msg::setScript([](const Msg::Shown &) { return false; });
        PRESS(&w, "btnDelete");
        QCOMPARE(Msg::lastText(), QString("您确定要删除此条记录吗？"));
        QCOMPARE(db.scalar("select count(*) from w_jyzmcb").toInt(), 2);
        Msg::setScript([](const Msg::Shown &) { return true; });
        // The row is not clicked again: the selection has to survive the refused question.
        PRESS(&w, "btnDelete");
        QCOMPARE(db.scalar("select jyzmc from w_jyzmcb").toString(), QString("A站"));
        QCOMPARE(w.grid()->gridModel()->rowCount(), 1);
    }

    void addFromTheListRefreshesIt()
    {
        TFormjyzgl w;
        QVERIFY(Drive::showActive(&w));
        // The hook runs the steps inside the add dialog that btnAdd opens. The test does not
        // search again afterwards, so the new row can appear in the grid just by the list's own
        // refresh.
        m_fx.dialogs = [](QDialog *d) {
            return Drive::runModal(d, [](QDialog *d) {
                FILL(Drive::child<QLineEdit>(d, "Edit1"), "新站");
                PRESS(d, "BitBtn1");
            });
        };
        PRESS(&w, "btnAdd");
        QCOMPARE(w.grid()->gridModel()->rowCount(), 1);
    }

    void onlyTheHiddenNavigationButtonOpensIt()
    {
        TFormmain::setLoginProcedure([](TFormmain *) { return true; });   // logged in already
        TFormmain m;
        // isVisibleTo asks whether the button would show once the window does; plain isVisible
        // would be false for any child here, as the window is not shown yet.
        QVERIFY(!m.navButton("spSkinButton9")->isVisibleTo(&m));
        // The loop covers the whole menu table, so an entry added later that opens this window
        // makes the test fail.
        for (const MenuItemDef &i : MenuTable::items())
            QVERIFY(i.opens != "TFormjyzgl");
        // What it would take to use it: the button shown, then clicked.
        QVERIFY(Drive::showActive(&m));
        m.navButton("spSkinButton9")->show();
        QVERIFY(Drive::click(m.navButton("spSkinButton9")));
        QVERIFY(qobject_cast<TFormjyzgl *>(m.currentChild()));
        // The window must be registered under its class name, and as the same instance the main
        // window shows.
        QCOMPARE(WindowRegistry::instance("TFormjyzgl"), m.currentChild());
    }
};

QTEST_MAIN(TstFuelStations)
#include "tst_fuelstations.moc"
