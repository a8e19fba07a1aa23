/*
 * Drives the support window with simulated clicks and checks what the user would see. One test
 * opens it from the main window's menu and closes it again; the other shows it on its own and runs
 * its upgrade button. The window fixture is started before and stopped after each test, and the
 * message log tells whether a message was shown.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "admin/supportcontacts.h"
#include "admin/ui/supportwindow.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "platform/desktop.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TstFormzxbz : public QObject {
    Q_OBJECT
    WindowFixture m_fx;   // the main window on screen opens its local database
private slots:
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void showsContactsAndSiteLabelDoesNothing()
    {
        TFormmain w;
        QVERIFY(w.menuItem("N4")->isEnabled());
        QVERIFY(Drive::menu(&w, {"在线帮助", "在线帮助"}));
        auto *f = qobject_cast<TFormzxbz *>(w.currentChild());
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("在线技术支持"));
        QStringList texts;
        for (QLabel *l : f->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(TFormmain::AppTitle));
        QVERIFY(texts.contains(SupportContacts::email()));
        QVERIFY(texts.contains(SupportContacts::telephone()));
        QVERIFY(texts.contains("开发商网站"));
        QLabel *site = f->findChild<QLabel *>("Label7");
        Drive::clickWhereItStands(site);
        QVERIFY(m_fx.opened.isEmpty());
        QVERIFY(Msg::log().isEmpty());
        QVERIFY(Drive::click(f, "BitBtn1"));   // 返回
        // f is not touched from here on: by the time the click returns, closing must have removed
        // the window from the registry and from the MDI area.
        QCOMPARE(WindowRegistry::instance("TFormzxbz"), nullptr);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    }

    void upgradeShowsItsStepsAndChangesNothing()
    {
        TFormzxbz f;
        QVERIFY(Drive::showActive(&f));
        auto *bar = f.findChild<QProgressBar *>("pg1");
        QVERIFY(!bar->isVisible());
        QList<int> steps;
        // QProgressBar emits this only when the value really changes, so the leading 0 expected
        // below means the bar did not already stand at 0.
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) { steps << v; });
        QElapsedTimer t;
        t.start();
        QVERIFY(Drive::click(&f, "BitBtn2"));
        // Only a lower bound, so a slow machine cannot fail it.
        QVERIFY(t.elapsed() >= 4000);
        QCOMPARE(steps, (QList<int>{0, 30, 60, 100}));
        QVERIFY(!bar->isVisible());
        QCOMPARE(Msg::lastText(), QString("已升级完成！"));
    }
};

QTEST_MAIN(TstFormzxbz)
#include "tst_formzxbz.moc"
