/*
 * Runs a benchmark body against one database engine after another and supplies the measurements to
 * judge it by. forEachEngine creates fresh databases for an engine, opens the local and the
 * business connection, and calls the body with the engine's name. The body finds those connections
 * by their registered names, as do exec and plainStatementPass, so these work only while an engine
 * is open. The memory figures come from Linux's /proc and concern the whole process. Database
 * errors travel as DbError up to forEachEngine, which prints them and returns 1.
 */
#include "benchdb.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/setup.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

namespace BenchDb {

// Runs one statement on the business connection. Keys in values are given without the colon: a key
// "k" binds the placeholder :k.
void exec(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::adoacccon));
    q.prepare(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(q.lastError().text());
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

namespace {
// Finds the line starting with key and converts its kilobytes: "VmRSS:   20480 kB" loses the key
// and the blanks, the first word is 20480, and the result is 20. The key must include the colon,
// as it is cut off by length. A file that can't be opened or a missing key gives 0.
double statusMb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
}

double residentMb() { return statusMb("VmRSS:"); }
// VmHWM is the highest resident size so far. It never falls by itself, hence resetPeak.
double peakMb() { return statusMb("VmHWM:"); }

// Writing 5 to clear_refs sets the kernel's peak back to the current resident size. malloc_trim
// goes first, so that freed heap memory isn't part of that starting level. False means the peak
// still covers everything since the process started.
bool resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The yardstick for a statement run: reads the source rows up to end, then writes workLines detail
// rows and one summary row per customer, with fixed values and no calculation. It replaces the
// contents of x_cwmxb and x_cwhzb, so anything needed from them must be read before.
double plainStatementPass(const QDate &end, int workLines)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase biz = QSqlDatabase::database(Tdbhouse::adoacccon);
    // Adds up the text lengths of all values read, so that fetching and converting them has a used
    // result.
    double sink = 0;
    QStringList customers;
    // Each source read in the order its party index holds (code as codes compare, date,
    // number), with the conditions written as the indexes are read, so that no engine sorts.
    const QString code = Dialect::ciKey(QStringLiteral("khbh"));
    const QStringList reads{
        QStringLiteral("select khbh, khmc from q_khhzb order by khbh, khmc"),
        QStringLiteral("select khbh, iid, drq, djh, spmc, xhgg, dw, sl, dj, je, lx from q_xszlcwb where drq <= :e "
                       "order by %1, drq, djh, iid").arg(code),
        QStringLiteral("select khbh, iid, drq, djh, spmc, xhgg, dw, thsl, dj, thje from q_xsthmxb where drq <= :e "
                       "order by %1, drq, djh, iid").arg(code),
        QStringLiteral("select khbh, iid, zddh, djrq, hkje, zy from dd_hkb where bz = '应收款' and not (djrq > :e) "
                       "order by %1, djrq, zddh, iid").arg(code)};
    for (const QString &sql : reads) {
        QSqlQuery q(biz);
        // Rows are visited once in order, so the driver needn't keep earlier ones for going back.
        // It has to be set before the query is executed.
        q.setForwardOnly(true);
        q.prepare(sql);
        // The customer query has no end date, so the placeholder is bound only where it occurs.
        if (sql.contains(QLatin1String(":e")))
            q.bindValue(QStringLiteral(":e"), Dialect::dateParam(end));
        if (!q.exec())
            throw DbError(q.lastError().text());
        // Only the first query reads q_khhzb. Its codes are kept for the summary rows written at
        // the end.
        const bool first = customers.isEmpty() && sql.contains(QLatin1String("q_khhzb"));
        const int n = q.record().count();
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                sink += q.value(i).toString().size();
            if (first)
                customers << q.value(0).toString();
        }
    }
    // Emptying and refilling both work tables is a single transaction on the local database, so
    // the pass pays for one commit.
    QSqlDatabase local = QSqlDatabase::database(Tdbhouse::bdado);
    local.transaction();
    QSqlQuery del(local);
    del.exec(QStringLiteral("delete from x_cwmxb"));
    del.exec(QStringLiteral("delete from x_cwhzb"));
    // The work lines fifty to a statement, the rest one by one, as the statements write them.
    const QStringList texts{":khbh", ":khmc", ":strdrq", ":djh", ":spmc", ":xhgg", ":dw", ":bzsm", ":khbhxs", ":zdjh"};
    const QStringList amounts{":sl", ":dj", ":je", ":yfkje", ":qkje", ":ye"};
    const QStringList dates{":drq", ":ksrq", ":jsrq", ":pxdrq"};
    // Builds one insert with the given number of value groups. The row number is appended to each
    // placeholder, so two rows give :khbh0 and :khbh1, which the binding loop forms again as name
    // plus number.
    const auto insertSql = [](int rows) {
        QString sql = QStringLiteral("insert into x_cwmxb (khbh, khmc, drq, strdrq, djh, spmc, xhgg, dw, sl, dj, je, yfkje, qkje, "
                                     "bzsm, ksrq, jsrq, pxdrq, khbhxs, ye, zdjh) values ");
        for (int r = 0; r < rows; ++r)
            sql += QStringLiteral("%1(:khbh%2, :khmc%2, :drq%2, :strdrq%2, :djh%2, :spmc%2, :xhgg%2, :dw%2, :sl%2, :dj%2, :je%2, "
                                  ":yfkje%2, :qkje%2, :bzsm%2, :ksrq%2, :jsrq%2, :pxdrq%2, :khbhxs%2, :ye%2, :zdjh%2)")
                       .arg(r ? QStringLiteral(", ") : QString())
                       .arg(r);
        return sql;
    };
    constexpr int Batch = 50;
    for (const int rows : {Batch, 1}) {
        QSqlQuery ins(local);
        ins.prepare(insertSql(rows));
        // 1,234 work lines make 24 statements of fifty rows and then 34 of one row.
        const int statements = rows == Batch ? workLines / Batch : workLines % Batch;
        for (int k = 0; k < statements; ++k) {
            for (int r = 0; r < rows; ++r) {
                const QString at = QString::number(r);
                for (const QString &p : texts)
                    ins.bindValue(p + at, QStringLiteral("x"));
                for (const QString &p : amounts)
                    ins.bindValue(p + at, 1.5);
                for (const QString &p : dates)
                    ins.bindValue(p + at, Dialect::dateParam(end));
            }
            if (!ins.exec())
                throw DbError(ins.lastError().text());
        }
    }
    QSqlQuery sum(local);
    sum.prepare(QStringLiteral("insert into x_cwhzb (khbh, khmc, ksrq, jsrq, sqje, bqxsje, bqfkje, bqjyje, dzrq, zdr, sqye, ye) "
                               "values (:k, :n, :s, :e, 1, 1, 1, 1, :s, 'bench', 0, 0)"));
    for (const QString &k : customers) {
        sum.bindValue(QStringLiteral(":k"), k);
        sum.bindValue(QStringLiteral(":n"), QStringLiteral("客户"));
        sum.bindValue(QStringLiteral(":s"), Dialect::dateParam(end));
        sum.bindValue(QStringLiteral(":e"), Dialect::dateParam(end));
        sum.exec();
    }
    local.commit();
    // A sum of lengths is never negative, so nothing is printed; the test only makes use of sink.
    if (sink < 0)
        std::printf("?");
    return t.nsecsElapsed() / 1e6;
}

namespace {
// A fresh program folder (in `parent`, the temporary folder when empty) with both SQLite
// databases, open while `run` runs.
void onSqlite(const QString &parent, const char *engine, const std::function<void(const char *)> &run)
{
    // Declared before house, so the folder outlives it. Qt replaces the XXXXXX with random
    // characters, which keeps parallel runs apart.
    QTemporaryDir dir(parent.isEmpty() ? QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX")
                                       : parent + QStringLiteral("/velmora-bench-XXXXXX"));
    if (!dir.isValid())
        throw DbError(QStringLiteral("cannot create a folder in %1").arg(parent));
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    Tdbhouse::setProgramDir(dir.path());
    Tdbhouse house;
    Setup::createLocal(Tdbhouse::localDbPath());
    Setup::createBusinessSqlite(Tdbhouse::embeddedDbPath(), QString());
    QString err;
    // The second database is opened only if the first one succeeded, so err holds the message of
    // the one that failed.
    if (!house.openLocal(Tdbhouse::localDbPath(), &err) || !house.openBusinessSqlite(Tdbhouse::embeddedDbPath(), &err))
        throw DbError(err);
    run(engine);
}
}

int forEachEngine(const QStringList &a, int first, const std::function<void(const char *)> &run)
{
    return forEachEngine(a, first, run, nullptr);
}

// Runs on SQLite in the temporary folder, then on SQLite in memory if memoryEngine is named, then
// on PostgreSQL if host, port and user stand at a[first] to a[first + 2]. With first = 1 that
// takes four arguments, counting the program name. A DbError in one engine skips those after it.
int forEachEngine(const QStringList &a, int first, const std::function<void(const char *)> &run, const char *memoryEngine)
{
    try {
        // BENCH_PG_ONLY=1 with a server given: only PostgreSQL.
        if (!(qEnvironmentVariableIsSet("BENCH_PG_ONLY") && a.size() > first + 2)) {
            onSqlite(QString(), "SQLite", run);
            const QString memory = QStringLiteral("/dev/shm");
            // The file system type is checked because a /dev/shm that isn't tmpfs would put a disk
            // figure under the memory engine's name.
            if (memoryEngine && QStorageInfo(memory).fileSystemType() == "tmpfs")
                onSqlite(memory, memoryEngine, run);
            else if (memoryEngine)
                std::printf("%s: /dev/shm is no memory file system here\n", memoryEngine);
        }
        // The PostgreSQL run's program folder, for its local file.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("dat"));
        // Set again because the folders used by onSqlite are removed when it returns.
        Tdbhouse::setProgramDir(dir.path());
        if (a.size() > first + 2) {
            Setup::PgTarget t;
            t.host = a[first];
            t.port = a[first + 1].toInt();
            t.user = a[first + 2];
            t.password = qEnvironmentVariable("VELMORA_DB_PASSWORD");
            // The process id in the name lets several benchmarks use one server at the same time.
            t.database = QStringLiteral("velmora_bench_%1").arg(QCoreApplication::applicationPid());
            Setup::createPgDatabase(t);
            Setup::createLocal(Tdbhouse::localDbPath());
            {
                // The inner block ends house before the drop below, since PostgreSQL refuses to
                // drop a database that still has sessions.
                Tdbhouse house;
                Setup::createBusinessPg(t, QString());
                QString err;
                if (!house.openLocal(Tdbhouse::localDbPath(), &err)
                    || !house.openBusinessPg(t.host, t.port, t.database, t.user, t.password, &err))
                    throw DbError(err);
                run("PostgreSQL");
            }
            {
                // A connection can't drop the database it is connected to, so this one goes to the
                // postgres database. Its block ends before removeDatabase, which expects no handle
                // on the connection to be left.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_drop"));
                db.setHostName(t.host);
                db.setPort(t.port);
                db.setUserName(t.user);
                db.setPassword(t.password);
                db.setDatabaseName(QStringLiteral("postgres"));
                if (db.open())
                    QSqlQuery(db).exec(QStringLiteral("DROP DATABASE \"%1\"").arg(t.database));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_drop"));
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
}
