/*
 * Tests the window that gives menu rights to operators and takes them away. An operator is chosen
 * in ComboBox1, then a click in Look1 or look3 prepares granting with SB1 and sb2, while a click
 * in Look2 prepares revoking with SB3 and SB4. After such steps the tests compare the list on
 * screen, the stored grants, or both. The order matters, as the buttons stay disabled until an
 * operator and a list entry are chosen.
 */
#include "uidrive.h"
#include "windowfixture.h"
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
// Object names are matched with their case, so "look3" and "sb2" must be spelt exactly so beside
// "Look1" and "SB1".
QListWidget *list(QWidget *w, const char *name) { return w->findChild<QListWidget *>(name); }
QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }

// A group chosen with the mouse.
void clickGroup(QWidget *w, const QString &name)
{
    // Entries are found by the name kept in Qt::UserRole, not by the caption shown. If the name is
    // absent nothing is clicked and the earlier selection stays.
    QListWidget *l = list(w, "Look1");
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toString() == name)
            Drive::clickCell(l, i, 0);
}

// Builds "name|caption" strings in the same form as grantsOf(), so that the screen and the table
// can be compared directly.
QStringList shownGrants(QWidget *w)
{
    QStringList out;
    QListWidget *l = list(w, "Look2");
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->data(Qt::UserRole).toString() + "|" + l->item(i)->text();
    // Sorting makes the comparison independent of the list's own order. Capitals sort before small
    // letters, so "N18|N18" comes ahead of "m_jcsjgl|m_jcsjgl".
    out.sort();
    return out;
}
}

class TstYhsqglfm : public QObject {
    Q_OBJECT
    WindowFixture m_fx;   // a database without the administrator's row: seed() stores the operators
private slots:
    void init() { m_fx.start({}, QString()); }
    void cleanup() { m_fx.stop(); }

    void grantsFromEitherListAndShowsThem()
    {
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
        // The two operators are offered, but none is chosen in advance.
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
        QVERIFY(Drive::click(f, "SB1"));
        const Grants::Item first = Grants::functions("m_czygl").first();
        QVERIFY(grantsOf("wang").contains("m_czygl|操作员管理"));
        QVERIFY(grantsOf("wang").contains(first.name + "|" + first.caption));
        // The two seeded grants, the chosen function and its group make 4.
        QCOMPARE(grantsOf("wang").size(), 4);
        QCOMPARE(shownGrants(f), grantsOf("wang"));

        // the whole group by a double-click
        Drive::doubleClickCell(list(f, "Look1"), list(f, "Look1")->currentRow(), 0);
        // The two seeded grants and the group make 3, plus every function of the group. The
        // function granted before is counted once, so granting the whole group must not duplicate
        // it.
        QCOMPARE(grantsOf("wang").size(), 3 + Grants::functions("m_czygl").size());
        QVERIFY(Msg::log().isEmpty());

        // revoking from the grant list
        QListWidget *look2 = list(f, "Look2");
        Drive::clickCell(look2, 0, 0);
        // The list clicked last decides the direction: an entry of Look2 enables revoking and
        // switches granting off.
        QVERIFY(!button(f, "SB1")->isEnabled() && button(f, "SB3")->isEnabled());
        // Read before the click, because revoking removes the entry from the list.
        const QString revoked = look2->currentItem()->data(Qt::UserRole).toString();
        QVERIFY(Drive::click(f, "SB3"));
        // The added "|" closes the name, so a revoked "N1" would not be found inside "N18|N18".
        QVERIFY(!shownGrants(f).join(',').contains(revoked + "|"));
        QCOMPARE(shownGrants(f), grantsOf("wang"));
        QVERIFY(Drive::click(f, "SB4"));
        QCOMPARE(Msg::lastText(), QString("用户权限删除成功！"));
        QVERIFY(grantsOf("wang").isEmpty());
        QVERIFY(look2->count() == 0);
        QCOMPARE(grantsOf("admin").size(), 2);   // other operators untouched
    }

    void refusals()
    {
        seed();
        Tyhsqglfm f;
        QVERIFY(Drive::showActive(&f));
        // no operator chosen: the list clicked into, its buttons stay out of reach
        Drive::clickCell(list(&f, "Look1"), 0, 0);
        QVERIFY(!button(&f, "SB1")->isEnabled());
        // Drive::click() reports false for a button that cannot be clicked, and the empty log
        // below shows that nothing ran behind it.
        QVERIFY(!Drive::click(&f, "sb2"));
        QVERIFY(!Drive::click(&f, "SB4"));
        QVERIFY(Msg::log().isEmpty());
        // what stands behind those disabled buttons (no person reaches it): run from code
        f.grantAll();
        QCOMPARE(Msg::lastText(), QString("代号不能为空！"));
        f.revokeAll();
        QCOMPARE(Msg::lastText(), QString("代号不能为空！"));
        Drive::doubleClickCell(list(&f, "Look1"), list(&f, "Look1")->currentRow(), 0);
        QCOMPARE(Msg::log().last().kind, Msg::Kind::Error);
        QCOMPARE(Msg::lastText(), QString("没有选择权限等级，操作无效!"));
        QCOMPARE(Msg::log().last().caption, QString("提示"));
        // the administrator's grants can be extended, not revoked
        QVERIFY(Drive::choose(f.findChild<QComboBox *>("ComboBox1"), "admin"));
        // An entry must be selected first, otherwise SB3 is disabled and the refusal is not
        // reached.
        Drive::clickCell(list(&f, "Look2"), 0, 0);
        QVERIFY(Drive::click(&f, "SB3"));
        QCOMPARE(Msg::lastText(), QString("超级用户不能修改!"));
        QCOMPARE(Msg::log().last().caption, QString("提示"));
        QVERIFY(Drive::click(&f, "SB4"));
        QCOMPARE(Msg::lastText(), QString("超级用户不能修改!"));
        QCOMPARE(grantsOf("admin").size(), 2);
        Drive::clickCell(list(&f, "Look1"), 0, 0);
        QVERIFY(Drive::click(&f, "sb2"));
        // One grant for each group plus one for each function: two groups with 3 and 4 functions
        // would give 2 + 7 = 9. The administrator's two earlier grants have to be part of that
        // total, not added to it.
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
