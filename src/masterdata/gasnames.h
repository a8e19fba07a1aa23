#pragma once
#include <QString>
#include <QStringList>

class Query;

// Gas names (s_spmcb): the list statement and the saves of the add and edit dialogs.
// Fields hold the text as typed; the six number fields are converted by save() before
// anything is written (empty becomes 0).
struct GasNameFields {
    QString spbh, spmc, xhgg, bzsm, ssgs;
    QString qcmpsl, qckpsl, mptcje, kptcje, sx, xx;
};

namespace GasNames {
extern const char *const Unit;   // "吨": the unit every save writes

// The list: gas names whose name contains the text, by code and name.
void setListQuery(Query &q, const QString &nameContains);
// Every gas name by name (the list after an add).
void setAllByNameQuery(Query &q);

extern const char *const DuplicateMessage;   // "存在相同记录！"
// The add dialog's checks in order; empty when the gas can be added, else the message.
// `proposed`: the code the dialog handed out (see Numbering::freeMasterCode), which is not
// refused for being stored: the insert takes the next free code then.
QString checkNew(const GasNameFields &f, const QString &proposed = QString());
// Inserts a new gas (after checkNew) and returns the code it is stored under. Converts the
// numbers first. A code stored meanwhile by another workstation is refused with
// DuplicateMessage (DbError), unless it is the proposed one.
QString insert(const GasNameFields &f, const QString &proposed = QString());
// Sets every column but the code of the gas with code `spbh` (the edit dialog); no checks.
void update(const QString &spbh, const GasNameFields &f);
void remove(qint64 iid);
QStringList units();       // distinct dw
QStringList companies();   // distinct ssgs
}
