#pragma once
#include <QStringList>

// Operators for the operator and rights tests: admin (id 01, password 1234) and
// wang (id 02, password 111) with a few grants, plus grant rows left behind by "zhao",
// an operator who no longer exists.
namespace OperatorSeed {
void seed();
QStringList operators();        // "dm|loginuser|userid", sorted
QStringList grants();           // "loginuser|funcename", sorted
QStringList grantsOf(const QString &code);   // "funcename|funccname", sorted
QString storedPassword(const QString &code);
extern const QStringList SeedOperators;
extern const QStringList SeedGrants;
}
