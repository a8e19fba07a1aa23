#pragma once
#include "data/dbhouse.h"
#include <QElapsedTimer>

// Workstations saving at the same moment. A numbered save (or any write action that is one
// transaction of its own) runs through RetryCollisions: when another workstation got in its
// way - a key it wrote was taken meanwhile, a lock could not be had - it runs again after a
// short random pause, so workstations working in step drift apart; a few times at most and
// for a few seconds at most. The action reads what is stored afresh on every run (a taken
// number then gives the next free one). Inside a transaction that is already open on the
// connection it runs once: the enclosing action decides. When the tries are used up the
// failure is reported as the conflict with another workstation, never as a driver's text.
namespace Collision {
constexpr int MaxAttempts = 12;
constexpr int MaxMillis = 5000;
// After a failed run: returns (after the pause) when the action should run again, else
// throws what is to be reported.
void afterFailure(const DbError &e, int attempt, const QElapsedTimer &since, bool joined);
}

template <typename F>
auto RetryCollisions(F &&action, const QString &connection = Tdbhouse::adoacccon) -> decltype(action())
{
    const bool joined = Transaction::active(connection);
    QElapsedTimer since;
    since.start();
    for (int attempt = 1;; ++attempt) {
        try {
            return action();
        } catch (const DbError &e) {
            Collision::afterFailure(e, attempt, since, joined);
        }
    }
}
