/*
 * Drives the operator window and its password and rename dialogs with simulated clicks and keys,
 * then compares the database rows and the logged messages with what is expected. A test first
 * calls seed(), then builds the window, picks a row, and puts an answer into m_fx.dialogs before
 * the click that opens a dialog. That order is needed because a dialog runs modally inside the
 * click: an answer installed afterwards would come too late. The fixture's database, the message
 * log and Session::SelectedOperatorCode are the state that the window and the checks share.
 */
#include "uidrive.h"
#include "windowfixture.h"
#include "operatorseed.h"
#include "data/passwordhash.h"
#include "admin/session.h"
#include "admin/ui/passworddialogs.h"
#include "admin/ui/userfm.h"
#include "app/ui/formmain.h"
#include "common/ui/windowregistry.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace OperatorSeed;

// Answers the next modal dialogs: each step fills the dialog's fields and presses a button.
struct DialogStep {
    QStringList texts;     // Edit1, Edit2, Edit3 (password dialogs) or Edit2 (rename)
    QString button;        // objectName of the button pressed, or "reject"
};
// addColumn() and QFETCH need QList<DialogStep> as a meta type, which Qt derives from the element
// type declared here. The macro has to stand at global scope, so it cannot move into the unnamed
// namespace below together with the struct.
Q_DECLARE_METATYPE(DialogStep)

namespace {

// Each dialog runs modally as in the program: the person types into its fields and clicks
// the button (or presses Escape, which keeps the typed dialog open, and then leaves it through
// its pop-up menu's "退出").
void script(WindowFixture &fx, QList<DialogStep> steps)
{
    // The handler owns its own copy of the steps and, being mutable, uses one up for each dialog
    // that opens. It stays installed until the next assignment to fx.dialogs, so a second script()
    // call replaces what is left of the first.
    fx.dialogs = [steps](QDialog *d) mutable {
        // A dialog beyond the end of the script is rejected without being run, so it does not sit
        // waiting for input that no step provides.
        if (steps.isEmpty())
            return int(QDialog::Rejected);
        const DialogStep s = steps.takeFirst();
        return Drive::runModal(d, [s](QDialog *d) {
            // The rename dialog takes its text in Edit2, so a step for it carries one text. For
            // the other dialogs the position decides: {"111", "42", "42"} puts 111 into Edit1 and
            // 42 into Edit2 and Edit3.
            const bool rename = qobject_cast<TFormxgxm *>(d) != nullptr;
            for (int i = 0; i < s.texts.size(); ++i)
                QVERIFY(Drive::fill(d->findChild<QLineEdit *>(QString("Edit%1").arg(rename ? 2 : i + 1)), s.texts[i]));
            if (s.button == "reject") {
                Drive::key(Qt::Key_Escape);
                QVERIFY(d->isVisible());
                QVERIFY(Drive::contextMenuItem(d, QPoint(5, 5), "退出"));
            } else
                QVERIFY(Drive::click(d, qPrintable(s.button)));
        });
    };
}

// Null when no line edit has that object name; the callers dereference the result at once, so a
// renamed field crashes the test instead of failing a check.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
// The visible button with that caption (nullptr: none).
QPushButton *captioned(QWidget *w, const QString &caption)
{
    // isVisible() is false for the children of a window that is not on screen, so the window must
    // be shown before a button is looked up by caption.
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == caption && b->isVisible())
            return b;
    return nullptr;
}
// A failing QVERIFY returns from this helper only: the test is marked as failed, but its next line
// still runs.
void fill(QWidget *w, const char *name, const QString &text) { QVERIFY(Drive::fill(edit(w, name), text)); }
// The window shown and the operator's line clicked.
void selectCode(Tuserfm *f, const QString &code)
{
    // Showing only when needed lets a test call this again for another row of the same window.
    if (!f->isVisible())
        QVERIFY(Drive::showActive(f));
    // locate() makes the operator's row current, and the click then lands on that row as a
    // person's would. refusalsOfTheWindow() checks the effect: the clicked code is found in
    // Session::SelectedOperatorCode.
    auto *g = f->findChild<DBGrid *>("DBGrid1");
    QVERIFY(g->locate("dm", code));
    Drive::clickRow(g, g->currentRow());
}
}

// QTest runs the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for the test of the same name. init() and cleanup() run around each row,
// not just around each test.
class TstUserfm : public QObject {
    Q_OBJECT
    WindowFixture m_fx;   // a database without the administrator's row: seed() stores the operators
private slots:
    void init() { m_fx.start({}, QString()); }
    void cleanup() { m_fx.stop(); }

    void opensInBrowseStateOnTheFirstOperator()
    {
        seed();
        TFormmain w;
        QVERIFY(Drive::showActive(&w));
        // The item is disabled until it is granted, and Drive::menu() does not get through a
        // disabled item.
        w.menuItem("s_xzczy")->setEnabled(true);
        QVERIFY(Drive::menu(&w, {"操作员管理", "编辑操作员"}));
        auto *f = qobject_cast<Tuserfm *>(w.currentChild());
        QVERIFY(f);
        QCOMPARE(WindowRegistry::instance("Tuserfm"), f);
        QCOMPARE(f->windowTitle(), QString("用户管理"));
        QVERIFY(!f->editing());
        QCOMPARE(edit(f, "DBEdit1")->text(), QString("admin"));
        QVERIFY(edit(f, "DBEdit1")->isReadOnly());
        QVERIFY(edit(f, "DBEdit2")->isReadOnly());
        QCOMPARE(edit(f, "DBEdit3")->maxLength(), 2);
        QCOMPARE(f->findChild<DBGrid *>("DBGrid1")->model()->rowCount(), 2);
        // The click closes the window and clears its registry entry, so f must not be used after
        // this line.
        QVERIFY(Drive::click(captioned(f, "返回")));
        QCOMPARE(WindowRegistry::instance("Tuserfm"), nullptr);
    }

    void addingAsksForAValidPassword_data()
    {
        QTest::addColumn<QList<DialogStep>>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stored");
        QTest::newRow("password given") << QList<DialogStep>{{{"765"}, "BitBtn1"}} << QStringList{} << true;
        QTest::newRow("cancelled") << QList<DialogStep>{{{"765"}, "BitBtn2"}} << QStringList{} << false;
        // Both steps answer one dialog: the empty text is refused with a message and leaves it
        // open, then 765 is accepted. The row therefore expects a message and a stored operator
        // together.
        QTest::newRow("empty, then given") << QList<DialogStep>{{{""}, "BitBtn1"}, {{"765"}, "BitBtn1"}}
                                           << QStringList{"密码为数字,且最长不超过7位！"} << true;
    }
    void addingAsksForAValidPassword()
    {
        QFETCH(QList<DialogStep>, steps);
        QFETCH(QStringList, messages);
        QFETCH(bool, stored);
        seed();
        Tuserfm f;
        QVERIFY(Drive::showActive(&f));
        QVERIFY(Drive::click(captioned(&f, "新增")));
        QVERIFY(f.editing());
        QVERIFY(edit(&f, "DBEdit1")->text().isEmpty());
        fill(&f, "DBEdit1", "li");
        fill(&f, "DBEdit2", "李四");
        fill(&f, "DBEdit3", "07");
        // An empty password leaves the dialog open: the step after it answers the same dialog.
        m_fx.dialogs = [steps](QDialog *d) mutable {
            // The inner lambda takes the steps by reference so that they are used up in the
            // handler's own copy. The loop ends when a button has closed the dialog or no step is
            // left.
            return Drive::runModal(d, [&steps](QDialog *d) {
                while (!steps.isEmpty() && d->isVisible()) {
                    const DialogStep s = steps.takeFirst();
                    QVERIFY(Drive::fill(d->findChild<QLineEdit *>("Edit1"), s.texts.first()));
                    QVERIFY(Drive::click(d, qPrintable(s.button)));
                }
            });
        };
        // The field filled last keeps the focus, so DBEdit3 has to be the last of the three fills:
        // the Return key goes to whatever is focused.
        QCOMPARE(Drive::focused(), static_cast<QWidget *>(edit(&f, "DBEdit3")));
        Drive::key(Qt::Key_Return);   // Enter in the id field saves
        // Comparing the complete list, not just the last message, also fails on a message too
        // many.
        QStringList shown;
        for (const Msg::Shown &s : Msg::log())
            shown << s.text;
        QCOMPARE(shown, messages);
        QCOMPARE(operators().contains("li|李四|07"), stored);
        // A cancelled password dialog stores nothing and leaves the window in its editing state,
        // with the new record still open.
        QCOMPARE(f.editing(), !stored);
        if (stored) {
            // The stored value is not the typed text, so it is checked through verify() instead of
            // a string comparison.
            QVERIFY(PasswordHash::verify("765", storedPassword("li"), nullptr));
            QCOMPARE(f.findChild<DBGrid *>("DBGrid1")->currentValue("dm").toString(), QString("li"));
        }
    }

    void refusalsOfTheWindow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("operatorsAfter");
        QTest::newRow("edit admin") << "admin" << "修改" << "超级用户不能修改！" << SeedOperators;
        QTest::newRow("delete admin") << "admin" << "删除" << "超级用户，不能删除!" << SeedOperators;
        // An empty message stands for "no refusal": the confirming question is then the sole entry
        // in the log.
        QTest::newRow("delete wang") << "wang" << "删除" << "" << QStringList{"admin|管理员|01"};
    }
    void refusalsOfTheWindow()
    {
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QStringList, operatorsAfter);
        seed();
        Tuserfm f;
        selectCode(&f, row);
        // The window keeps the selected code in capitals: clicking "wang" gives "WANG".
        QCOMPARE(Session::SelectedOperatorCode, row.toUpper());
        QVERIFY(Drive::click(captioned(&f, button)));
        // The question comes before the check for the administrator, so deleting admin logs two
        // messages: the question first and the refusal last.
        if (button == "删除") {
            QCOMPARE(Msg::log().first().text, QString("您确定要删除该记录吗？!"));
            QCOMPARE(Msg::log().first().caption, QString("提示"));
        }
        if (message.isEmpty())
            QCOMPARE(Msg::log().size(), 1);   // the question only
        else
            QCOMPARE(Msg::lastText(), message);
        QCOMPARE(operators(), operatorsAfter);
        QVERIFY(!f.editing());
        // Deleting an operator has to take his grants along.
        if (row == "wang" && button == "删除")
            QVERIFY(grantsOf("wang").isEmpty());
    }

    // The administrator's row clicked in the grid: "修改" is refused, and "保存" then
    // writes nothing and asks for no password; his stored password stays.
    void adminRowIsNeverSaved()
    {
        TestDb &db = m_fx.db();
        seed();
        const QString before = db.scalar("select pd from userk where dm = 'admin'").toString();
        Tuserfm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto *g = f.findChild<DBGrid *>("DBGrid1");
        // The row is searched in the model instead of with locate(), so the mouse click below is
        // what selects it.
        int adminRow = -1;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, 0).data().toString() == "admin")
                adminRow = r;
        QVERIFY(adminRow >= 0);
        const QRect cell = g->visualRect(g->model()->index(adminRow, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(Session::SelectedOperatorCode, QString("ADMIN"));
        // Unlike captioned(), this also finds a hidden button, because "保存" is wanted here
        // whatever state the refused edit has left it in.
        auto button = [&](const QString &caption) -> QPushButton * {
            for (QPushButton *b : f.findChildren<QPushButton *>())
                if (b->text() == caption)
                    return b;
            return nullptr;
        };
        QVERIFY(Drive::click(button("修改")));
        QCOMPARE(Msg::lastText(), QString("超级用户不能修改！"));
        int dialogs = 0;
        // If a password dialog did open, it would be answered with 999, so a wrongful save would
        // show twice: in the counter and in the changed password.
        m_fx.dialogs = [&](QDialog *d) {
            ++dialogs;
            return Drive::runModal(d, [](QDialog *d) {
                QVERIFY(Drive::fill(d->findChild<QLineEdit *>("Edit1"), "999"));
                QVERIFY(Drive::click(d, "BitBtn1"));
            });
        };
        Drive::clickWhereItStands(button("保存"));   // enabled or not: nothing may be saved
        QCOMPARE(dialogs, 0);
        QCOMPARE(db.scalar("select pd from userk where dm = 'admin'").toString(), before);
        QCOMPARE(operators(), SeedOperators);
        QVERIFY(!f.editing());
    }

    void editingWangChangesHisRow()
    {
        seed();
        Tuserfm f;
        selectCode(&f, "wang");
        QVERIFY(Drive::click(captioned(&f, "修改")));
        QVERIFY(f.editing());
        QVERIFY(!edit(&f, "DBEdit1")->isReadOnly());
        // Typing the reserved code, here in capitals, makes the field read-only. The test lifts
        // that by hand to go on with a permitted code.
        fill(&f, "DBEdit1", "ADMIN");   // the administrator's code cannot be typed in
        QVERIFY(edit(&f, "DBEdit1")->isReadOnly());
        edit(&f, "DBEdit1")->setReadOnly(false);
        fill(&f, "DBEdit1", "wang2");
        fill(&f, "DBEdit2", "王二");
        // Saving an edited row asks for a password as adding does, so the answer must be ready
        // before "保存" is clicked.
        script(m_fx, {{{"5"}, "BitBtn1"}});
        QVERIFY(Drive::click(captioned(&f, "保存")));
        QCOMPARE(Msg::log().size(), 0);
        QCOMPARE(operators(), (QStringList{"admin|管理员|01", "wang2|王二|02"}));
        // The two grants seeded for wang are found under his new code: changing the code carries
        // them along.
        QCOMPARE(grantsOf("wang2").size(), 2);
        QVERIFY(!f.editing());
    }

    void cancelDiscardsTheTyping()
    {
        seed();
        Tuserfm f;
        selectCode(&f, "wang");
        QVERIFY(Drive::click(captioned(&f, "修改")));
        fill(&f, "DBEdit2", "xx");
        QVERIFY(Drive::click(captioned(&f, "取消")));
        QVERIFY(!f.editing());
        // The field shows the stored name again, so the typed "xx" is gone from the window as well
        // as absent from the table.
        QCOMPARE(edit(&f, "DBEdit2")->text(), QString("王工"));
        QCOMPARE(operators(), SeedOperators);
    }

    void changingThePassword_data()
    {
        QTest::addColumn<QStringList>("typed");   // old, new, confirmation
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("changed");
        // The seeded password of wang is 111. Each row after this one spoils a single field, so
        // its message belongs to that field's check.
        QTest::newRow("right") << QStringList{"111", "42", "42"} << QStringList{"密码成功更改！"} << true;
        QTest::newRow("wrong old") << QStringList{"11", "42", "42"} << QStringList{"原密码输入不对！"} << false;
        QTest::newRow("no old") << QStringList{"", "42", "42"} << QStringList{"请重输新密码！"} << false;
        QTest::newRow("no new") << QStringList{"111", "", "42"} << QStringList{"请输入新确认密码！"} << false;
        QTest::newRow("no confirmation") << QStringList{"111", "42", ""} << QStringList{"请重输确认密码！"} << false;
        QTest::newRow("different") << QStringList{"111", "42", "43"} << QStringList{"新密码与确认密码不相符,请重输！"} << false;
    }
    void changingThePassword()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(bool, changed);
        seed();
        Tuserfm f;
        selectCode(&f, "wang");
        const QString before = storedPassword("wang");
        script(m_fx, {{typed, "BitBtn1"}});
        QVERIFY(Drive::contextMenuItem(&f, QPoint(5, 5), "密码修改"));   // the pop-up menu's item
        QStringList shown;
        for (const Msg::Shown &s : Msg::log())
            shown << s.text;
        QCOMPARE(shown, messages);
        // Compares the stored text itself, so a refused change must leave it exactly as it was.
        QCOMPARE(storedPassword("wang") != before, changed);
        if (changed)
            QVERIFY(PasswordHash::verify("42", storedPassword("wang"), nullptr));
        // Closing the dialog without confirming changes nothing.
        Msg::clearLog();
        const QString now = storedPassword("wang");
        // After the row "right" the old password is 42, so these entries would pass if they were
        // confirmed. The unchanged password then shows that leaving the dialog is what discards
        // them.
        script(m_fx, {{{"42", "1", "1"}, "reject"}});
        QVERIFY(Drive::click(captioned(&f, "密码修改")));
        QVERIFY(Msg::log().isEmpty());
        QCOMPARE(storedPassword("wang"), now);
    }

    void renamingChangesOnlyTheName()
    {
        seed();
        Tuserfm f;
        selectCode(&f, "wang");
        const QString pd = storedPassword("wang");
        script(m_fx, {{{"王大"}, "BitBtn1"}});
        // The button is addressed by object name here; the dialog it opens is the one script()
        // recognises as the rename dialog.
        QVERIFY(Drive::click(&f, "BitBtn8"));
        QCOMPARE(operators(), (QStringList{"admin|管理员|01", "wang|王大|02"}));
        QCOMPARE(storedPassword("wang"), pd);
        // The same dialog left through BitBtn2: the name stays 王大 from the first round and 王三 is
        // dropped.
        script(m_fx, {{{"王三"}, "BitBtn2"}});
        QVERIFY(Drive::click(&f, "BitBtn8"));
        QCOMPARE(operators(), (QStringList{"admin|管理员|01", "wang|王大|02"}));
    }
};

QTEST_MAIN(TstUserfm)
#include "tst_userfm.moc"
