#include "testdb.h"
#include "finance/fuelcards.h"
#include "data/dialect.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>
#include <QThread>
#include <cstdio>

// Fuel-card top-ups on both engines: a save raises the card's balance and a delete lowers it
// again, each in one transaction; a card number without a card is refused; a top-up deleted
// on two workstations lowers the balance once.
namespace {

const QString kWorkerFlag = QStringLiteral("--remove-worker");
const QString kSecond = QStringLiteral("workstation2");

FuelCards::Entry topUp(const QString &card, const QString &amount, const QString &date = QStringLiteral("2026-03-05"))
{
    return {card, QStringLiteral("加油卡"), QStringLiteral("中石化一站"), amount, QStringLiteral("备注"), date};
}

// Worker (another workstation): <sqlite path | pg host port user db> <iid>. Prints "START"
// before its delete and "REMOVED <1|0>" after it.
int worker(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(2);
    Tdbhouse house;
    QString err;
    if (!TestDb::openWorker(house, a, &err)) {
        std::printf("FAIL %s\n", qPrintable(err));
        return 2;
    }
    std::printf("START\n");
    std::fflush(stdout);
    try {
        std::printf("REMOVED %d\n", FuelCards::remove(a.value(5).toLongLong()) ? 1 : 0);
    } catch (const DbError &e) {
        std::printf("FAIL %s\n", e.text().toUtf8().constData());
    }
    return 0;
}
}

class TstFuelCards : public QObject {
    Q_OBJECT

    static void cards(TestDb &db)
    {
        db.exec("insert into w_kxxb (kh, klb, ye) values ('C001', '加油卡', 100), ('C002', '副卡', 0), ('D100', '加油卡', 5)");
    }
    static double balance(TestDb &db, const QString &card)
    {
        return db.scalar("select ye from w_kxxb where kh = :kh", {{"kh", card}}).toDouble();
    }
    static qint64 lastIid(TestDb &db) { return db.scalar("select max(iid) from w_kczb").toLongLong(); }
    static int topUps(TestDb &db) { return db.scalar("select count(*) from w_kczb").toInt(); }

    void openSecond()
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(Tdbhouse::adoacccon, kSecond);
        QVERIFY2(c.open(), qPrintable(c.lastError().text()));
    }
    static void closeSecond()
    {
        QSqlDatabase::database(kSecond, false).close();
        QSqlDatabase::removeDatabase(kSecond);
    }

private slots:
    void saveStoresTheTopUpAndRaisesTheBalance()
    {
        TestDb db;
        cards(db);
        FuelCards::save(topUp("C001", "50.5"));
        QCOMPARE(balance(db, "C001"), 150.5);
        QCOMPARE(balance(db, "C002"), 0.0);
        QCOMPARE(db.scalar("select kh from w_kczb").toString(), QString("C001"));
        QCOMPARE(db.scalar("select klb from w_kczb").toString(), QString("加油卡"));
        QCOMPARE(db.scalar("select czje from w_kczb").toDouble(), 50.5);
        QCOMPARE(db.scalar("select jyzmc from w_kczb").toString(), QString("中石化一站"));
        QCOMPARE(db.scalar("select bzsm from w_kczb").toString(), QString("备注"));
        QCOMPARE(Dialect::toDate(db.scalar("select drq from w_kczb")), QDate(2026, 3, 5));
        // the card number compares as the codes do; an empty amount stores 0 and moves nothing
        FuelCards::save(topUp("c001 ", ""));
        QCOMPARE(topUps(db), 2);
        QCOMPARE(db.scalar("select czje from w_kczb where iid = :i", {{"i", lastIid(db)}}).toDouble(), 0.0);
        QCOMPARE(balance(db, "C001"), 150.5);
        // cents add up exactly as shown
        FuelCards::save(topUp("C002", "0.1"));
        FuelCards::save(topUp("C002", "0.2"));
        QCOMPARE(FuelCards::balanceText(balance(db, "C002")), QString("0.3"));
    }

    // Nothing is written when a field is wrong or no card has the number (the top-up row
    // already inserted is rolled back with it).
    void refusedTopUpsWriteNothing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no card number") << "  " << "10" << "2026-03-05" << "卡号，不能为空！";
        QTest::newRow("amount not a number") << "C001" << "12a" << "2026-03-05" << "充值金额“12a”不是有效的数字！";
        QTest::newRow("amount with two points") << "C001" << "1.2.3" << "2026-03-05" << "充值金额“1.2.3”不是有效的数字！";
        QTest::newRow("no date") << "C001" << "10" << "" << "充值日期不能为空！";
        QTest::newRow("date not a date") << "C001" << "10" << "2026-13-01"
                                         << "充值日期“2026-13-01”不是有效的日期，请按2024-03-05的样式输入！";
        QTest::newRow("unknown card") << "C0011" << "10" << "2026-03-05" << "卡号“C0011”不存在，充值没有保存！请先选择一张卡。";
        QTest::newRow("card number within another") << "C00" << "10" << "2026-03-05"
                                                    << "卡号“C00”不存在，充值没有保存！请先选择一张卡。";
    }
    void refusedTopUpsWriteNothing()
    {
        QFETCH(QString, card);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, message);
        TestDb db;
        cards(db);
        try {
            FuelCards::save(topUp(card, amount, date));
            QFAIL("saved");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(topUps(db), 0);
        QCOMPARE(balance(db, "C001"), 100.0);
        QCOMPARE(db.scalar("select sum(ye) from w_kxxb").toDouble(), 105.0);
    }

    void deleteTakesTheAmountOffAgain()
    {
        TestDb db;
        cards(db);
        FuelCards::save(topUp("D100", "20"));
        const qint64 first = lastIid(db);
        FuelCards::save(topUp("D100", "7.25"));
        QCOMPARE(balance(db, "D100"), 32.25);
        db.exec("update w_kxxb set ye = 3 where kh = 'D100'");   // spent meanwhile
        QVERIFY(FuelCards::remove(first));
        QCOMPARE(balance(db, "D100"), -17.0);   // below zero, as the card's record says
        QCOMPARE(topUps(db), 1);
        QCOMPARE(db.scalar("select czje from w_kczb").toDouble(), 7.25);
        // a top-up whose card is gone is deleted without a balance move
        db.exec("delete from w_kxxb where kh = 'D100'");
        QVERIFY(FuelCards::remove(lastIid(db)));
        QCOMPARE(topUps(db), 0);
        QCOMPARE(db.scalar("select sum(ye) from w_kxxb").toDouble(), 100.0);
    }

    // Both workstations listed the top-up and delete it one after the other.
    void deletedOnTwoWorkstationsLowersOnce()
    {
        TestDb db;
        cards(db);
        FuelCards::save(topUp("C001", "30"));
        const qint64 iid = lastIid(db);
        openSecond();
        QVERIFY(FuelCards::remove(iid, kSecond));
        QVERIFY(!FuelCards::remove(iid));
        QVERIFY(!FuelCards::remove(iid, kSecond));
        closeSecond();
        QCOMPARE(balance(db, "C001"), 100.0);
        QCOMPARE(topUps(db), 0);
    }

    // The other workstation's delete starts while this one holds the top-up: it waits, then
    // finds it gone and changes nothing.
    void deletedAtTheSameTimeLowersOnce()
    {
        TestDb db;
        cards(db);
        FuelCards::save(topUp("C001", "30"));
        FuelCards::save(topUp("C001", "5"));
        const qint64 iid = lastIid(db) - 1;
        QProcess other;
        bool otherWaited = false;
        FuelCards::setAfterLockHook([&] {
            other.start(QCoreApplication::applicationFilePath(),
                        QStringList{kWorkerFlag} + db.workerArgs() + QStringList{QString::number(iid)});
            if (!other.waitForStarted() || !other.waitForReadyRead(20000))
                return;
            if (!other.readLine().startsWith("START"))
                return;
            QThread::msleep(800);   // its delete reaches the lock and waits
            otherWaited = !other.waitForReadyRead(200) && other.state() == QProcess::Running;
        });
        QVERIFY(FuelCards::remove(iid));
        QVERIFY(other.waitForFinished(30000));
        const QString out = QString::fromUtf8(other.readAll()).trimmed();
        QVERIFY2(otherWaited, qPrintable(out));
        QCOMPARE(out, QString("REMOVED 0"));
        QCOMPARE(balance(db, "C001"), 105.0);
        QCOMPARE(topUps(db), 1);
    }

    void listMatchesTheCardPrefixAndPeriod()
    {
        TestDb db;
        cards(db);
        FuelCards::save(topUp("C001", "1", "2026-03-01"));
        FuelCards::save(topUp("C002", "2", "2026-03-10"));
        FuelCards::save(topUp("D100", "3", "2026-03-31"));
        FuelCards::save(topUp("c001", "4", "2026-04-01"));
        auto list = [&](const QString &prefix, const QDate &from, const QDate &to) {
            Query q(QStringLiteral("t"), Tdbhouse::adoacccon);
            FuelCards::setListQuery(q, {prefix, from, to});
            q.open();
            QStringList out;
            for (int r = 0; r < q.rowCount(); ++r)
                out << q.value(r, "czje").toString();
            return out;
        };
        QCOMPARE(list("", {}, {}), QStringList({"1", "2", "3", "4"}));
        QCOMPARE(list("c00", {}, {}), QStringList({"1", "2", "4"}));
        QCOMPARE(list("00", {}, {}), QStringList());   // the beginning of the number only
        QCOMPARE(list("", QDate(2026, 3, 10), QDate(2026, 3, 31)), QStringList({"2", "3"}));
        QCOMPARE(list("C001", QDate(2026, 3, 1), QDate(2026, 3, 31)), QStringList({"1"}));
        QCOMPARE(list("%", {}, {}), QStringList());   // typed wildcards are text

        Query pick(QStringLiteral("p"), Tdbhouse::adoacccon);
        FuelCards::setCardSearch(pick, "00");   // the card pick matches anywhere
        pick.open();
        QCOMPARE(pick.rowCount(), 3);
        QCOMPARE(pick.value(0, "kh").toString(), QString("C001"));
        QCOMPARE(pick.value(2, "kh").toString(), QString("D100"));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == kWorkerFlag)
        return worker(argc, argv);
    QCoreApplication app(argc, argv);
    TstFuelCards t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fuelcards.moc"
