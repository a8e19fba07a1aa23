/*
 * Checks granting and revoking of menu rights by the rows left in yhqxb. Each test builds its own
 * TestDb, so it starts without another test's grants. Expected and stored grants are compared as
 * "name|caption" texts, and the actions answer with an empty string on success or with the message
 * that explains a refusal.
 */
#include "testdb.h"
#include "operatorseed.h"
#include "admin/grants.h"
#include <QSqlQuery>
#include <QTest>

using namespace Grants;

namespace {
QStringList rowsOf(const QString &code) { return OperatorSeed::grantsOf(code); }

// Sorted so that row order does not matter; duplicates stay in the list, so a doubled grant makes
// a comparison fail.
QStringList names(const QVector<Item> &items)
{
    QStringList out;
    for (const Item &i : items)
        out << i.name + "|" + i.caption;
    out.sort();
    return out;
}

// The operators' group with its two items, as delivered.
Item group(const QString &name)
{
    for (const Item &g : groups())
        if (g.name == name)
            return g;
    // An unknown name gives an item with an empty name.
    return {};
}

// Reads scd directly instead of calling functions(), so the expected list does not depend on that
// part of the code under test.
QStringList allDelivered()
{
    QStringList out = names(groups());
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    q.exec("select funcename, funccname from scd");
    while (q.next())
        out << q.value(0).toString() + "|" + q.value(1).toString();
    out.sort();
    return out;
}
}

class TstGrants : public QObject {
    Q_OBJECT
private slots:
    void grantingAGroupTwiceKeepsOneRowEach()
    {
        TestDb db{QString()};
        const Item g = group("m_czygl");
        QVERIFY(!g.name.isEmpty());
        const QVector<Item> items = functions(g.name);
        QVERIFY(items.size() >= 2);
        QCOMPARE(grantGroup("li", g), QString());
        QCOMPARE(grantGroup("li", g), QString());
        // The group has a row of its own beside its items: with two items, both calls together
        // must leave three rows, not six.
        QCOMPARE(rowsOf("li"), names(QVector<Item>{g} + items));
        QCOMPARE(names(granted("li")), rowsOf("li"));
    }

    void grantingOneItemAlsoGrantsItsGroup()
    {
        TestDb db{QString()};
        const Item g = group("m_czygl");
        const Item f = functions(g.name).first();
        QCOMPARE(grantFunction("li", g, f), QString());
        QCOMPARE(grantFunction("li", g, f), QString());
        QCOMPARE(rowsOf("li"), names({g, f}));
    }

    void grantingAllReplacesOnlyThatOperatorsGrants()
    {
        TestDb db{QString()};
        // 'old' is not a delivered item and must vanish when li's grants are replaced; zhang's row
        // shows that the delete is limited to one operator.
        db.exec("insert into yhqxb (loginuser, funcename, funccname) values ('li', 'old', 'x'), ('zhang', 'N18', 'y')");
        QCOMPARE(grantAll(" li "), QString());
        QCOMPARE(rowsOf("li"), allDelivered());
        QCOMPARE(rowsOf("zhang"), QStringList{"N18|y"});
    }

    void revokingProtectsTheAdministrator_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::newRow("admin") << "admin" << true;
        // Blanks around the code are ignored, but case is not folded in general: "admin" and
        // "ADMIN" are protected, while "Admin" is treated like li.
        QTest::newRow("ADMIN with blanks") << " ADMIN " << true;
        QTest::newRow("Admin") << "Admin" << false;
        QTest::newRow("li") << "li" << false;
    }
    void revokingProtectsTheAdministrator()
    {
        QFETCH(QString, code);
        QFETCH(bool, refused);
        TestDb db{QString()};
        const QString c = code.trimmed();
        QCOMPARE(grantAll(code), QString());
        const QStringList all = rowsOf(c);
        const QString expected = refused ? QString("超级用户不能修改!") : QString();
        QCOMPARE(revoke(code, "N18"), expected);
        // The lookahead drops just the entry named exactly N18: "N18|y" goes, "N180|y" would stay.
        QCOMPARE(rowsOf(c), refused ? all : QStringList(all).filter(QRegularExpression("^(?!N18\\|)")));
        QCOMPARE(revokeAll(code), expected);
        QCOMPARE(rowsOf(c).isEmpty(), !refused);
    }

    void everyActionNeedsAnOperator()
    {
        TestDb db{QString()};
        const Item g = group("m_czygl");
        const QString m = "代号不能为空！";
        // A code of blanks alone counts as empty.
        QCOMPARE(grantGroup(" ", g), m);
        QCOMPARE(grantFunction("", g, functions(g.name).first()), m);
        QCOMPARE(grantAll(""), m);
        QCOMPARE(revoke("", "N18"), m);
        QCOMPARE(revokeAll(""), m);
        // The refusals must come before anything is written.
        QCOMPARE(db.scalar("select count(*) from yhqxb").toInt(), 0);
    }

    void operatorsAreListedWithNames()
    {
        TestDb db{QString()};
        // In userk the code stands in dm and the name in loginuser, whereas loginuser in yhqxb
        // holds the code.
        db.exec("insert into userk (dm, loginuser, userid) values ('li', '李', '03')");
        const QVector<OperatorEntry> ops = operators();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops.first().code, QString("li"));
        QCOMPARE(ops.first().name, QString("李"));
    }
};

QTEST_MAIN(TstGrants)
#include "tst_grants.moc"
