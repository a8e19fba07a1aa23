#pragma once
#include <QString>
#include <optional>

class Query;

// One price row of q_khspjgb: the price of a gas for one customer ("客户") or supplier ("供货商").
struct Price {
    QString khbh, khmc, bz, spbh, spmc, xhgg, dw, bzsm;
    double dj = 0;
};

namespace PriceStore {
extern const QString Customer;   // "客户"
extern const QString Supplier;   // "供货商"
extern const QString DuplicateMessage;   // "存在相同的记录，不能再保存！"

// The list statement: party code or name contains `party`; gas code or name contains `gas`
// when given; kind when not "所有"; ordered by party code and kind.
void setListQuery(Query &q, const QString &party, const QString &gas, const QString &kind);
// True when another row (not `exceptIid`) holds this party, gas and kind.
bool exists(const QString &khbh, const QString &spbh, const QString &bz, int exceptIid = 0);
// Add and edit refuse a second price for one party, gas and kind (DbError with DuplicateMessage),
// and a customer, supplier or gas code that is not stored (DbError naming the field).
void add(const Price &p);
void update(int iid, const Price &p);
void remove(int iid);
// The import's write: the stored price of this party, gas and kind (codes compared as
// everywhere) is replaced by this one. Runs inside the caller's transaction.
void replace(const Price &p);
// The price a document takes: party + gas + kind.
std::optional<double> lookup(const QString &khbh, const QString &spbh, const QString &bz);
// The party pick of the price dialogs on the caller's pick-list query: customers
// ("客户", q_khhzb: name or code contains the text) or suppliers (q_gyshzb: name, contact or
// code contains it). Sets the statement; the pick opens it.
void setPartyPick(Query &q, const QString &kind, const QString &text);
// The gas pick: s_spmcb rows whose name, model text or code contains the text.
void setGasPick(Query &q, const QString &text);
}
