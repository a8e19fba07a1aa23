#pragma once
#include "platform/exactsum.h"
#include "platform/moneytext.h"
#include <QString>
#include <QVariant>

class Query;

// Adds stored money amounts exactly: each amount counts as the decimal it was typed (its
// shortest text), the sum is kept in a scaled integer, and the result is rounded to cents
// with an exact half going to the even cent. 0.1 + 0.2 gives exactly 0.3.
class MoneySum {
public:
    void add(double amount) { m_sum.add(amount); }
    void add(const QVariant &amount);   // a null value adds nothing
    // The sum rounded to cents in its shortest form: "0", "1234.5", "-0.03".
    QString text() const;
    double value() const;               // the sum rounded to cents

private:
    ExactSum m_sum;
};

// Opens the query (a statement selecting amounts in its first column), sums them with
// MoneySum, closes it and returns the text of the sum ("0" when no row).
QString SumAmounts(Query &q);
