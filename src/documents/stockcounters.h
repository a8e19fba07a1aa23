#pragma once
#include "documents/documentprofile.h"

class Statements;

// Relative moves of the stored counters (bulk gas q_qtkcb, full cylinders q_qtpkcb,
// customer cylinders q_khmxb ...). A counter is never written absolutely here: a move adds
// to whatever is stored, so saves on several workstations add up.
namespace StockCounters {
// column := column + amount where the keys equal the row's values; returns the rows moved
// (0 when the counter row is missing: not an error).
int move(Statements &st, const CounterEffect &e, const QVariantMap &row, double amount);
// Inserts the counter row for the row's keys when none matches; true when it did.
bool createIfMissing(Statements &st, const CounterEffect &e, const QVariantMap &row);

// The moves of a whole document: lines with equal keys are added up first and each key
// is moved once, in the order its first line appears. `direction` +1 puts the lines on,
// -1 takes them off (undo and delete, never creating rows).
void apply(Statements &st, const CounterEffect &e, const QVector<QVariantMap> &rows, int direction);

// Locks the counter rows that the effects will move for the given line rows, ordered by
// table and key, so two saves moving the same rows wait for each other instead of
// deadlocking. Where the transaction already holds the whole database (SQLite) nothing
// is run.
void lockRows(Statements &st, const QVector<CounterEffect> &effects,
              const QVector<const QVector<QVariantMap> *> &rowSets);
}
