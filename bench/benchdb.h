#pragma once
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
}
