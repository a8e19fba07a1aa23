#pragma once
#include "platform/decimal.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The closed expression set of report texts:
//   dataset.field          a field of the current row of that dataset (or `field` alone:
//                          the detail row in a detail band, else the master row)
//   123, 1.5, "text"       literals ('text' too)
//   + - * / ( ) unary -    arithmetic; + joins texts when either side is not a number
//   SUM(ds.field)          exact sum over the detail rows of the current master row
//                          (over all rows for any other dataset)
//   COUNT(ds)              number of those rows
//   FORMAT(x, "0.00")      numbers: "0", "0.00", "0.##", "#,##0.00", rounded as the screen
//                          rounds (an exact half of the number as typed to the even
//                          neighbour: 100.005 -> "100.00", 125.175 -> "125.18"); dates: "yyyy-MM-dd",
//                          "yyyy年MM月dd日" (any Qt date pattern)
//   CAPITALS(x)            amount in Chinese capitals, of the figure FORMAT(x, "0.00") shows
//   PAGE, PAGES            page number and total pages of the printout
// Nothing else: no scripts, no statements, no access outside the handed datasets.

class ReportExprContext {
public:
    virtual ~ReportExprContext() = default;
    // The field of the current row of a dataset (dataset empty: resolve a bare field).
    virtual QVariant field(const QString &dataset, const QString &field) const = 0;
    virtual double sum(const QString &dataset, const QString &field) const = 0;
    virtual int count(const QString &dataset) const = 0;
    virtual int page() const = 0;
    virtual int pages() const = 0;
};

class ReportExpr {
public:
    // Throws ReportError with the text and the position of the fault.
    static std::shared_ptr<ReportExpr> compile(const QString &text);
    QVariant eval(const ReportExprContext &ctx) const;
    // The dataset.field references (dataset empty for a bare field).
    QStringList fieldRefs() const;

    struct Node;
    std::shared_ptr<Node> root;
};

namespace ReportFormat {
// A value as shown without a format: numbers in their shortest form, dates as yyyy-MM-dd.
QString display(const QVariant &v);
QString format(const QVariant &v, const QString &pattern);
// A number read from a value (text converts, empty and null are 0); ok tells whether it was one.
double toNumber(const QVariant &v, bool *ok = nullptr);
// The same number as an exact decimal: a double as its shortest round-trip text, a text as
// written. SUM, + and - add these; FORMAT rounds them (an exact half to the even neighbour).
Decimal toDecimal(const QVariant &v, bool *ok = nullptr);
// Amount in Chinese capitals: the system's helper is installed here at start.
void setMoneyCapitals(std::function<QString(const QString &)> f);
QString moneyCapitals(const QVariant &amount);
}
