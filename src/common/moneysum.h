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
// sums the stored values: those that are whole cents, or whole ten-thousandths, as Decimal
// reads them, are added up there as whole numbers of those units; the others are counted.
namespace ExactSum {
// Three aggregate expressions over `field`: its cents, its ten-thousandths, the values that are neither.
QStringList expressions(const QString &field);
// The sum from the values of those three expressions (from `at` on); false when some value
// is neither (its sum must be read row by row).
bool from(const QVariantList &values, int at, Decimal &sum);
}
