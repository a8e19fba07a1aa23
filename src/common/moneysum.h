#pragma once
#include "platform/decimal.h"
#include "platform/moneytext.h"
#include <QString>
#include <QStringList>
#include <QVariant>

// The exact sum of a floating column over many rows, worked out by the database as Decimal
// sums the stored values, when every value has at most four decimals as Decimal reads it
// (amounts and quantities as typed): they are added up there as whole ten-thousandths.
namespace ExactSum {
// Three aggregate expressions over `field`: the sum of its ten-thousandths, the largest
// difference of a value from its rounded ten-thousandths, the largest magnitude.
QStringList expressions(const QString &field);
// The sum from the values of those three expressions (from `at` on); false when some value
// has more decimals (its sum must be read row by row).
bool from(const QVariantList &values, int at, Decimal &sum);
}
