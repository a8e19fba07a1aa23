#pragma once
#include "documents/documentprofile.h"
#include "documents/fieldmapping.h"
#include <functional>
#include <memory>

class PreparedStatements;

// Relative moves of the stored counters (bulk gas q_qtkcb, full cylinders q_qtpkcb,
// customer cylinders q_khmxb ...). A counter is never written absolutely here: a move adds
// to whatever is stored, so saves on several workstations add up.
namespace StockCounters {
// The moves of one document's save, re-save or delete: the lines it takes off (`taken`, the
// stored lines) and those it puts on (`put`, the new lines). Lines with equal keys are added
// up, and every counter row they name is moved once by what is put on less what is taken
// off, table after table in a fixed order, the rows of a table locked in the order of its
// key, so that two actions moving the same rows wait for each other instead of
// deadlocking: the rows of a table are locked and moved by one statement (update ... where
// iid in (select ... order by key for update)). A row that is moved by nothing is left
// alone. A missing row is created only by an effect that creates rows and only for a key the
// new lines name: it then holds what they put on (one multi-row insert ... on conflict ... do
// update after the lock: a row another workstation created meanwhile is added to instead).
// Every other move of a missing row changes nothing. `afterEach` runs after each statement.
// The lines taken off and put on are read by the names of `columns`; the rows an effect
// creates read their "r." sources from the new lines. `kept`, when given, holds the
// statement texts the first move worked out for the later ones (the same effects and the
// same columns of the new lines each time: a store that saves document after document).
struct EffectTexts;
using StatementTexts = std::shared_ptr<const QVector<EffectTexts>>;
void move(PreparedStatements &st, const QVector<CounterEffect> &effects, const ServerLines &taken, const ServerLines &put,
          const std::function<void()> &afterEach = {}, StatementTexts *kept = nullptr);
}
