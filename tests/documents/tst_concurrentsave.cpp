#include "salesfixture.h"
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTest>
#include <cstdio>

using namespace SalesFixture;

// Two or three workstations (separate processes, each with its own connection) re-saving,
// deleting and adding sales documents on one database at the same time. Afterwards every
// counter equals the sum over the documents that are stored, and every failure a worker
// met is a conflict with a clear message (nothing stored, repeat).
namespace {

const QString kWorkerFlag = QStringLiteral("--worker");

// "XS" + 4 digits: the next number after the highest stored one.
QString nextNumber()
{
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    q.exec(QStringLiteral("select max(djh) from q_xshzb where djh like 'XS%'"));
    const int n = q.next() ? q.value(0).toString().mid(2).toInt() : 0;
    return QStringLiteral("XS%1").arg(n + 1, 4, 10, QLatin1Char('0'));
}

TDocumentProfile profile()
{
    TDocumentProfile p = DocumentProfiles::sales();
    p.nextNumber = nextNumber;
    return p;
}

DocumentData randomDocument(const QString &number, QRandomGenerator &rnd)
{
    QVector<QVariantMap> lines{line("G01", "氧气", 15, 1 + rnd.bounded(9), 8000), line("G02", "氮气", 15, 1 + rnd.bounded(9), 5000),
                               line("G01", "氧气", 40, 1 + rnd.bounded(5), 8000)};
    // lines in a different order each time: the counter rows must still be taken in one order
    for (int i = lines.size() - 1; i > 0; --i)
        std::swap(lines[i], lines[rnd.bounded(i + 1)]);
    lines.resize(1 + rnd.bounded(3));
    const bool first = rnd.bounded(2) == 0;
    return document(number, first ? "K0001" : "K0002", first ? "华东厂" : "西北站", lines);
}

// Worker: <connection (5 words)> <role> <rounds> <seed>. Prints one line per failure:
// "FAIL <kind> <text>", and "DONE <saves>" at the end.
int worker(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(2);
    Tdbhouse house;
    QString err;
    if (!TestDb::openWorker(house, a.mid(0, 5), &err)) {
        std::printf("FAIL open %s\n", qPrintable(err));
        return 2;
    }
    const QString role = a.value(5);
    const int rounds = a.value(6).toInt();
    QRandomGenerator rnd(a.value(7).toUInt());
    const TDocumentProfile p = profile();
    DocumentStore store(p);
    int done = 0;
    auto attempt = [&](const std::function<void()> &f) {
        try {
            f();
            ++done;
        } catch (const DbError &e) {
            std::printf("FAIL %d %s\n", int(e.kind()), e.text().toUtf8().constData());
        }
    };
    if (role == QLatin1String("hold")) {
        // A save in progress: the header of XS0002 written, committed a moment later.
        QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
        Transaction t(Tdbhouse::adoacccon);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("insert into q_xshzb (djh, khbh, khmc, zje) values ('XS0002', 'K0001', '华东厂', 0)"))) {
            std::printf("FAIL insert %s\n", qPrintable(q.lastError().text()));
            return 2;
        }
        std::printf("HELD\n");
        std::fflush(stdout);
        QThread::msleep(1500);
        t.commit();
        std::printf("DONE 1\n");
        return 0;
    }
    for (int i = 0; i < rounds; ++i) {
        if (role == QLatin1String("resave")) {
            attempt([&] { store.save(randomDocument("XS0001", rnd), "XS0001"); });
        } else if (role == QLatin1String("delete")) {
            // delete the document and enter it again, as another workstation may
            attempt([&] { store.remove("XS0001"); });
            attempt([&] { store.save(randomDocument("XS0001", rnd), QString()); });
        } else {
            attempt([&] { store.save(randomDocument(nextNumber(), rnd), QString()); });
        }
        std::fflush(stdout);
    }
    std::printf("DONE %d\n", done);
    return 0;
}
}

class TstConcurrentSave : public QObject {
    Q_OBJECT

    QProcess *start(TestDb &db, const QString &role, int rounds, int seed)
    {
        auto *p = new QProcess(this);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 QStringList{kWorkerFlag} + db.workerArgs() + QStringList{role, QString::number(rounds), QString::number(seed)});
        if (!p->waitForStarted())
            qFatal("worker did not start");
        return p;
    }

    // The worker's failure lines after it ended; fails the test on a crash or a failure
    // that is not a conflict with its message.
    QStringList finish(QProcess *p)
    {
        if (!p->waitForFinished(240000))
            qFatal("worker hangs");
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString errOut = QString::fromUtf8(p->readAllStandardError());
        if (p->exitCode() != 0 || p->exitStatus() != QProcess::NormalExit)
            qWarning("worker: %s %s", qPrintable(out), qPrintable(errOut));
        [&] { QCOMPARE(p->exitCode(), 0); }();
        QStringList fails;
        for (const QString &l : out.split('\n'))
            if (l.startsWith("FAIL"))
                fails << l;
        for (const QString &f : fails) {
            const bool conflict = f.startsWith(QStringLiteral("FAIL %1 ").arg(int(DbError::Kind::Conflict)))
                                  && f.contains(QStringLiteral("没有保存任何数据"));
            if (!conflict)
                qWarning("unexpected failure: %s", qPrintable(f));
            [&] { QVERIFY(conflict); }();
        }
        return fails;
    }

    // Every counter equals what the stored documents put on it (the fixture's opening values
    // included), the stored headers and lines belong together.
    void checkCounters(TestDb &db)
    {
        const struct { QString gas; double size; double opening; } stock[] = {{"G01", 15, 0}, {"G01", 40, 0}, {"G02", 15, 0}};
        for (const auto &s : stock) {
            const double sum = db.scalar("select coalesce(sum(xsmpsl), 0) from q_xsmxb where spbh = :a and xhgg = :b",
                                         {{"a", s.gas}, {"b", s.size}}).toDouble();
            QCOMPARE(stockSold(db, s.gas, s.size), s.opening + sum);
        }
        const struct { QString customer, gas; double opening; } held[] = {
            {"K0001", "G01", 5}, {"K0001", "G02", 0}, {"K0002", "G01", 0}, {"K0002", "G02", 0}};
        for (const auto &h : held) {
            const double sum = db.scalar("select coalesce(sum(xsmpsl), 0) from q_xsmxb where khbh = :a and spbh = :b",
                                         {{"a", h.customer}, {"b", h.gas}}).toDouble();
            QCOMPARE(SalesFixture::held(db, h.customer, h.gas).toDouble(), h.opening + sum);
        }
        QCOMPARE(db.scalar("select count(*) from q_xsmxb l where not exists (select 1 from q_xshzb h where h.djh = l.djh)").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from q_xszlcwb l where not exists (select 1 from q_xshzb h where h.djh = l.djh)").toInt(), 0);
    }

    // The stored document XS0001 with every counter row the workers will move already present.
    void seed(TestDb &db)
    {
        standard(db);
        DocumentStore store(profile());
        store.save(document("XS0001", "K0001", "华东厂", {line("G01", "氧气", 15, 1, 1), line("G02", "氮气", 15, 1, 1)}), QString());
        store.save(document("XS0001", "K0002", "西北站", {line("G01", "氧气", 15, 1, 1), line("G02", "氮气", 15, 1, 1)}), "XS0001");
    }

private slots:
    // What the drivers report for a lock conflict or a taken key, and how it reads.
    void driverErrorsAreClassified_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("pg deadlock") << "40P01" << "deadlock detected" << int(DbError::Kind::Conflict);
        QTest::newRow("pg lock timeout") << "55P03" << "canceling statement due to lock timeout" << int(DbError::Kind::Conflict);
        QTest::newRow("pg serialization") << "40001" << "could not serialize access" << int(DbError::Kind::Conflict);
        QTest::newRow("pg unique") << "23505" << "duplicate key value" << int(DbError::Kind::Duplicate);
        QTest::newRow("sqlite busy") << "5" << "database is locked" << int(DbError::Kind::Conflict);
        QTest::newRow("sqlite unique") << "19" << "UNIQUE constraint failed: q_xshzb.djh" << int(DbError::Kind::Duplicate);
        QTest::newRow("other") << "42P01" << "relation does not exist" << int(DbError::Kind::Other);
    }
    void driverErrorsAreClassified()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, kind);
        const DbError e = DbError::fromSql(QSqlError("driver", text, QSqlError::StatementError, code));
        QCOMPARE(int(e.kind()), kind);
        QVERIFY(e.text().contains(text));
        QCOMPARE(e.text().contains(QStringLiteral("没有保存任何数据")), kind == int(DbError::Kind::Conflict));
    }

    void resavesAndDeletesOfOneDocumentKeepCountersRight()
    {
        TestDb db;
        seed(db);
        QProcess *a = start(db, "resave", 40, 1);
        QProcess *b = start(db, "resave", 40, 2);
        QProcess *c = start(db, "delete", 20, 3);
        const QStringList fails = finish(a) + finish(b) + finish(c);
        qInfo("conflicts reported: %lld", qlonglong(fails.size()));
        for (const QString &f : fails)
            qInfo("%s", qPrintable(f));
        checkCounters(db);
        QVERIFY(db.scalar("select count(*) from q_xshzb").toInt() >= 1);
    }

    // New documents entered at once on two workstations, lines in different orders: no
    // deadlock between the counter rows, every document gets its own number.
    void newDocumentsFromTwoWorkstations()
    {
        TestDb db;
        seed(db);
        QProcess *a = start(db, "new", 30, 4);
        QProcess *b = start(db, "new", 30, 5);
        const QStringList fails = finish(a) + finish(b);
        QCOMPARE(fails, QStringList());
        QCOMPARE(db.scalar("select count(*) from q_xshzb").toInt(), 61);
        checkCounters(db);
    }

    // A number that a save still in progress has taken: this save waits for it and then
    // stores its document under the next free number.
    void numberTakenByASaveInProgress()
    {
        TestDb db;
        seed(db);
        QProcess *h = start(db, "hold", 1, 0);
        QVERIFY(h->waitForReadyRead(20000));
        QVERIFY(QString::fromUtf8(h->readLine()).startsWith("HELD"));
        DocumentStore store(profile());
        const auto r = store.save(document("XS0002", "K0001", "华东厂", {line("G01", "氧气", 15, 3, 8000)}), QString());
        QCOMPARE(finish(h), QStringList());
        QVERIFY(r.renumbered);
        QCOMPARE(r.number, QString("XS0003"));
        QCOMPARE(store.storedLines("XS0003").size(), 1);
        QCOMPARE(store.storedLines("XS0002").size(), 0);   // the other's document untouched
        checkCounters(db);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == kWorkerFlag)
        return worker(argc, argv);
    QCoreApplication app(argc, argv);
    TstConcurrentSave t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrentsave.moc"
