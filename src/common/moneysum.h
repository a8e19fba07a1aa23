#pragma once
#include "platform/decimal.h"
#include "platform/moneytext.h"
#include <QString>
#include <QStringList>
#include <QVariant>

class Query;

// Opens the query (a statement selecting amounts in its first column), sums them exactly
// (null adds nothing), closes it and returns the sum rounded to cents in its shortest form:
// "0" when no row, "1234.5", "-0.03".
QString SumAmounts(Query &q);

// The exact sum of a floating column over many rows, worked out by the database as Decimal
// sums the stored values, when every value is whole cents as Decimal reads it (the common
// case): they are added up there as whole numbers of cents.
namespace ExactSum {
// Three aggregate expressions over `field`: the sum of its cents, the largest difference of a
// value from its rounded cents, the largest magnitude.
QStringList expressions(const QString &field);
// The sum from the values of those three expressions (from `at` on); false when some value
// is not whole cents (its sum must be read row by row).
bool from(const QVariantList &values, int at, Decimal &sum);
}
