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
        l.bindValue(QStringLiteral(":je"), sl * 95.5);
        if (!l.exec())
            throw DbError(l.lastError().text());
    }
    r.prepare(QStringLiteral("insert into dd_hkb (zddh, djrq, khbh, hkje, zy, bz) values (:z, :d, :k, :a, '现金', '应收款')"));
    for (int i = 0; i < Receipts; ++i) {
        r.bindValue(QStringLiteral(":z"), QStringLiteral("SK%1").arg(i, 8, 10, QLatin1Char('0')));
        r.bindValue(QStringLiteral(":d"), Dialect::dateParam(Start.addDays(int(rng.bounded(365)))));
        r.bindValue(QStringLiteral(":k"), code(int(rng.bounded(Customers))));
        r.bindValue(QStringLiteral(":a"), double(rng.bounded(100000)) / 100);
        if (!r.exec())
            throw DbError(r.lastError().text());
    }
    db.commit();
}

// The plain pass: every source row read once, then `rows` line rows and one summary row per
// customer inserted in one local transaction.
double plainPass(int rows)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase biz = QSqlDatabase::database(Tdbhouse::adoacccon);
    double sink = 0;
    for (const char *sql : {"select khbh, khmc from q_khhzb order by khbh, khmc",
                            "select khbh, iid, drq, djh, spmc, xhgg, dw, sl, dj, je, lx from q_xszlcwb where drq <= :e "
                            "order by khbh, drq, djh, iid",
                            "select khbh, iid, drq, djh, spmc, xhgg, dw, thsl, dj, thje from q_xsthmxb where drq <= :e "
                            "order by khbh, drq, djh, iid",
                            "select khbh, iid, zddh, djrq, hkje, zy from dd_hkb where bz = '应收款' and djrq <= :e "
                            "order by khbh, djrq, iid"}) {
        QSqlQuery q(biz);
        q.setForwardOnly(true);
        q.prepare(QString::fromUtf8(sql));
        if (QString::fromUtf8(sql).contains(QLatin1String(":e")))
            q.bindValue(QStringLiteral(":e"), Dialect::dateParam(End));
        if (!q.exec())
            throw DbError(q.lastError().text());
        const int n = q.record().count();
        while (q.next())
            for (int i = 0; i < n; ++i)
                sink += q.value(i).toString().size();
    }
    QSqlDatabase local = QSqlDatabase::database(Tdbhouse::bdado);
    local.transaction();
    QSqlQuery del(local);
    del.exec(QStringLiteral("delete from x_cwmxb"));
    del.exec(QStringLiteral("delete from x_cwhzb"));
    QSqlQuery ins(local), sum(local);
    ins.prepare(QStringLiteral("insert into x_cwmxb (khbh, khmc, drq, strdrq, djh, spmc, xhgg, dw, sl, dj, je, yfkje, qkje, "
                               "bzsm, ksrq, jsrq, pxdrq, khbhxs, ye, zdjh) values (:khbh, :khmc, :drq, :strdrq, :djh, :spmc, "
                               ":xhgg, :dw, :sl, :dj, :je, :yfkje, :qkje, :bzsm, :ksrq, :jsrq, :pxdrq, :khbhxs, :ye, :zdjh)"));
    for (int i = 0; i < rows; ++i) {
        for (const char *p : {":khbh", ":khmc", ":strdrq", ":djh", ":spmc", ":xhgg", ":dw", ":bzsm", ":khbhxs", ":zdjh"})
            ins.bindValue(QLatin1String(p), QStringLiteral("x"));
        for (const char *p : {":sl", ":dj", ":je", ":yfkje", ":qkje", ":ye"})
            ins.bindValue(QLatin1String(p), 1.5);
        for (const char *p : {":drq", ":ksrq", ":jsrq", ":pxdrq"})
            ins.bindValue(QLatin1String(p), Dialect::dateParam(Start));
        if (!ins.exec())
            throw DbError(ins.lastError().text());
    }
    sum.prepare(QStringLiteral("insert into x_cwhzb (khbh, khmc, ksrq, jsrq, sqje, bqxsje, bqfkje, bqjyje, dzrq, zdr, sqye, ye) "
                               "values (:k, :n, :s, :e, 1, 1, 1, 1, :s, 'bench', 0, 0)"));
    for (int k = 0; k < Customers; ++k) {
        sum.bindValue(QStringLiteral(":k"), code(k));
        sum.bindValue(QStringLiteral(":n"), QStringLiteral("客户"));
        sum.bindValue(QStringLiteral(":s"), Dialect::dateParam(Start));
        sum.bindValue(QStringLiteral(":e"), Dialect::dateParam(End));
        sum.exec();
    }
    local.commit();
    if (sink < 0)
        std::printf("?");
    return t.nsecsElapsed() / 1e6;
}

void report(const char *engine)
{
    seed();
    const StatementStore::RunValues v{QDate::currentDate(), QStringLiteral("bench")};
    StatementStore::runAll(StatementProfile::receivables(), Start, End, v);   // warm up
    QElapsedTimer t;
    t.start();
    const int parties = StatementStore::runAll(StatementProfile::receivables(), Start, End, v);
    const double run = t.nsecsElapsed() / 1e6;
    QSqlQuery n(QSqlDatabase::database(Tdbhouse::bdado));
    n.exec(QStringLiteral("select count(*) from x_cwmxb"));
    n.next();
    const int rows = n.value(0).toInt();
    const double plain = plainPass(rows);
    std::printf("%-10s %d customers, %d lines, %d receipts: statements %.0f ms (%d work lines), plain pass %.0f ms, "
                "ratio %.2f\n",
                engine, parties, Lines, Receipts, run, rows, plain, run / plain);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchDb::forEachEngine(app.arguments(), 1, [](const char *engine) { report(engine); });
}
