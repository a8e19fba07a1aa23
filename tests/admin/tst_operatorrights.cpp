#include "uidrive.h"
#include "windowfixture.h"
#include "admin/login.h"
#include "admin/session.h"
#include "admin/ui/menurights.h"
#include "admin/ui/userfm.h"
#include "admin/ui/grantswindow.h"
#include "app/global.h"
#include "data/menutable.h"
#include "app/ui/formmain.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The administrator creates an operator and grants him two items in the windows; that
// operator's login enables exactly those items.
class TstOperatorRights : public QObject {
    Q_OBJECT
    WindowFixture m_fx;
private slots:
    void init()
    {
        m_fx.start();
        Session::reset();   // nobody logged in yet
    }
    void cleanup() { m_fx.stop(); }

    void newOperatorLogsInWithExactlyHisGrants()
    {
        TGlobal &settings = m_fx.settings();
        auto login = [&](const QString &code, const QString &password) {
            LoginCheck check(settings, [](const QString &) { return true; });   // already connected
            return check.attempt("(local)", code, password);
        };

        TFormmain main;
        QVERIFY(Drive::showActive(&main));
        // This test logs in by itself: the window's own login, due a second after it is shown,
        // must not open in the middle of the dialogs below (it did on a loaded machine).
        auto *startLogin = main.findChild<QTimer *>("Timer1");
        QVERIFY(startLogin);
        QTRY_VERIFY(startLogin->isActive());
        startLogin->stop();
        LoginCheck::Result admin = login("admin", "1234");
        QCOMPARE(admin.outcome, LoginCheck::Outcome::LoggedIn);
        ApplyMenuRights(&main, admin.grants);

        // the operator window: a new operator
        QVERIFY(main.menuItem("s_xzczy")->isEnabled());
        QVERIFY(Drive::menu(&main, {"操作员管理", "编辑操作员"}));
        auto *users = qobject_cast<Tuserfm *>(main.currentChild());
        QVERIFY(users);
        for (QPushButton *b : users->findChildren<QPushButton *>())
            if (b->text() == "新增")
                QVERIFY(Drive::click(b));
        QVERIFY(Drive::fill(users->findChild<QLineEdit *>("DBEdit1"), "li"));
        QVERIFY(Drive::fill(users->findChild<QLineEdit *>("DBEdit2"), "李四"));
        QVERIFY(Drive::fill(users->findChild<QLineEdit *>("DBEdit3"), "05"));
        m_fx.dialogs = [](QDialog *d) {
            return Drive::runModal(d, [](QDialog *d) {
                QVERIFY(Drive::fill(d->findChild<QLineEdit *>("Edit1"), "2468"));
                QVERIFY(Drive::click(d, "BitBtn1"));
            });
        };
        Drive::key(Qt::Key_Return);   // in the id field: saves
        m_fx.dialogs = nullptr;
        QVERIFY2(Msg::log().isEmpty(), qPrintable(Msg::lastText()));

        // the rights window: 气体名称管理 and 员工管理 of the master-data group
        QVERIFY(main.menuItem("s_czysqgl")->isEnabled());
        QVERIFY(Drive::menu(&main, {"操作员管理", "操作员授权管理"}));
        auto *rights = qobject_cast<Tyhsqglfm *>(main.currentChild());
        QVERIFY(rights);
        QVERIFY(Drive::choose(rights->findChild<QComboBox *>("ComboBox1"), "li"));
        auto *look1 = rights->findChild<QListWidget *>("Look1");
        auto *look3 = rights->findChild<QListWidget *>("look3");
        for (int i = 0; i < look1->count(); ++i)
            if (look1->item(i)->data(Qt::UserRole).toString() == "m_jcsjgl")
                Drive::clickCell(look1, i, 0);
        for (const QString &item : {"N18", "N5"}) {
            for (int i = 0; i < look3->count(); ++i)
                if (look3->item(i)->data(Qt::UserRole).toString() == item)
                    Drive::clickCell(look3, i, 0);
            QVERIFY(Drive::click(rights, "SB1"));
        }
        QVERIFY2(Msg::log().isEmpty(), qPrintable(Msg::lastText()));

        // the next login
        LoginCheck::Result li = login("li", "2468");
        QCOMPARE(li.outcome, LoginCheck::Outcome::LoggedIn);
        QCOMPARE(Session::CurrentOperatorId, QString("05"));
        TFormmain next;
        ApplyMenuRights(&next, li.grants);
        QStringList enabled;
        for (const MenuItemDef &i : MenuTable::items())
            if (!i.name.isEmpty() && next.menuItem(i.name)->isEnabled())
                enabled << i.name;
        enabled.sort();
        QCOMPARE(enabled, (QStringList{"N18", "N4", "N5", "N9", "n22"}));
        QCOMPARE(login("li", "1234").outcome, LoginCheck::Outcome::WrongPassword);
        Session::reset();
    }
};

QTEST_MAIN(TstOperatorRights)
#include "tst_operatorrights.moc"
