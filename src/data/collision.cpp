#include "data/collision.h"
#include <QRandomGenerator>
#include <QThread>

namespace Collision {

void afterFailure(const DbError &e, int attempt, const QElapsedTimer &since, bool joined)
{
    const bool collided = e.kind() == DbError::Kind::Duplicate || e.kind() == DbError::Kind::Conflict;
    if (!collided || joined)
        throw e;
    if (attempt >= MaxAttempts || since.elapsed() >= MaxMillis)
        throw e.settled();
    // Longer pauses as the tries go on, each drawn at random.
    const int most = qMin(20 + 30 * attempt, 300);
    QThread::msleep(QRandomGenerator::global()->bounded(5, most));
}
}
