// Saving a 50-line sales document through the document store, against inserting the same
// rows (lines, receivable lines, header) with prepared statements in one plain transaction.
//
//   bench_documentsave [N]                 embedded SQLite business database
//   bench_documentsave [N] HOST PORT USER  and a PostgreSQL server (a database is created
//                                          and dropped; password from VELMORA_DB_PASSWORD)
#include "benchdb.h"
#include "data/dbhouse.h"
#include "data/setup.h"
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include "documents/documentlist.h"
#include "admin/session.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {
const int Lines = 50;

using BenchDb::exec;

void seed()
{
    for (int g = 1; g <= 5; ++g) {
        const QString code = QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into s_spmcb (spbh, spmc, ssgs, mptcje, kptcje) values (:a, :b, 'X', 1, 1)"),
             {{"a", code}, {"b", QStringLiteral("气体%1").arg(g)}});
        for (double size : {15.0, 40.0})
            exec(QStringLiteral("insert into q_qtpkcb (spbh, spmc, xhgg, czpsl, xspsl) values (:a, :b, :c, 1000, 0)"),
                 {{"a", code}, {"b", QStringLiteral("气体%1").arg(g)}, {"c", size}});
    }
    for (int k = 1; k <= 20; ++k)
        exec(QStringLiteral("insert into q_khhzb (khbh, khmc) values (:a, :b)"),
             {{"a", QStringLiteral("K%1").arg(k, 4, 10, QLatin1Char('0'))}, {"b", QStringLiteral("客户%1").arg(k)}});
}

DocumentData document(int n)
{
    DocumentData d;
    double total = 0;
    for (int i = 0; i < Lines; ++i) {
        const double size = i % 2 ? 40 : 15, count = 1 + i % 7, price = 8000;
        const double tons = count * size / 1000, je = price * tons;
        total += je;
        d.lines << QVariantMap{{"spbh", QStringLiteral("G%1").arg(1 + i % 5, 2, 10, QLatin1Char('0'))},
                               {"spmc", QStringLiteral("气体")}, {"xhgg", size}, {"xsmpsl", count}, {"dj", price},
                               {"je", je}, {"xsqsl", tons}, {"bzsm", QString()}};
    }
    d.header = {{"djh", QStringLiteral("XSB%1").arg(n, 6, 10, QLatin1Char('0'))}, {"drq", QDate::currentDate()},
                {"khbh", QStringLiteral("K%1").arg(1 + n % 20, 4, 10, QLatin1Char('0'))}, {"khmc", QStringLiteral("客户")},
                {"lxr", QString()}, {"bzsm", QString()}, {"czy", QStringLiteral("bench")}, {"zje", total},
                {"ygbh", QString()}, {"ygxm", QString()}};
    return d;
}

double runStore(int n, const TDocumentProfile &p = DocumentProfiles::sales(), int from = 0)
{
    DocumentStore store(p);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        store.save(document(from + i), QString());
    return t.nsecsElapsed() / 1e6;
}

// The same rows, inserted by prepared statements in one transaction per document.
double runRaw(int n)
{
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    QSqlQuery line(db), recv(db), head(db);
    line.prepare(QStringLiteral(
        "insert into q_xsmxb (djh, drq, khbh, khmc, ygbh, ygxm, spbh, spmc, xhgg, dw, shkpsl, xsmpsl, dj, je, ljjpsl, "
        "bzsm, czy, mptcje, kptcje, xsqsl, ssgs) values (:djh, :drq, :khbh, :khmc, '', '', :spbh, :spmc, :xhgg, '', 0, "
        ":xsmpsl, :dj, :je, 0, '', :czy, 0, 0, :xsqsl, 'X')"));
    recv.prepare(QStringLiteral("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, dw, sl, dj, je, lx) "
                                "values (:djh, :drq, :khbh, :khmc, :spbh, :spmc, :xhgg, '', :sl, :dj, :je, '销售')"));
    head.prepare(QStringLiteral("insert into q_xshzb (djh, drq, khbh, khmc, zje, yskje, qkje, ygbh, ygxm, bzsm, czy, lxr) "
                                "values (:djh, :drq, :khbh, :khmc, :zje, 0, 0, '', '', '', :czy, '')"));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        DocumentData d = document(100000 + i);
        db.transaction();
        for (const QVariantMap &l : d.lines) {
            for (QSqlQuery *q : {&line, &recv}) {
                q->bindValue(QStringLiteral(":djh"), d.header.value("djh"));
                q->bindValue(QStringLiteral(":drq"), d.header.value("drq"));
                q->bindValue(QStringLiteral(":khbh"), d.header.value("khbh"));
                q->bindValue(QStringLiteral(":khmc"), d.header.value("khmc"));
                q->bindValue(QStringLiteral(":spbh"), l.value("spbh"));
                q->bindValue(QStringLiteral(":spmc"), l.value("spmc"));
                q->bindValue(QStringLiteral(":xhgg"), l.value("xhgg"));
                q->bindValue(QStringLiteral(":dj"), l.value("dj"));
                q->bindValue(QStringLiteral(":je"), l.value("je"));
            }
            line.bindValue(QStringLiteral(":xsmpsl"), l.value("xsmpsl"));
            line.bindValue(QStringLiteral(":czy"), d.header.value("czy"));
            line.bindValue(QStringLiteral(":xsqsl"), l.value("xsqsl"));
            recv.bindValue(QStringLiteral(":sl"), l.value("xsmpsl"));
            if (!line.exec() || !recv.exec())
                throw DbError(line.lastError().text() + recv.lastError().text());
        }
        head.bindValue(QStringLiteral(":djh"), d.header.value("djh"));
        head.bindValue(QStringLiteral(":drq"), d.header.value("drq"));
        head.bindValue(QStringLiteral(":khbh"), d.header.value("khbh"));
        head.bindValue(QStringLiteral(":khmc"), d.header.value("khmc"));
        head.bindValue(QStringLiteral(":zje"), d.header.value("zje"));
        head.bindValue(QStringLiteral(":czy"), d.header.value("czy"));
        if (!head.exec())
            throw DbError(head.lastError().text());
        db.commit();
    }
    return t.nsecsElapsed() / 1e6;
}

// The sales list over 100,000 stored documents: what opening it reads (the last 15 days)
// and what a query without dates reads.
void reportList(const char *engine)
{
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into q_xshzb (djh, drq, khbh, khmc, zje, yskje, qkje, czy) "
                               "values (:djh, :drq, 'K0001', :khmc, 100, 0, 0, 'bench')"));
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 100000; ++i) {
        ins.bindValue(QStringLiteral(":djh"), QStringLiteral("XSL%1").arg(i, 7, 10, QLatin1Char('0')));
        ins.bindValue(QStringLiteral(":drq"), today.addDays(-(i % 1500)));
        ins.bindValue(QStringLiteral(":khmc"), QStringLiteral("客户%1").arg(i % 300));
        ins.exec();
    }
    db.commit();
    for (bool period : {true, false}) {
        DocumentList::Filter f{QString(), period ? today.addDays(-15) : QDate(), period ? today : QDate()};
        QElapsedTimer t;
        t.start();
        Query &q = dbhouse->q(QStringLiteral("qrkhzcx"));
        DocumentList::setHeaderQuery(q, DocumentProfiles::sales(), f);
        q.open();
        Query &s = dbhouse->q(QStringLiteral("qsum"));
        DocumentList::setTotalQuery(s, DocumentProfiles::sales(), f);
        const QString total = DocumentList::totalText(s);
        std::printf("%-10s list of 100000 documents, %s: %d rows read in %.1f ms (total %s)\n", engine,
                    period ? "last 15 days" : "no dates", q.rowCount(), t.nsecsElapsed() / 1e6, qPrintable(total));
        q.close();
    }
}

void report(const char *engine, int n)
{
    seed();
    runStore(2);   // warm up
    const double store = runStore(n);
    const double raw = runRaw(n);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        TDocumentProfile p = DocumentProfiles::sales();
        p.counters.clear();
        std::printf("  without counters %.2f\n", runStore(n, p, 20000) / n);
        p.gasColumns.clear();
        std::printf("  without gas %.2f\n", runStore(n, p, 30000) / n);
        p.completeLine = nullptr;
        p.extraTables.clear();
        std::printf("  lines+header only %.2f\n", runStore(n, p, 40000) / n);
    }
    std::printf("%-10s %d documents of %d lines: store %.2f ms/doc, raw %.2f ms/doc, ratio %.2f\n", engine, n, Lines,
                store / n, raw / n, store / raw);
    reportList(engine);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int n = a.size() > 1 ? a[1].toInt() : 50;
    return BenchDb::forEachEngine(a, 2, [n](const char *engine) { report(engine, n); });
}
