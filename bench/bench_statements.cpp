// Statements of all 1,000 customers over 200,000 receivable lines and 20,000 receipts in one
// period, against one plain pass that reads the same rows with one query per source table and
// inserts as many work-table rows in one transaction.
//
//   bench_statements                 embedded SQLite business database
//   bench_statements HOST PORT USER  and a PostgreSQL server (a database is created and
//                                    dropped; password from VELMORA_DB_PASSWORD)
#include "benchdb.h"
#include "data/dbhouse.h"
#include "data/setup.h"
#include "finance/statementstore.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const int Customers = 1000, Lines = 200000, Receipts = 20000;
const QDate Start(2026, 1, 1), End(2026, 12, 31);

// Pads to four digits, so code(7) is K0007 and the 1,000 customers run from K0000 to K0999. At
// that width text order equals number order.
QString code(int k) { return QStringLiteral("K%1").arg(k, 4, 10, QLatin1Char('0')); }

void seed()
{
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    db.transaction();
    QSqlQuery c(db), l(db), r(db);
    c.prepare(QStringLiteral("insert into q_khhzb (khbh, khmc) values (:k, :n)"));
    for (int k = 0; k < Customers; ++k) {
        c.bindValue(QStringLiteral(":k"), code(k));
        c.bindValue(QStringLiteral(":n"), QStringLiteral("客户%1").arg(k));
        c.exec();
    }
    // The fixed seed gives the same sequence for each engine, so their timings rest on equal data.
    // Lines and receipts draw from one generator, so an extra draw in the first loop also changes
    // the receipts.
    QRandomGenerator rng(20);
    l.prepare(QStringLiteral("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, dw, sl, dj, je, lx) "
                             "values (:djh, :drq, :k, '客户', 'G01', '液化气', 15, '瓶', :sl, 95.5, :je, '销售')"));
    for (int i = 0; i < Lines; ++i) {
        const int sl = 1 + int(rng.bounded(9));
        // one line in ten before the period: the opening balances
        const QDate d = i % 10 == 0 ? Start.addDays(-1 - int(rng.bounded(300))) : Start.addDays(int(rng.bounded(365)));
        l.bindValue(QStringLiteral(":djh"), QStringLiteral("XS%1").arg(i, 8, 10, QLatin1Char('0')));
        l.bindValue(QStringLiteral(":drq"), Dialect::dateParam(d));
        l.bindValue(QStringLiteral(":k"), code(int(rng.bounded(Customers))));
        l.bindValue(QStringLiteral(":sl"), sl);
        // The factor must match the price written into the statement above: a quantity of 3 gives
        // 286.5.
        l.bindValue(QStringLiteral(":je"), sl * 95.5);
        if (!l.exec())
            throw DbError(l.lastError().text());
    }
    // plainStatementPass selects receipts by this same bz text, so a different one here would drop
    // them from the baseline.
    r.prepare(QStringLiteral("insert into dd_hkb (zddh, djrq, khbh, hkje, zy, bz) values (:z, :d, :k, :a, '现金', '应收款')"));
    for (int i = 0; i < Receipts; ++i) {
        r.bindValue(QStringLiteral(":z"), QStringLiteral("SK%1").arg(i, 8, 10, QLatin1Char('0')));
        r.bindValue(QStringLiteral(":d"), Dialect::dateParam(Start.addDays(int(rng.bounded(365)))));
        r.bindValue(QStringLiteral(":k"), code(int(rng.bounded(Customers))));
        // Whole cents from 0.00 to 999.99.
        r.bindValue(QStringLiteral(":a"), double(rng.bounded(100000)) / 100);
        if (!r.exec())
            throw DbError(r.lastError().text());
    }
    db.commit();
}

// Needs both the business and the local connection open under their names, which
// BenchDb::forEachEngine sees to before calling it.
void report(const char *engine)
{
    seed();
    const StatementStore::RunValues v{QDate::currentDate(), QStringLiteral("bench")};
    StatementStore::runAll(StatementProfile::receivables(), Start, End, v);   // warm up
    // The reset comes after seeding and the warm-up, so that their memory doesn't count as the
    // peak of the timed run. The resident size is read after it, once free heap has been given
    // back.
    const bool peakReset = BenchDb::resetPeak();
    const double before = BenchDb::residentMb();
    QElapsedTimer t;
    t.start();
    const int parties = StatementStore::runAll(StatementProfile::receivables(), Start, End, v);
    const double run = t.nsecsElapsed() / 1e6;
    // Read straight after the run, before the plain pass can raise the peak.
    const double added = BenchDb::peakMb() - before;
    // The count must be taken before plainStatementPass, which empties x_cwmxb. It is then passed
    // on, so that both sides write the same number of work lines.
    QSqlQuery n(QSqlDatabase::database(Tdbhouse::bdado));
    n.exec(QStringLiteral("select count(*) from x_cwmxb"));
    n.next();
    const int rows = n.value(0).toInt();
    const double plain = BenchDb::plainStatementPass(End, rows);
    std::printf("%-10s %d customers, %d lines, %d receipts: statements %.0f ms (%d work lines), plain pass %.0f ms, "
                "ratio %.2f\n",
                engine, parties, Lines, Receipts, run, rows, plain, run / plain);
    std::printf("%-10s memory added at the peak of the run %.1f MB%s; source rows held at once %lld (the largest customer)\n",
                engine, added, peakReset ? "" : " (peak not reset: the peak so far)", StatementStore::peakSourceRows());
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The 1 is the index of HOST in the arguments, after the program name. The overload without a
    // memory engine is used.
    return BenchDb::forEachEngine(app.arguments(), 1, [](const char *engine) { report(engine); });
}
