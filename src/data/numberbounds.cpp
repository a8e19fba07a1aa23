/*
 * Tests numbers against the shared limit, refusing NaN and infinity, and words the refusal, with
 * computed values shown to 15 significant digits.
 */
#include "data/numberbounds.h"
#include <cmath>

bool NumberInBounds(double value) { return std::isfinite(value) && std::fabs(value) < NumberLimit; }

QString NumberBoundProblem(const QString &label, const QString &shown)
{
    return QStringLiteral("%1“%2”超出允许的范围：数值的绝对值必须小于10000000000！").arg(label, shown);
}

QString NumberBoundProblem(const QString &label, double value)
{
    return NumberBoundProblem(label, QString::number(value, 'g', 15));
}
