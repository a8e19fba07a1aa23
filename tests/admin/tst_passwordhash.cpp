#include "data/passwordhash.h"
#include <QTest>

// The stored form of operator passwords: salted Argon2id strings, and older plain values.
class TstPasswordHash : public QObject {
    Q_OBJECT
private slots:
    void hashedFormVerifiesOnlyTheSamePassword()
    {
        const QString a = PasswordHash::hash("1234567");
        const QString b = PasswordHash::hash("1234567");
        QVERIFY(a.startsWith("$argon2id$"));
        QVERIFY(PasswordHash::isHashed(a));
        QVERIFY(a != b);                       // a fresh salt every time
        QVERIFY(!a.contains("1234567"));
        QVERIFY(a.size() <= 128);              // fits userk.pd
        bool plain = true;
        QVERIFY(PasswordHash::verify("1234567", a, &plain));
        QVERIFY(!plain);
        QVERIFY(PasswordHash::verify("1234567", b));
        QVERIFY(!PasswordHash::verify("1234568", a));
        QVERIFY(!PasswordHash::verify("", a));
        QVERIFY(!PasswordHash::verify("1234567 ", a));
    }

    void plainAndBrokenStoredValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("isPlain");
        QTest::newRow("plain same") << "777" << "777" << true << true;
        QTest::newRow("plain with trailing blanks") << "777" << "777   " << true << true;
        QTest::newRow("plain prefix") << "77" << "777" << false << true;
        QTest::newRow("plain longer") << "7777" << "777" << false << true;
        QTest::newRow("plain empty stored") << "1" << "" << false << true;
        QTest::newRow("plain leading zero differs") << "0777" << "777" << false << true;
        QTest::newRow("broken hash") << "777" << "$argon2id$v=19$garbage" << false << false;
        QTest::newRow("hash text typed") << "$argon2id$x" << "$argon2id$x" << false << false;
    }
    void plainAndBrokenStoredValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QFETCH(bool, isPlain);
        bool plain = !isPlain;
        QCOMPARE(PasswordHash::verify(typed, stored, &plain), matches);
        QCOMPARE(plain, isPlain);
        QCOMPARE(PasswordHash::isHashed(stored), !isPlain);
    }

    // The program hashes at Argon2id's interactive cost (64 MiB, two passes); the tests' least
    // cost changes only hashes made after it, and every stored hash verifies by its own cost.
    // Runs last: the switch holds for the rest of the process.
    void theTestsLeastCostLeavesStoredHashesValid()
    {
        const QString full = PasswordHash::hash("1234567");
        QVERIFY2(full.contains("$m=65536,t=2,"), qPrintable(full));
        PasswordHash::useLeastCostForTests();
        const QString least = PasswordHash::hash("1234567");
        QVERIFY2(least.startsWith("$argon2id$") && least.contains(",t=1,"), qPrintable(least));
        QVERIFY(PasswordHash::verify("1234567", least));
        QVERIFY(!PasswordHash::verify("1234568", least));
        QVERIFY(PasswordHash::verify("1234567", full));
        QVERIFY(!PasswordHash::verify("1234568", full));
    }
};

QTEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"
