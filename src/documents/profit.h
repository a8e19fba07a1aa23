#pragma once
#include <QDate>
#include <QString>
#include <functional>

class Query;

// "利润统计": the sales totals of a period against its stock-in totals, written as one row of
// the local work table x_llb. Sums are exact to the cent (each stored total read as the
// decimal it was typed); returns, rentals and commissions are always 0.
namespace Profit {
struct Figures {
    double rkje = 0, xsje = 0, llje = 0;
    QDate from, to;
};
// Both dates are converted before anything changes: a text that is no date throws DbError
// and x_llb keeps what it held. Then x_llb is emptied and its one row written, in one
// transaction on the local database. `progress` sees 0, 15, 30, 90, 100.
Figures run(const QString &fromText, const QString &toText, const std::function<void(int)> &progress = {});
// The grid's statement over x_llb, ordered by iid.
void setGridQuery(Query &q);
}
