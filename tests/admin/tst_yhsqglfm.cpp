#include "uiscript.h"
#include "uidrive.h"
#include "testdb.h"
#include "operatorseed.h"
#include "admin/grants.h"
#include "admin/ui/grantswindow.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace OperatorSeed;

namespace {
QListWidget *list(QWidget *w, const char *name) { return w->findChild<QListWidget *>(name); }
QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }

void enter(QWidget *widget)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(widget, &e);
}

// A group chosen with the mouse.
void clickGroup(QWidget *w, const QString &name)
{
    QListWidget *l = list(w, "Look1");
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toString() == name)
            Drive::clickCell(l, i, 0);
}

QStringList shownGrants(QWidget *w)
{
    QStringList out;
    QListWidget *l = list(w, "Look2");
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->data(Qt::UserRole).toString() + "|" + l->item(i)->text();
    out.sort();
    return out;
}
}

class TstYhsqglfm : public QObject {
    Q_OBJECT
private slots:
    void init() { startScriptedUi(); }
    void cleanup() { endScriptedUi(); }

    void grantsFromEitherListAndShowsThem()
    {
        TestDb db{QString()};
        seed();
        TFormmain w;
        QVERIFY(Drive::showActive(&w));
        w.menuItem("s_czysqgl")->setEnabled(true);
        QVERIFY(Drive::menu(&w, {"操作员管理", "操作员授权管理"}));
        auto *f = qobject_cast<Tyhsqglfm *>(w.currentChild());
        QVERIFY(f);
        QCOMPARE(WindowRegistry::instance("Tyhsqglfm"), f);
        for (const char *b : {"SB1", "sb2", "SB3", "SB4"})
            QVERIFY(!button(f, b)->isEnabled());
        auto *combo = f->findChild<QComboBox *>("ComboBox1");
        QCOMPARE(combo->count(), 2);
        QVERIFY(combo->currentText().isEmpty());

        QVERIFY(Drive::choose(combo, "wang"));
        QCOMPARE(f->findChild<QLineEdit *>("Edit1")->text(), QString("王工"));
        QCOMPARE(shownGrants(f), (QStringList{"N18|N18", "m_jcsjgl|m_jcsjgl"}));

        // one sub-function: its group comes along
        clickGroup(f, "m_czygl");
        QListWidget *look3 = list(f, "look3");
        QCOMPARE(look3->count(), Grants::functions("m_czygl").size());
        Drive::clickCell(look3, 0, 0);
        QVERIFY(button(f, "SB1")->isEnabled() && button(f, "sb2")->isEnabled());
        QVERIFY(!button(f, "SB3")->isEnabled() && !button(f, "SB4")->isEnabled());
        QCOMPARE(f->findChild<QLabel *>("Label3")->styleSheet(), QString("color: red"));
        QVERIFY(Drive::press(button(f, "SB1")));
        const Grants::Item first = Grants::functions("m_czygl").first();
        QVERIFY(grantsOf("wang").contains("m_czygl|操作员管理"));
        QVERIFY(grantsOf("wang").contains(first.name + "|" + first.caption));
        QCOMPARE(grantsOf("wang").size(), 4);
        QCOMPARE(shownGrants(f), grantsOf("wang"));

        // the whole group by a double-click
        Drive::doubleClickCell(list(f, "Look1"), list(f, "Look1")->currentRow(), 0);
        QCOMPARE(grantsOf("wang").size(), 3 + Grants::functions("m_czygl").size());
        QVERIFY(Msg::log().isEmpty());

        // revoking from the grant list
        QListWidget *look2 = list(f, "Look2");
        Drive::clickCell(look2, 0, 0);
        QVERIFY(!button(f, "SB1")->isEnabled() && button(f, "SB3")->isEnabled());
        const QString revoked = look2->currentItem()->data(Qt::UserRole).toString();
        QVERIFY(Drive::press(button(f, "SB3")));
        QVERIFY(!shownGrants(f).join(',').contains(revoked + "|"));
        QCOMPARE(shownGrants(f), grantsOf("wang"));
        QVERIFY(Drive::press(button(f, "SB4")));
        QCOMPARE(Msg::lastText(), QString("用户权限删除成功！"));
        QVERIFY(grantsOf("wang").isEmpty());
        QVERIFY(look2->count() == 0);
        QCOMPARE(grantsOf("admin").size(), 2);   // other operators untouched
    }

    void refusals()
    {
        TestDb db{QString()};
        seed();
        Tyhsqglfm f;
        // no operator chosen
        enter(list(&f, "Look1"));
        QVERIFY(!button(&f, "SB1")->isEnabled());
        f.grantAll();
        QCOMPARE(Msg::lastText(), QString("代号不能为空！"));
        f.revokeAll();
        QCOMPARE(Msg::lastText(), QString("代号不能为空！"));
        emit list(&f, "Look1")->itemDoubleClicked(list(&f, "Look1")->currentItem());
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), QString("没有选择权限等级，操作无效!"));
        QCOMPARE(Msg::log().last().caption, QString("提示"));
        // the administrator's grants can be extended, not revoked
        f.findChild<QComboBox *>("ComboBox1")->setCurrentText("admin");
        enter(list(&f, "Look2"));
        list(&f, "Look2")->setCurrentRow(0);
        button(&f, "SB3")->click();
        QCOMPARE(Msg::lastText(), QString("超级用户不能修改!"));
        QCOMPARE(Msg::log().last().caption, QString("提示"));
        button(&f, "SB4")->click();
        QCOMPARE(Msg::lastText(), QString("超级用户不能修改!"));
        QCOMPARE(grantsOf("admin").size(), 2);
        enter(list(&f, "Look1"));
        button(&f, "sb2")->click();
        QCOMPARE(grantsOf("admin").size(), Grants::groups().size() + [] {
            int n = 0;
            for (const Grants::Item &g : Grants::groups())
                n += Grants::functions(g.name).size();
            return n;
        }());
    }
};

QTEST_MAIN(TstYhsqglfm)
#include "tst_yhsqglfm.moc"
