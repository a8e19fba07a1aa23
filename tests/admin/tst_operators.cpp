/*
 * Runs the operator rules (save, delete, rename, change password) against a test database and
 * compares both the answer and the stored rows. Each test creates its own TestDb, usually fills it
 * with seed(), makes the call and then reads the tables back. The scenario rows carry the complete
 * expected lists of operators and grants, so an unwanted side effect fails a case just as a wrong
 * message does. An empty message means the call was accepted.
 */
#include "testdb.h"
#include "operatorseed.h"
#include "admin/operators.h"
#include "data/passwordhash.h"
#include <QSqlQuery>
#include <QTest>

using namespace Operators;

using namespace OperatorSeed;

namespace {
// Derives an expected list from a seed list. Dropping comes before adding, so an entry named in
// both lists ends up present. The result is sorted because QCOMPARE on string lists also compares
// the order.
QStringList with(QStringList l, const QStringList &add, const QStringList &drop = {})
{
    for (const QString &d : drop)
        l.removeAll(d);
    l << add;
    l.sort();
    return l;
}
}

class TstOperators : public QObject {
    Q_OBJECT
private slots:
    // action: "save" with the stored code (empty: new) or "delete" of `code`.
    void scenarios_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("fields");   // code, name, id, password
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("operatorsAfter");
        QTest::addColumn<QStringList>("grantsAfter");

        const QStringList so = SeedOperators, sg = SeedGrants;
        // The seed holds a grant for zhao although no such operator exists. Adding zhao must
        // delete that leftover, or the new operator would start with the right s_csh.
        QTest::newRow("add") << "save" << "" << QStringList{"zhao", "赵", "03", "777"} << ""
                             << with(so, {"zhao|赵|03"}) << with(sg, {}, {"zhao|s_csh"});
        // WANG collides with the stored wang, since codes are compared without regard to case.
        QTest::newRow("add, code taken in another case") << "save" << "" << QStringList{"WANG", "x", "03", "1"}
                                                         << "用户重复，请重新输入!" << so << sg;
        QTest::newRow("add, id taken") << "save" << "" << QStringList{"li", "李", "02", "1"} << "用户ID不能重复！" << so << sg;
        QTest::newRow("add, id of one digit") << "save" << "" << QStringList{"li", "李", "1", "1"}
                                              << "输入用户ID号长度应为2位!" << so << sg;
        QTest::newRow("add, no code") << "save" << "" << QStringList{"", "李", "04", "1"} << "请输入用户代号!" << so << sg;
        // The name here is a single blank, which counts as missing just like an empty one.
        QTest::newRow("add, no name") << "save" << "" << QStringList{"li", " ", "04", "1"} << "请输入用户姓名!" << so << sg;
        QTest::newRow("add, no id") << "save" << "" << QStringList{"li", "李", "", "1"} << "请输入用户ID号!" << so << sg;
        // Four ways to break the password rule: nothing, a letter, eight digits and a leading
        // blank. The row with seven digits below marks the longest accepted length.
        for (const char *pw : {"", "12a", "12345678", " 12"})
            QTest::newRow(qPrintable(QString("add, password '%1'").arg(pw)))
                << "save" << "" << QStringList{"li", "李", "04", pw} << passwordRule() << so << sg;
        QTest::newRow("add, seven digits") << "save" << "" << QStringList{"li", "李", "04", "0000000"} << ""
                                           << with(so, {"li|李|04"}) << sg;
        QTest::newRow("edit, id of another") << "save" << "wang" << QStringList{"wang", "王工", "01", "1"}
                                             << "用户ID不能重复！" << so << sg;
        // The id 02 is already stored, but in the row being edited. The duplicate check must leave
        // that row out, or no operator could be saved without a new id.
        QTest::newRow("edit, own id, new name") << "save" << "wang" << QStringList{"wang", "王二", "02", "9"} << ""
                                                << with(so, {"wang|王二|02"}, {"wang|王工|02"}) << sg;
        // Grants are tied to the operator by code, so a changed code has to take them along:
        // wang's N18 and m_jcsjgl become li's.
        QTest::newRow("edit, new code takes grants") << "save" << "wang" << QStringList{"li", "王工", "02", "9"} << ""
                                                     << with(so, {"li|王工|02"}, {"wang|王工|02"})
                                                     << with(sg, {"li|N18", "li|m_jcsjgl"}, {"wang|N18", "wang|m_jcsjgl"});
        // Combines both grant rules. The leftover zhao|s_csh goes and wang's two grants move to
        // zhao, so zhao ends with exactly N18 and m_jcsjgl.
        QTest::newRow("edit, code with leftover grants") << "save" << "wang" << QStringList{"zhao", "王工", "02", "9"} << ""
                                                         << with(so, {"zhao|王工|02"}, {"wang|王工|02"})
                                                         << with(sg, {"zhao|N18", "zhao|m_jcsjgl"},
                                                                 {"wang|N18", "wang|m_jcsjgl", "zhao|s_csh"});
        QTest::newRow("edit, code of admin") << "save" << "wang" << QStringList{"Admin", "王工", "02", "9"}
                                             << "用户重复，请重新输入!" << so << sg;
        QTest::newRow("edit admin's code") << "save" << "admin" << QStringList{"root", "管理员", "01", "9"}
                                           << "超级用户不能修改！" << so << sg;
        // Code, name and id stay as stored here and the save is still refused: the administrator's
        // password is changed through changePassword(), not save().
        QTest::newRow("admin's password through save") << "save" << "admin" << QStringList{"admin", "管理员", "01", "9"}
                                                       << "超级用户不能修改！" << so << sg;
        // The stored code is recognised as the administrator's despite capitals and a trailing
        // blank.
        QTest::newRow("admin's row, other case") << "save" << "ADMIN " << QStringList{"admin", "管理员", "01", "9"}
                                                 << "超级用户不能修改！" << so << sg;
        // Only wang's own grants go with him; zhao|s_csh belongs to another code and stays.
        QTest::newRow("delete") << "delete" << "" << QStringList{"wang"} << "" << QStringList{"admin|管理员|01"}
                                << with(sg, {}, {"wang|N18", "wang|m_jcsjgl"});
        QTest::newRow("delete admin") << "delete" << "" << QStringList{"admin"} << "超级用户，不能删除!" << so << sg;
        QTest::newRow("delete ADMIN ") << "delete" << "" << QStringList{"ADMIN "} << "超级用户，不能删除!" << so << sg;
    }
    void scenarios()
    {
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QStringList, operatorsAfter);
        QFETCH(QStringList, grantsAfter);
        // A null password creates the database without an administrator, so the operators in it
        // are those that seed() inserts.
        TestDb db{QString()};
        seed();
        const QString adminPd = storedPassword("admin");
        Refusal r;
        // The password travels beside the Operator, not inside it; the fourth member of Operator
        // is the value read back from ckmc below.
        if (action == "save")
            r = save(stored, Operator{fields[0], fields[1], fields[2], "一号库"}, fields[3]);
        else
            r = Operators::remove(fields[0]);
        QCOMPARE(r.message, message);
        QCOMPARE(OperatorSeed::operators(), operatorsAfter);
        QCOMPARE(OperatorSeed::grants(), grantsAfter);
        // Holds for every row, accepted or refused: no save or delete may touch the
        // administrator's password.
        QCOMPARE(storedPassword("admin"), adminPd);
        // Only an accepted save has a new row to inspect. It is looked up by fields[0], the code
        // after the edit, because the old code may be gone.
        if (action == "save" && message.isEmpty()) {
            const QString pd = storedPassword(fields[0]);
            QVERIFY(PasswordHash::isHashed(pd));
            QVERIFY(PasswordHash::verify(fields[3], pd, nullptr));
            QCOMPARE(db.scalar("select yfjejx from userk where dm = :d", {{"d", fields[0]}}).toDouble(), 1.0);
            QCOMPARE(db.scalar("select ckmc from userk where dm = :d", {{"d", fields[0]}}).toString(), QString("一号库"));
        }
    }

    void checkBeforeThePasswordIsAsked()
    {
        TestDb db{QString()};
        seed();
        // No password is passed to checkSave(), so a bad entry can be reported before one is asked
        // for. The id 02 belongs to wang, and the refusal names the field at fault.
        QCOMPARE(checkSave("", Operator{"li", "李", "02", ""}).field, Field::Id);
        QCOMPARE(checkSave("wang", Operator{"wang", "王工", "02", ""}).message, QString());
        QCOMPARE(checkSave("", Operator{"", "李", "05", ""}).field, Field::Code);
    }

    void lastOperatorStays()
    {
        TestDb db{QString()};
        // Without seed() this is the only operator, so the refusal comes from the count and not
        // from the administrator rule.
        db.exec("insert into userk (dm, loginuser, userid, pd) values ('wang', 'w', '02', '1')");
        QCOMPARE(Operators::remove("wang").message, QString("系统至少要有一条用户登录记录!"));
        QCOMPARE(count(), 1);
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("message");
        QTest::newRow("admin") << "admin" << "1234" << "5678" << "";
        QTest::newRow("code in capitals") << "WANG" << "111" << "22" << "";
        // This operator's password is stored unhashed. The old value is still accepted, and the
        // change leaves a hash in its place.
        QTest::newRow("older plain value") << "plain" << "4321" << "99" << "";
        QTest::newRow("wrong old") << "wang" << "112" << "22" << "原密码输入不对！";
        QTest::newRow("plain, wrong old") << "plain" << "432" << "22" << "原密码输入不对！";
        // An unknown code gets the same message as a wrong old password, so the answer does not
        // reveal which codes exist.
        QTest::newRow("no such operator") << "nobody" << "111" << "22" << "原密码输入不对！";
        QTest::newRow("new not numeric") << "wang" << "111" << "2x" << passwordRule();
    }
    void changePassword()
    {
        QFETCH(QString, code);
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, message);
        TestDb db{QString()};
        seed();
        db.exec("insert into userk (dm, loginuser, userid, pd) values ('plain', 'p', '05', '4321')");
        QMap<QString, QString> before;
        for (const QString &c : {"admin", "wang", "plain"})
            before[c] = storedPassword(c);
        QCOMPARE(Operators::changePassword(code, oldPw, newPw).message, message);
        for (const QString &c : {"admin", "wang", "plain"}) {
            const QString pd = storedPassword(c);
            // Picks the one operator whose password should have changed: for WANG that is wang,
            // while admin and plain must keep their stored text. After a refusal all three take
            // the else branch.
            if (message.isEmpty() && isAdministrator(c) == isAdministrator(code) && c.compare(code, Qt::CaseInsensitive) == 0) {
                QVERIFY(PasswordHash::isHashed(pd));
                QVERIFY(PasswordHash::verify(newPw, pd, nullptr));
                QVERIFY(!PasswordHash::verify(oldPw, pd, nullptr));
            } else {
                QCOMPARE(pd, before[c]);
            }
        }
    }

    void renameChangesOnlyTheName()
    {
        TestDb db{QString()};
        seed();
        // Comparing the stored text, not just verifying the password, also shows that rename()
        // does not hash it again, since a new hash would have another salt.
        const QString pd = storedPassword("wang");
        Operators::rename("wang", "王大");
        QCOMPARE(OperatorSeed::operators(), with(SeedOperators, {"wang|王大|02"}, {"wang|王工|02"}));
        QCOMPARE(storedPassword("wang"), pd);
        QCOMPARE(OperatorSeed::grants(), SeedGrants);
    }
};

QTEST_MAIN(TstOperators)
#include "tst_operators.moc"
