#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class Query;

// Daily other expenses (s_rczcb, djh unique): the list of a period and fee name, its total,
// and the save of one expense. An expense is changed by deleting its row and inserting it
// again, in one transaction.
namespace Expenses {

struct Filter {
    QString feeName;   // empty or "所有": every fee name
    QDate from, to;    // inclusive; an invalid date leaves that end open
};
void setListQuery(Query &q, const Filter &f);
QString total(const Filter &f);   // exact to the cent, shortest form, "0" when none

QStringList feeNames();   // w_sfxmb.xmmc ordered
QStringList handlers();   // jf_ygb.ygxm ordered

// The dialog's fields as typed.
struct Entry {
    QString number;       // djh
    QString dateText;     // drq
    QString feeName;      // fymc
    QString summary;      // zy
    QString amountText;   // je; empty counts as 0
    QString handler;      // jbr
    QString remark;       // bzsm
};

struct Problem {
    enum Field { None, Date, FeeName, Amount };
    QString message;
    Field field = None;
    explicit operator bool() const { return !message.isEmpty(); }
};
// The checks in their order: date empty, fee name empty, then the date and amount as typed.
Problem check(const Entry &e, QDate *date, double *amount);

struct Result {
    bool changed = false;   // a stored expense was replaced ("修改成功！")
    QString number;         // the number stored under
};
// `loadedNumber`: the number of the stored expense the dialog was opened on ("修改"), empty
// for a new one. Only that expense is replaced; a new expense whose number was taken
// meanwhile is stored under the next free number. Checks first (DbError with the message).
Result save(const Entry &e, const QString &loadedNumber);
void remove(int iid);

// Test seam: the next replacing save fails after its delete.
void setFailAfterDelete(bool fail);
}
