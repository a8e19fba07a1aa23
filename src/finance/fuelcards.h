#pragma once
#include "data/dbhouse.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Query;

// Fuel cards (w_kxxb: card number kh, class klb, balance ye) and their top-ups (w_kczb).
// A saved top-up raises its card's balance by its amount and a deleted one lowers it again;
// the balance only ever moves relatively in the database (ye = ye + amount), so top-ups saved
// and deleted on several workstations at once all count. Each save and each delete is one
// transaction with its balance move.
namespace FuelCards {

struct Filter {
    QString cardPrefix;   // the card number begins with it (case-insensitive)
    QDate from, to;       // inclusive; an invalid date leaves that end open
};
// The list (qczcx): the top-ups of the filter, by iid.
void setListQuery(Query &q, const Filter &f);
// The card pick (qdckh): cards whose number contains the text, by number.
void setCardSearch(Query &q, const QString &text);
// The fuel station names offered by the top-up dialog (w_jyzmcb), by name.
QStringList stationNames();
// The balance as shown: rounded to cents, shortest form ("0", "120.5").
QString balanceText(double balance);

// The top-up dialog's fields as typed.
struct Entry {
    QString card;         // kh
    QString cardClass;    // klb
    QString station;      // jyzmc
    QString amountText;   // czje; empty counts as 0
    QString remark;       // bzsm
    QString dateText;     // drq
};

struct Problem {
    enum Field { None, Card, Amount, Date };
    QString message;
    Field field = None;
    explicit operator bool() const { return !message.isEmpty(); }
};
// The checks in their order: card number empty, then the date and the amount as typed.
Problem check(const Entry &e, QDate *date, double *amount);

// Stores the top-up and raises the card's balance, in one transaction. Refused (DbError with
// the message, nothing stored) when a check fails or no card has the number.
void save(const Entry &e, const QString &connection = Tdbhouse::adoacccon);

// Deletes the top-up and lowers its card's balance by its amount, in one transaction.
// False when the top-up is no longer stored (deleted meanwhile, on another workstation):
// nothing is changed then. A top-up whose card is gone is deleted without a balance move.
bool remove(qint64 iid, const QString &connection = Tdbhouse::adoacccon);

// Test seam: runs once inside the next delete, after its top-up row is locked.
void setAfterLockHook(std::function<void()> hook);
}
