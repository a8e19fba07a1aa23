#pragma once
#include "platform/decimal.h"
#include "platform/moneytext.h"
#include <QString>

class Query;

// Opens the query (a statement selecting amounts in its first column), sums them exactly
// (null adds nothing), closes it and returns the sum rounded to cents in its shortest form:
// "0" when no row, "1234.5", "-0.03".
QString SumAmounts(Query &q);
