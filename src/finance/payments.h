#pragma once
#include "finance/moneyjournal.h"
#include "masterdata/picklists.h"
#include <QDate>
#include <QString>

class Query;

// The transport side of the money journal: payments to outside parties (an outside fleet, a
// repair shop, a parts supplier or driver, a fuel station) with a vehicle plate and a
// transport document, stored in dd_hkb as "应付款"; and other expenses, stored in w_qtkzb.

// What a check found wrong: the message for the operator and the field to put the focus on.
struct PaymentProblem {
    enum Field { None, Summary, Date, Amount, Settlement };
    QString message;
    Field field = None;
    explicit operator bool() const { return !message.isEmpty(); }
};

namespace VehiclePayments {

// One payment as the dialog holds it.
struct Entry {
    QString number;        // the automatic number taken at the dialog's reset
    QString summary;       // zy
    QString amountText;    // hkje as typed
    QString dateText;      // djrq as typed
    QString settlement;    // skfs
    QString partyName;     // khmc and khbh; may be empty
    QString plate;         // cphm; may be empty
    QString transportNo;   // qkdh and ysdjh; may be empty
};

// The checks in their order (summary, date, amount, settlement kind), then the amount and the
// date as typed. On success `amount` and `date` hold the converted values.
PaymentProblem check(const Entry &e, double *amount, QDate *date);
// The journal row the entry is stored as, by `operatorCode`.
MoneyJournal::Row row(const Entry &e, double amount, const QDate &date, const QString &operatorCode);
// Checks (a failed check throws DbError with its message), then inserts the row by the
// current operator; returns the number it was stored under.
QString save(const Entry &e);
// The payments list and total: every "应付款" row of the filter.
void setListQuery(Query &q, const MoneyJournal::Filter &f);
QString total(const MoneyJournal::Filter &f);
void remove(int iid);

} // namespace VehiclePayments

namespace OtherExpenses {

struct Filter {
    QString item;      // part of zy
    QDate from, to;    // inclusive; an invalid date leaves that end open
    QString plate;     // part of cphm, when not empty
};
void setListQuery(Query &q, const Filter &f);
QString total(const Filter &f);   // exact to the cent, shortest form, "0" when none

struct Entry {
    QString item;          // zy
    QString amountText;    // je as typed
    QString dateText;      // drq as typed
    QString remark;        // bzsm
    QString plate;         // cphm
    QString transportNo;   // ysdjh
};
// The checks in their order (item, date, amount), then the amount and the date as typed.
PaymentProblem check(const Entry &e, double *amount, QDate *date);
// Checks (DbError with the message), then inserts the row.
void save(const Entry &e);
void remove(int iid);

} // namespace OtherExpenses

// The pick lists of the payment and expense dialogs and the callers' statements on qty.
namespace TransportPicks {
PickListProfile dcwxc();     // repair shops          (qty)
PickListProfile dcjyzxx();   // fuel stations         (qty)
// Transport document lines (qty); the search takes its period from `period` when it runs.
PickListProfile dcysxx(std::function<QPair<QDate, QDate>()> period);

// The callers' statements, each "%" + text + "%" matched case-insensitively.
void setOutsideFleetSearch(Query &q, const QString &text);   // w_wdclxxb by cphm or sscd
void setRepairShopSearch(Query &q, const QString &text);     // w_wxcmcb by wxcmc or pyzjh
void setPartsSupplierSearch(Query &q, const QString &text);  // w_gysmcb by gysmc
void setFuelStationSearch(Query &q, const QString &text);    // w_jyzmcb by jyzmc
void setDocumentSearch(Query &q, const QString &text);       // w_yshzb by cphm or djh
// w_ysmxb by cphm or djh, within the period (an invalid date leaves that end open).
void setLineSearch(Query &q, const QString &text, const QDate &from, const QDate &to);
}
