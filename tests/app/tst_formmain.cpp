/*
 * Tests the main window: its menu, navigation buttons, child windows, help, local database and
 * login. Much of what is checked comes from MenuTable and WindowRegistry, so a new menu entry or
 * window is covered without a change here. Tests that need a logged-in window install a login
 * procedure before showing it, wait for loginOk(), and then set the menu items they need. Others
 * work on a window that is never shown or has not logged in, where the items keep their initial
 * state.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include <QDir>
#include "app/global.h"
#include "data/menutable.h"
#include "app/ui/formmain.h"
#include "common/ui/listwindow.h"
#include "common/ui/windowregistry.h"
#include "documents/salespicks.h"
#include "documents/ui/returnwindows.h"
#include "finance/payments.h"
#include "finance/ui/fuelcardwindows.h"
#include "finance/ui/moneywindows.h"
#include "masterdata/picklists.h"
#include "masterdata/ui/picklistdialog.h"
#include "platform/desktop.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {
// The buttons of `window` a person could not reach: shown, but not wholly inside the visible
// part of the main window's work area.
QStringList unreachableButtons(TFormmain &main, QWidget *window)
{
    QStringList out;
    // The viewport is the part of the work area that child windows are drawn in, so positions are
    // compared in its coordinates.
    QWidget *area = main.mdiArea()->viewport();
    const QRect visible = area->rect();
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        // (a grid's corner button is no button a person uses)
        if (!b->isVisible() || qobject_cast<QToolButton *>(b) || qobject_cast<QAbstractItemView *>(b->parentWidget()))
            continue;
        // The first test finds buttons beyond the edge: one 80 wide at x 960 in a viewport 1000
        // wide ends at 1040 and is listed. The second finds those inside the viewport that a
        // parent widget cuts off, as their visible region is then smaller than the button.
        const QRect at(b->mapTo(area, QPoint(0, 0)), b->size());
        if (!visible.contains(at) || b->visibleRegion().boundingRect() != b->rect())
            out << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                       .arg(b->objectName(), b->text())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(at.width())
                       .arg(at.height());
    }
    return out;
}

// The main window as a screen of `size` shows it, logged in with every business item usable.
void showOnScreen(TFormmain &w, QSize size)
{
    // Must be set before the window is shown, because showing it starts the login.
    TFormmain::setLoginProcedure([](TFormmain *) { return true; });
    w.resize(size);
    QVERIFY(Drive::showActive(&w));
    // The login runs from the event loop, so its result is waited for instead of being read at
    // once.
    QTRY_VERIFY(w.loginOk());
    // The items are enabled after the login has finished, so nothing it does to them comes later.
    // Items without a name cannot be looked up and are passed over.
    for (const MenuItemDef &i : MenuTable::items())
        if (!i.name.isEmpty())
            w.menuItem(i.name)->setEnabled(true);
    // resize() cannot go below the window's minimum size. A layout that needs more than the screen
    // offers would fail here instead of making the later measurements meaningless.
    QCOMPARE(w.size(), size);
}
}

class TstFormmain : public QObject {
    Q_OBJECT
    WindowFixture m_fx;   // the main window on screen opens its local database
private slots:
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void layoutAndTitle()
    {
        TFormmain w;
        QCOMPARE(w.windowTitle(), QString("Velmora液化气体充装销售财务软件"));
        QVERIFY(w.findChild<QWidget *>("ExPanel1"));
        QCOMPARE(w.findChild<QWidget *>("ExPanel1")->width(), 146);
        StatusPanels *sb = w.findChild<StatusPanels *>("sb1");
        QVERIFY(sb);
        QCOMPARE(sb->count(), 5);
        QCOMPARE(sb->panelText(0), QString("当前操作员："));
        QCOMPARE(sb->panelText(2), QString("日期："));
        // every item by its Name, sub-items disabled but help and exit
        for (const MenuItemDef &i : MenuTable::items()) {
            if (i.name.isEmpty())
                continue;
            QAction *a = w.findChild<QAction *>(i.name);
            QVERIFY2(a, qPrintable(i.name));
            QCOMPARE(a->text(), i.caption);
            const bool always = i.name == "N9" || i.name == "N4" || i.name == "n22";
            QCOMPARE(a->isEnabled(), always);
        }
        // A menu is taken out of the menu bar through its menuAction(). The menu's own isVisible()
        // would prove nothing, as it is false for any closed menu.
        QVERIFY(!w.topMenu("m_rccl")->menuAction()->isVisible());
        QCOMPARE(w.menuItem("N9")->shortcut(), QKeySequence(Qt::Key_F1));
        // The window is not shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() tells whether the button would appear together with the window.
        for (const NavButtonDef &b : MenuTable::navButtons())
            QCOMPARE(w.navButton(b.name)->isVisibleTo(&w), !b.hidden);
    }

    // Every navigation button that checks an item answers "您没有此操作权限" exactly
    // when that item is disabled, and otherwise opens what the item opens.
    // Every window the menus open and every pick list shows its Chinese caption, never a
    // class or object name.
    void everyWindowHasItsChineseCaption()
    {
        // Matches a title made up of printable ASCII alone, and an empty one too, so both count as
        // missing a caption. A single Chinese character is enough to pass: "Excel" fails and
        // "导出Excel" does not.
        const QRegularExpression asciiOnly(QStringLiteral("^[\\x20-\\x7e]*$"));
        const auto check = [&](const QString &what, const QString &title) {
            QVERIFY2(!asciiOnly.match(title).hasMatch(), qPrintable(what + ": \"" + title + "\""));
        };
        const QStringList names = WindowRegistry::names();
        // Guards against a registry that is empty or barely filled, with which the loop below
        // would pass without testing much.
        QVERIFY(names.size() > 20);
        for (const QString &name : names) {
            // find() returns the function that creates the window, called here at once. The
            // unique_ptr destroys each window before the next is built.
            std::unique_ptr<QWidget> w(WindowRegistry::find(name)());
            check(name, w->windowTitle());
        }
        QWidget owner;
        // dcysxx() takes a function that supplies the date range, not fixed dates; today to today
        // is enough for reading a caption.
        const auto period = [] { return qMakePair(QDate::currentDate(), QDate::currentDate()); };
        for (const PickListProfile &p : {PickLists::dckh(), PickLists::dcryxx(), PickLists::dcld(), PickLists::dcypxx(),
                                         PickLists::dcpjgys(), PickLists::dcsp(), PickLists::dcgysxx(), SalesPicks::dcqtpxx(),
                                         TFormdczyxx::profile(), FuelCardPick::dckxx(), TransportPicks::dcwxc(), TransportPicks::dcjyzxx(),
                                         TransportPicks::dcysxx(period)}) {
            // The query is declared before the dialog that is built on it, so it is destroyed
            // after the dialog.
            Query q = PickLists::query(p);
            PickListDialog d(p, q, &owner);
            check(p.className, d.windowTitle());
        }
        // This list has a class of its own instead of a profile. It is declared after its owner
        // and therefore destroyed first, which keeps the owner from deleting an object on the
        // stack.
        TFormdczlxx rentals(&owner);
        check("TFormdczlxx", rentals.windowTitle());
    }

    void navigationButtonsFollowTheirItems_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        for (const NavButtonDef &b : MenuTable::navButtons()) {
            // A button that checks no item has no permission to follow, so it gets no rows.
            if (b.checks.isEmpty())
                continue;
            // Two rows for each button, one with its item disabled and one with it enabled.
            QTest::newRow(qPrintable(b.name + " off")) << b.name << false;
            QTest::newRow(qPrintable(b.name + " on")) << b.name << true;
        }
    }
    void navigationButtonsFollowTheirItems()
    {
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        TFormmain w;
        const NavButtonDef *def = nullptr;
        for (const auto &b : MenuTable::navButtons())
            if (b.name == button)
                def = &b;
        QVERIFY(def);
        TFormmain::setLoginProcedure([](TFormmain *) { return true; });
        QVERIFY(Drive::showActive(&w));
        QTRY_VERIFY(w.loginOk());
        // Set after the login, so that the state under test is the last one applied.
        w.menuItem(def->checks)->setEnabled(enabled);
        if (!w.navButton(button)->isVisible())
            w.navButton(button)->show();   // hidden as delivered: what it would take to use it
        QVERIFY(Drive::click(w.navButton(button)));
        if (enabled) {
            QVERIFY(Msg::log().isEmpty());
            QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
            // The button must open the very window named by the menu item it checks, and that
            // window must be both the registered instance and the current child.
            QCOMPARE(WindowRegistry::instance(MenuTable::item(def->checks)->opens), w.currentChild());
        } else {
            QCOMPARE(Msg::lastText(), QString("您没有此操作权限"));
            QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        }
    }

    // On a screen of 1024 x 768 every button of every list window the menus open can be
    // reached, with the navigation panel open and closed; a click on the sales list's "返回"
    // where it stands closes it.
    void listButtonsReachableAt1024x768()
    {
        TFormmain w;
        showOnScreen(w, QSize(1024, 768));
        auto *panel = w.findChild<QToolButton *>("ExPanel1Caption");
        QVERIFY(panel);
        int lists = 0;
        // The open panel comes first because it is the starting state; one click on its caption
        // then closes it for the second pass.
        for (bool navigation : {true, false}) {
            if (!navigation)
                Drive::clickWhereItStands(panel);
            // 146 is the width of the open panel, so the comparison must be true in the first pass
            // and false in the second.
            QCOMPARE(w.findChild<QWidget *>("ExPanel1")->width() == 146, navigation);
            for (const MenuItemDef &i : MenuTable::items()) {
                // Leaves out items that open no window, are hidden, or name a window that is not
                // registered.
                if (i.opens.isEmpty() || i.hidden || !WindowRegistry::find(i.opens))
                    continue;
                // Built just to learn whether the item opens a ListWindow; it is never shown and
                // goes at the end of the round.
                const std::unique_ptr<QWidget> probe(WindowRegistry::find(i.opens)());
                if (!qobject_cast<ListWindow *>(probe.get()))
                    continue;
                // Stays empty when the item's top menu is hidden. Such an item is skipped, since a
                // person cannot get to it.
                QString top;
                for (const MenuTopDef &t : MenuTable::tops())
                    if (t.name == i.top && !t.hidden)
                        top = t.caption;
                if (top.isEmpty())
                    continue;
                QVERIFY2(Drive::menu(&w, {top, i.caption}), qPrintable(i.caption));
                QWidget *list = w.currentChild();
                QVERIFY(list);
                // Lets pending layout work finish, as the positions measured next would otherwise
                // be those from before the resize.
                QApplication::processEvents();
                const QStringList out = unreachableButtons(w, list);
                QVERIFY2(out.isEmpty(), qPrintable(i.caption + (navigation ? " (导航向导打开)" : "") + ":\n" + out.join('\n')));
                ++lists;
            }
        }
        // Each list is counted once with the panel open and once with it closed, so at least six
        // different lists have to be tested to get past 10.
        QVERIFY(lists > 10);

        // The sales list: 删除, 导出Excel and 返回 where a person sees them; 返回 closes it.
        QVERIFY(Drive::menu(&w, {"气体进货充装销售管理", "气体销售登记管理"}));
        QWidget *sales = w.currentChild();
        QVERIFY(sales && sales->objectName() == "Formxsckgl");
        QApplication::processEvents();
        for (const char *name : {"btnDelete", "btnExport", "btnClose"})
            QVERIFY2(sales->findChild<QPushButton *>(name)->isVisible(), name);
        QVERIFY(unreachableButtons(w, sales).isEmpty());
        QVERIFY(Drive::click(sales, "btnClose"));
        // Waits, because the subwindow may leave the area only after further events have been
        // handled.
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(WindowRegistry::instance("TFormxsckgl"), nullptr);
    }

    // Where the screen is wide enough, the sales list keeps its filters and buttons in one row.
    void listButtonsInOneRowOnAWideScreen()
    {
        TFormmain w;
        showOnScreen(w, QSize(1600, 900));
        QVERIFY(Drive::menu(&w, {"气体进货充装销售管理", "气体销售登记管理"}));
        QWidget *sales = w.currentChild();
        QApplication::processEvents();
        // Centres are compared instead of top edges, since fields and buttons can differ in
        // height: 20 high at y 10 and 24 high at y 8 share the centre 19.
        const int y = sales->findChild<QWidget *>("Edit2")->geometry().center().y();
        for (const char *name : {"Edit3", "Edit1", "btnQuery", "btnAdd", "btnEdit", "btnDelete", "btnExport", "btnClose"})
            QCOMPARE(sales->findChild<QWidget *>(name)->geometry().center().y(), y);
        QVERIFY(unreachableButtons(w, sales).isEmpty());
    }

    void oneWindowAtATimeAndFreshOnReopen()
    {
        TFormmain w;
        w.menuItem("N18")->setEnabled(true);
        w.menuItem("N5")->setEnabled(true);
        QVERIFY(Drive::menu(&w, {"基础数据管理", "气体名称管理"}));
        // A QPointer turns null when its widget is deleted, which is how the checks below can tell
        // that the old window is gone.
        QPointer<QWidget> first = w.currentChild();
        QVERIFY(first);
        QVERIFY(Drive::menu(&w, {"基础数据管理", "员工管理"}));
        QVERIFY(!first);   // freed synchronously
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QPointer<QWidget> second = w.currentChild();
        // Choosing the item of the window already open replaces it with a new one instead of
        // bringing the old one forward.
        QVERIFY(Drive::menu(&w, {"基础数据管理", "员工管理"}));
        QVERIFY(!second);
        QVERIFY(w.currentChild());
        QCOMPARE(WindowRegistry::instance("TFormygcx"), w.currentChild());
        // closing the window clears its form variable
        w.mdiArea()->subWindowList().first()->close();
        QCOMPARE(WindowRegistry::instance("TFormygcx"), nullptr);
    }

    // A person reaches through the menu only the items it shows enabled: a disabled item, an
    // item taken out of sight and every item of the hidden rental group open nothing.
    void menuOpensOnlyWhatAPersonCanReach_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("change");   // "enable", "disable", "hide"
        QTest::addColumn<bool>("opens");
        const QStringList customers{"基础数据管理", "客户资料管理"};
        QTest::newRow("enabled") << "s_khzlgl" << customers << "enable" << true;
        QTest::newRow("disabled") << "s_khzlgl" << customers << "disable" << false;
        QTest::newRow("hidden") << "s_khzlgl" << customers << "hide" << false;
        // The item itself is enabled here, so the hidden group is the reason why nothing opens.
        QTest::newRow("hidden group") << "N51" << QStringList{"租赁管理", "气体瓶租赁管理"} << "enable" << false;
        // No change is made: this item is enabled from the start, without a login.
        QTest::newRow("support") << "N4" << QStringList{"在线帮助", "在线帮助"} << "" << true;
        QTest::newRow("support hidden") << "N4" << QStringList{"在线帮助", "在线帮助"} << "hide" << false;
    }
    void menuOpensOnlyWhatAPersonCanReach()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, path);
        QFETCH(QString, change);
        QFETCH(bool, opens);
        TFormmain w;
        QAction *a = w.menuItem(item);
        if (change == "enable")
            a->setEnabled(true);
        else if (change == "disable")
            a->setEnabled(false);
        else if (change == "hide")
            a->setVisible(false);
        // Drive::menu() reports whether the whole path could be followed, which must agree with
        // whether a window has opened.
        QCOMPARE(Drive::menu(&w, path), opens);
        QCOMPARE(w.mdiArea()->subWindowList().size(), opens ? 1 : 0);
        // An attempt that stops halfway must not leave a menu open, as it would catch the input of
        // later steps.
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(Msg::log().isEmpty());
    }

    void helpOpensTheGuideFolderForEveryone()
    {
        TFormmain w;
        QVERIFY(w.menuItem("N9")->isEnabled());
        QVERIFY(Drive::menu(&w, {"在线帮助", "软件操作帮助"}));
        // The fixture records what the program asks the desktop to open. Just the end of the path
        // is compared, because the folder before it depends on the test's own directory.
        QCOMPARE(m_fx.opened.size(), 1);
        QVERIFY(m_fx.opened.first().endsWith("/操作说明"));
    }

    // Where the desktop has no program for the guide folder, F1 tells where it is.
    void helpTellsWhereTheGuideIsWhenNothingOpensIt()
    {
        TestDb &db = m_fx.db();
        QDir(db.dir()).mkpath("操作说明");
        TFormmain w;
        QVERIFY(Drive::showActive(&w));
        // Makes the fixture answer as a desktop that cannot open the folder. The log is cleared
        // afterwards so that the message read below comes from the F1 key.
        m_fx.desktopOpens = false;
        Msg::clearLog();
        QTest::keyClick(&w, Qt::Key_F1);
        // The message shows the path with the platform's own separators, so the expected path is
        // converted before the comparison.
        QVERIFY2(Msg::lastText().contains(QDir::toNativeSeparators(QDir(db.dir()).filePath("操作说明"))),
                 qPrintable(Msg::lastText()));
    }

    void missingOrForeignLocalFileIsBddataError_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: the file is missing
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("garbage garbage garbage garbage garbage garbage");
    }
    void missingOrForeignLocalFileIsBddataError()
    {
        QFETCH(QByteArray, content);
        TestDb &db = m_fx.db();
        // The connections are closed before the file goes: Windows refuses to remove an open file,
        // and a live connection could go on using the old content.
        db.house().closeAll();
        QFile::remove(Tdbhouse::localDbPath());
        if (!content.isEmpty()) {
            QFile f(Tdbhouse::localDbPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TFormmain w;
        QVERIFY(!w.openLocalDatabase());
        QCOMPARE(Msg::lastText(), QString("bddata error"));
        // The failed attempt must leave the disk as it was: a missing file is not created, and a
        // foreign one is not removed.
        QCOMPARE(QFile::exists(Tdbhouse::localDbPath()), !content.isEmpty());
    }

    void failedLoginClosesTheWindow()
    {
        TFormmain w;
        w.show();
        TFormmain::setLoginProcedure([](TFormmain *) { return false; });
        // runLogin() is called directly, so its return value can be checked along with the hidden
        // window.
        QVERIFY(!w.runLogin());
        QVERIFY(!w.isVisible());
        // The procedure belongs to the class, not to one window. The same window can log in after
        // a refusal, and the accepting procedure is what remains set afterwards.
        TFormmain::setLoginProcedure([](TFormmain *) { return true; });
        QVERIFY(w.runLogin());
    }
};

QTEST_MAIN(TstFormmain)
#include "tst_formmain.moc"
