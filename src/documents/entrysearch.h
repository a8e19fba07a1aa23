#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

class Query;

// Searches of the stock-in, recovery and rental-return entry forms and of the filling
// dialog (bound values only).
namespace EntrySearch {
// Gas names (s_spmcb) whose name, size text or code contains the cell's (or field's) text, ordered
// by code and name. A cell that never held a value (null) matches no row.
void setGasNameSearch(Query &q, const QVariant &cell);
// Rental (recovery) documents whose customer name contains the text, dated within the
// period (an invalid date leaves that end open), ordered by number.
void setRentalSearch(Query &q, const QString &customerName, const QDate &from, const QDate &to);
// The lines of a rental document in entry order.
void setRentalLines(Query &q, const QString &rental);
// Rental lines still out (wghsl > 0) of customers whose name contains the text, dated
// within the period, ordered by document and gas.
void setNotReturnedSearch(Query &q, const QString &customerName, const QDate &from, const QDate &to);
}
