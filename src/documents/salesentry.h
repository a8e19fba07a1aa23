#pragma once
#include <QString>
#include <QVariant>

class Query;

// The searches and look-ups of the sales entry form (statements with bound values only).
namespace SalesEntry {
// Customers whose name or code contains the text, ordered by code and name.
void setCustomerSearch(Query &q, const QString &text);
// Full-cylinder stock rows with their balance kcpsl2 (czpsl - xspsl) whose gas name or code
// contains the text. A cell that never held a value (null) matches no row.
void setFullStockSearch(Query &q, const QVariant &cell);
// The pick dialog's own search: gas code starting with the text or gas name containing it.
void setFullStockOwnSearch(Query &q, const QString &text);
// The price of a gas for a partner in q_khspjgb of the kind ("客户", "供货商"); 0 when none.
double partnerPrice(const QString &partner, const QString &gas, const QString &kind);
}
