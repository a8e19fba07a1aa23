// Saving a 50-line sales document through the document store, against inserting the same
// rows (lines, receivable lines, header) with the same multi-row statements in one plain transaction,
// with 1,000 and with 100,000 documents stored before. The two take turns in rounds of ten
// documents, so that a machine's changing speed falls on both alike.
//
//   bench_documentsave [N]                 embedded SQLite business database, on disk and on
//                                          a memory file system (/dev/shm)
//   bench_documentsave [N] HOST PORT USER  and a PostgreSQL server (a database is created
//                                          and dropped; password from VELMORA_DB_PASSWORD)
// N: documents saved each way at each number of stored documents (default 100).
#include "benchdb.h"
#include "data/dbhouse.h"
#include "data/setup.h"
#include "documents/documentprofile.h"
#include "documents/documentstore.h"
#include "documents/documentlist.h"
#include "data/rowbatches.h"
#include "admin/session.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unordered_map>


namespace {
// A multiple of ten spreads the lines evenly: document() cycles through five gas codes and two
// sizes, so ten lines in a row cover every pairing once and 50 lines cover each pairing five
// times.
const int Lines = 50;

using BenchDb::exec;

// Puts in the master rows that document() refers to: gases G01 to G05, each in sizes 15 and 40,
// and customers K0001 to K0020. The codes are built separately here and there, so a change to a
// range or a padding width has to be made in both places.
void seed()
{
    for (int g = 1; g <= 5; ++g) {
        const QString code = QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into s_spmcb (spbh, spmc, ssgs, mptcje, kptcje) values (:a, :b, 'X', 1, 1)"),
             {{"a", code}, {"b", QStringLiteral("气体%1").arg(g)}});
        // These two sizes are the ones document() alternates between; a further size there would
        // need its q_qtpkcb rows here.
        for (double size : {15.0, 40.0})
            exec(QStringLiteral("insert into q_qtpkcb (spbh, spmc, xhgg, czpsl, xspsl) values (:a, :b, :c, 1000, 0)"),
                 {{"a", code}, {"b", QStringLiteral("气体%1").arg(g)}, {"c", size}});
    }
    for (int k = 1; k <= 20; ++k)
        exec(QStringLiteral("insert into q_khhzb (khbh, khmc) values (:a, :b)"),
             {{"a", QStringLiteral("K%1").arg(k, 4, 10, QLatin1Char('0'))}, {"b", QStringLiteral("客户%1").arg(k)}});
}

// Builds document n from its number alone. The lines are the same for every n; only the document
// number and the customer change, so both ways of saving get equal work. Customers repeat every 20
// numbers: n = 0 and n = 20 both give K0001.
DocumentData document(int n)
{
    DocumentData d;
    double total = 0;
    for (int i = 0; i < Lines; ++i) {
        // Line i = 1, for example, has size 40 and count 2, which makes 2 * 40 / 1000 = 0.08 tons
        // and an amount of 8000 * 0.08 = 640.
        const double size = i % 2 ? 40 : 15, count = 1 + i % 7, price = 8000;
        const double tons = count * size / 1000, je = price * tons;
        total += je;
        d.lines << QVariantMap{{"spbh", QStringLiteral("G%1").arg(1 + i % 5, 2, 10, QLatin1Char('0'))},
                               {"spmc", QStringLiteral("气体")}, {"xhgg", size}, {"xsmpsl", count}, {"dj", price},
                               {"je", je}, {"xsqsl", tons}, {"bzsm", QString()}};
    }
    // The prefix XSB keeps these numbers apart from the XSH numbers of storeDocuments(), so the
    // two series may overlap in n without clashing.
    d.header = {{"djh", QStringLiteral("XSB%1").arg(n, 6, 10, QLatin1Char('0'))}, {"drq", QDate::currentDate()},
                {"khbh", QStringLiteral("K%1").arg(1 + n % 20, 4, 10, QLatin1Char('0'))}, {"khmc", QStringLiteral("客户")},
                {"lxr", QString()}, {"bzsm", QString()}, {"czy", QStringLiteral("bench")}, {"zje", total},
                {"ygbh", QString()}, {"ygxm", QString()}};
    return d;
}

// Saves documents from .. from + n - 1 and returns the milliseconds taken. Building each document
// falls inside the timed part, as it does in Raw::run(), so it weighs on both sides alike.
double runStore(DocumentStore &store, int n, int from)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        store.save(document(from + i), QString());
    return t.nsecsElapsed() / 1e6;
}

// For a profile that differs from the one report() measures with. The store is made before the
// inner overload starts its timer, so making it is not counted, but whatever a new store does on
// its first save is.
double runStore(int n, const TDocumentProfile &p, int from)
{
    DocumentStore store(p);
    return runStore(store, n, from);
}

// The same rows (lines, receivable lines, header), inserted in one transaction per document
// by the same kind of statements as the store's: a few dozen rows a statement (64 at most),
// every value bound, each statement text prepared once.
class Raw {
public:
    Raw() : m_db(QSqlDatabase::database(Tdbhouse::adoacccon)) {}
    double run(int n, int from)
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            save(document(from + i));
        return t.nsecsElapsed() / 1e6;
    }

private:
    void insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
    {
        int from = 0;
        // The statement text depends on the number of rows, so each chunk size of a table gets its
        // own entry in m_prepared. Later documents split the same way and find their statements
        // ready.
        for (const int n : RowBatches::chunks(int(rows.size()), 64)) {
            const QString &sql = RowBatches::valuesInsert(table, columns, n);
            auto it = m_prepared.find(sql);
            if (it == m_prepared.end()) {
                // The map owns the query through a pointer, so the prepared statement stays where
                // it is when the map grows.
                it = m_prepared.emplace(sql, std::make_unique<QSqlQuery>(m_db)).first;
                it->second->prepare(sql);
            }
            QSqlQuery &q = *it->second;
            // The query is reused, so every placeholder is bound anew each time. The names
            // :v<row>_<column> count rows from 0 within the chunk, while rows[from + r] counts
            // through the whole list.
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < columns.size(); ++c)
                    q.bindValue(QStringLiteral(":v%1_%2").arg(r).arg(c), rows[from + r][c]);
            if (!q.exec())
                throw DbError(q.lastError().text());
            from += n;
        }
    }
    void save(const DocumentData &d)
    {
        const QVariantMap &h = d.header;
        const QVariant djh = h.value("djh"), drq = h.value("drq"), khbh = h.value("khbh"), khmc = h.value("khmc"),
                       czy = h.value("czy"), none = QStringLiteral(""), zero = 0.0;
        QVector<QVariantList> lines, receivables;
        for (const QVariantMap &l : d.lines) {
            // Values go by position: their order and number must match the column list given to
            // insertRows() below, and likewise for the receivables. A value added in one place
            // only would shift the rest into wrong columns.
            lines << QVariantList{djh, drq, khbh, khmc, none, none, l.value("spbh"), l.value("spmc"), l.value("xhgg"), none,
                                  zero, l.value("xsmpsl"), l.value("dj"), l.value("je"), zero, none, czy, zero, zero,
                                  l.value("xsqsl"), QStringLiteral("X")};
            receivables << QVariantList{djh, drq, khbh, khmc, l.value("spbh"), l.value("spmc"), l.value("xhgg"), none,
                                        l.value("xsmpsl"), l.value("dj"), l.value("je"), QStringLiteral("销售")};
        }
        // One transaction spans all three tables, so a document costs a single commit. Without it
        // each statement would commit by itself, and on disk that cost would swamp the inserts
        // being measured.
        m_db.transaction();
        insertRows(QStringLiteral("q_xsmxb"),
                   {"djh", "drq", "khbh", "khmc", "ygbh", "ygxm", "spbh", "spmc", "xhgg", "dw", "shkpsl", "xsmpsl", "dj", "je",
                    "ljjpsl", "bzsm", "czy", "mptcje", "kptcje", "xsqsl", "ssgs"},
                   lines);
        insertRows(QStringLiteral("q_xszlcwb"), {"djh", "drq", "khbh", "khmc", "spbh", "spmc", "xhgg", "dw", "sl", "dj", "je", "lx"},
                   receivables);
        insertRows(QStringLiteral("q_xshzb"), {"djh", "drq", "khbh", "khmc", "zje", "yskje", "qkje", "ygbh", "ygxm", "bzsm", "czy", "lxr"},
                   {{djh, drq, khbh, khmc, h.value("zje"), zero, zero, none, none, none, czy, none}});
        if (!m_db.commit())
            throw DbError(m_db.lastError().text());
    }
    QSqlDatabase m_db;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
};

// Stored documents numbered from `from` up to `to`, each a header with three lines and
// their receivable lines, inserted in one statement per table, dated over the last 1500 days.
void storeDocuments(const char *engine, int from, int to)
{
    const bool pg = QByteArray(engine) == "PostgreSQL";
    const QString today = pg ? QStringLiteral("current_date - (n % 1500)") : QStringLiteral("date('now', '-' || (n % 1500) || ' days')");
    // Both ends are included: from = 40 and to = 999 give 960 numbers. The first number is
    // produced without a test, so `from` must not be greater than `to`.
    const QString numbers = QStringLiteral("with recursive s(n) as (select cast(:from as integer) union all "
                                           "select n + 1 from s where n < cast(:to as integer)) ");
    const QString three = QStringLiteral(" cross join (select 15 as k union all select 40 union all select 50) g");
    // The same range is bound to all three statements, which keeps headers, lines and receivable
    // lines on the same document numbers.
    const QVariantMap range{{"from", from}, {"to", to}};
    exec(numbers + QStringLiteral("insert into q_xshzb (djh, drq, khbh, khmc, zje, yskje, qkje, ygbh, ygxm, bzsm, czy, lxr) "
                                  "select 'XSH' || n, %1, 'K0001', '客户', 100, 0, 0, '', '', '', 'bench', '' from s").arg(today),
         range);
    exec(numbers + QStringLiteral("insert into q_xsmxb (djh, drq, khbh, khmc, ygbh, ygxm, spbh, spmc, xhgg, dw, shkpsl, "
                                  "xsmpsl, dj, je, ljjpsl, bzsm, czy, mptcje, kptcje, xsqsl, ssgs) select 'XSH' || n, %1, "
                                  "'K0001', '客户', '', '', 'G01', '气体', g.k, '', 0, 1, 8000, 8 * g.k, 0, '', 'bench', 0, 0, "
                                  "g.k / 1000.0, 'X' from s%2").arg(today, three),
         range);
    exec(numbers + QStringLiteral("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, dw, sl, dj, je, lx) "
                                  "select 'XSH' || n, %1, 'K0001', '客户', 'G01', '气体', g.k, '', 1, 8000, 8 * g.k, '销售' "
                                  "from s%2").arg(today, three),
         range);
    // PostgreSQL plans by its collected statistics; after a bulk insert they would still describe
    // the much smaller tables until refreshed.
    if (pg)
        QSqlQuery(QSqlDatabase::database(Tdbhouse::adoacccon)).exec(QStringLiteral("analyze"));
}

struct Figures {
    double store = 0, raw = 0;   // ms
};

// `n` documents each way, in rounds of ten that take turns going first.
Figures measure(DocumentStore &store, Raw &raw, int n, int &next)
{
    const int round = 10;
    Figures f;
    // The last round may be short: n = 25 runs rounds of 10, 10 and 5.
    for (int done = 0, r = 0; done < n; done += round, ++r) {
        const int k = qMin(round, n - done);
        if (r % 2) {
            // In both branches the store takes numbers next .. next + k - 1 and the raw way the k
            // after them, so no number is used twice, whichever goes first. `next` then moves on
            // by 2 * k and, being a reference, carries over to the caller's following call.
            f.store += runStore(store, k, next);
            f.raw += raw.run(k, next + k);
        } else {
            f.raw += raw.run(k, next + k);
            f.store += runStore(store, k, next);
        }
        next += 2 * k;
    }
    return f;
}

// The sales list over the stored documents: what opening it reads (the last 15 days)
// and what a query without dates reads.
void reportList(const char *engine)
{
    const QDate today = QDate::currentDate();
    for (bool period : {true, false}) {
        // Invalid dates stand for no limit on that side, so the second pass reads the list without
        // a period.
        DocumentList::Filter f{QString(), period ? today.addDays(-15) : QDate(), period ? today : QDate()};
        QElapsedTimer t;
        t.start();
        Query q(QStringLiteral("qrkhzcx"), Tdbhouse::adoacccon);
        DocumentList::setHeaderQuery(q, DocumentProfiles::sales(), f);
        q.open();
        Query s(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        DocumentList::setTotalQuery(s, DocumentProfiles::sales(), f);
        // The time printed below covers both the rows and this total, since the timer started
        // before either query was set up.
        const QString total = DocumentList::totalText(s);
        std::printf("%-10s list of the stored documents, %s: %d rows read in %.1f ms (total %s)\n", engine,
                    period ? "last 15 days" : "no dates", q.rowCount(), t.nsecsElapsed() / 1e6, qPrintable(total));
        q.close();
    }
}

void report(const char *engine, int n)
{
    seed();
    DocumentStore store(DocumentProfiles::sales());
    Raw raw;
    int next = 0;
    runStore(store, 20, next);   // warm up; every customer's rows exist afterwards
    raw.run(20, next + 20);
    next += 40;
    // The 40 warm-up documents count as stored, so the first fill adds numbers 40 to 999 and
    // reaches 1,000. The second adds 1,000 to 99,999; the 2 * n documents saved by the first
    // measure() come on top.
    int stored = next;
    for (int documents : {1000, 100000}) {
        storeDocuments(engine, stored, documents - 1);
        stored = documents;
        const Figures f = measure(store, raw, n, next);
        // Both times are divided by n because each way saved n documents. A ratio of 1.20 means
        // the store took 20 percent longer than the plain inserts.
        std::printf("%-10s %6d stored, %d documents of %d lines: store %.2f ms/doc, raw %.2f ms/doc, ratio %.2f\n", engine,
                    documents, n, Lines, f.store / n, f.raw / n, f.store / f.raw);
        std::fflush(stdout);
    }
    // The profile is stripped step by step and stays stripped, so the drop from one figure to the
    // next is roughly the cost of the part just removed. The starting numbers 200000, 300000 and
    // 400000 keep these runs clear of each other and of the numbers counted by `next`.
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        TDocumentProfile p = DocumentProfiles::sales();
        p.counters.clear();
        std::printf("  without counters %.2f\n", runStore(n, p, 200000) / n);
        p.gasColumns.clear();
        std::printf("  without gas %.2f\n", runStore(n, p, 300000) / n);
        p.completeLine = nullptr;
        p.extraTables.clear();
        std::printf("  lines+header only %.2f\n", runStore(n, p, 400000) / n);
    }
    // Only the presence of the variable counts; setting it to an empty value also skips the list.
    if (!qEnvironmentVariableIsSet("BENCH_SAVE_ONLY"))
        reportList(engine);
}
}

int main(int argc, char **argv)
{
    // Qt's SQL drivers are plugins and need an application object before a connection is opened.
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // N is read from the first argument, and the server's arguments are looked for from index 2,
    // so N has to be given whenever HOST PORT USER follow.
    const int n = a.size() > 1 ? a[1].toInt() : 100;
    return BenchDb::forEachEngine(a, 2, [n](const char *engine) { report(engine, n); }, "SQLite-mem");
}
