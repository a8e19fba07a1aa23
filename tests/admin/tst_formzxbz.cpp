#include "uiscript.h"
#include "uidrive.h"
#include "testdb.h"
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
private slots:
    void init() { startScriptedUi(); }
    void cleanup() { endScriptedUi(); }

    void showsContactsAndSiteLabelDoesNothing()
    {
        TestDb db;   // the main window on screen opens its local database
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
        bool opened = false;
        Desktop::setHook([&](const QString &) { opened = true; return true; });
        QLabel *site = f->findChild<QLabel *>("Label7");
        QTest::mouseClick(site, Qt::LeftButton);
        Desktop::setHook(nullptr);
        QVERIFY(!opened);
        QVERIFY(Msg::log().isEmpty());
        f->findChild<QPushButton *>("BitBtn1")->click();   // 返回
        QCOMPARE(WindowRegistry::instance("TFormzxbz"), nullptr);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    }

    void upgradeShowsItsStepsAndChangesNothing()
    {
        TFormzxbz f;
        f.show();
        auto *bar = f.findChild<QProgressBar *>("pg1");
        QVERIFY(!bar->isVisible());
        QList<int> steps;
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) { steps << v; });
        QElapsedTimer t;
        t.start();
        f.findChild<QPushButton *>("BitBtn2")->click();
        QVERIFY(t.elapsed() >= 4000);
        QCOMPARE(steps, (QList<int>{0, 30, 60, 100}));
        QVERIFY(!bar->isVisible());
        QCOMPARE(Msg::lastText(), QString("已升级完成！"));
    }
};

QTEST_MAIN(TstFormzxbz)
#include "tst_formzxbz.moc"
