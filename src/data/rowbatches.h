#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class Query;

// Writing many rows with a few statements for each batch of them: an import of many
// thousands. Runs inside the caller's transaction on the business connection.
namespace RowBatches {

// Rows a batch statement carries: a few thousand values, well within both engines' limits.
constexpr int Rows = 400;
// Rows written under one savepoint: a few batches.
constexpr int SavepointRows = 2000;
// The sizes write() uses: Rows and SavepointRows, unless a test set others.
int batchRows();
int savepointRows();
// For tests only: batches of `rows` rows and `savepoint` rows under one savepoint, so that a
// test crosses those bounds with a handful of rows. setSizesForTests(Rows, SavepointRows)
// puts back the program's sizes.
void setSizesForTests(int rows, int savepoint);

struct Writer {
    // Writes rows [from, from + n), whose keys differ from each other.
    std::function<void(int from, int n)> batch;
    // Writes row i alone, as a single save does.
    std::function<void(int i)> one;
    // Called after a batch was written again one row at a time: what the batches keep of
    // the stored rows is read again. May be empty.
    std::function<void()> reread;
};

// Writes the rows in order as one save after another would: a batch ends before a key it
// already holds (the later row then replaces the earlier one in the next batch). A few
// batches run under one savepoint; when one fails, they are undone and written again one row
// at a time, which finds the row that cannot be stored (its index goes to `failedRow`, when
// given, and the error is thrown) or stores them all (keys that the engine folds alike where
// `keys` differ). `progress(done)` is told how many rows are written so far.
void write(const QStringList &keys, const Writer &w, int *failedRow = nullptr,
           const std::function<void(int)> &progress = {});

// "insert into <table> (<columns>) values (:v0_0, :v0_1, ...), (:v1_0, ...)" for `rows`
// rows, each value with a placeholder of its own (the SQLite driver binds a repeated name in
// time that grows with the square of the values), in row order: a statement binds the rows'
// values one row after another. Each text is made once.
const QString &valuesInsert(const QString &table, const QStringList &columns, int rows);
// The row counts of the statements that insert n rows: as many of `largest` as fit, then
// powers of two (50 rows with 64: 32, 16, 2). Few statements for any n, and few texts, each
// prepared once.
QVector<int> chunks(int n, int largest);
// The values of rows [from, from + n), one row after another.
QVariantList flat(const QVector<QVariantList> &rows, int from, int n);

// "(:p0, :p1, ...)" for n values named `prefix`, and their binding.
QString placeholders(const QString &prefix, int n);
void bindList(Query &q, const QString &prefix, const QVariantList &values);

// Deletes rows of `table` by iid, a few dozen at a time: PostgreSQL reads a long list of
// keys from its index only while the table is large for its statistics, which an import's
// own transaction leaves behind; a short list it always reads from the index.
void deleteByIid(const QString &table, QVariantList iids);

// After many rows are written at once (an import), PostgreSQL is told to read the tables'
// statistics again, so that the next lookups by code use the index at once rather than when
// its own cleaner gets round to it. A refusal is left aside; nothing on SQLite.
constexpr int StatisticsRows = 1000;
void refreshStatistics(const QStringList &tables);
}
