#pragma once
#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// The databases a benchmark runs on (with the local file of a fresh program folder): a
// fresh embedded SQLite business database, and a
// PostgreSQL one when the command line names a server after `firstServerArg`
// (HOST PORT USER; password from VELMORA_DB_PASSWORD; the database is created and
// dropped). `run` is called once per engine with the engine's name while the data module
// is open on it. Returns the process exit code; a DbError is printed.
namespace BenchDb {
int forEachEngine(const QStringList &args, int firstServerArg, const std::function<void(const char *engine)> &run);
// The same, with a second embedded SQLite database in a folder on a memory file system
// (/dev/shm, when it is one), run after the first under the name `memoryEngine`.
int forEachEngine(const QStringList &args, int firstServerArg, const std::function<void(const char *engine)> &run,
                  const char *memoryEngine);
// Runs one statement on the business connection with bound values; throws DbError.
void exec(const QString &sql, const QVariantMap &values = {});
// Milliseconds since the start of the call.
double timeMs(const std::function<void()> &work);

// The process's memory in MB from /proc/self/status: what is resident now (VmRSS) and the
// peak since the last resetPeak() (VmHWM). resetPeak() first gives freed memory back to the
// system, so that an earlier step does not stay in the next figure; false when the kernel
// does not let the peak be reset (each figure is then the peak so far).
double residentMb();
double peakMb();
bool resetPeak();

// A plain pass over what the statements of all customers up to `end` read and write: every
// customer, sales line, sales return line and receipt up to `end` read once with one query per
// source table, each in its party index's order, then `workLines` line rows (fifty to an
// insert) and one summary row per customer inserted into the local work tables in one
// transaction. Milliseconds.
double plainStatementPass(const QDate &end, int workLines);
}
