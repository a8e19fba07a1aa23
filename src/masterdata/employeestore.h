#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class Query;

// One employee row of jf_ygb as the dialogs edit it.
struct Employee {
    QString ygbh, ygxm, pyzjh, lxr, lxdh, zw, bzsm;
    QDate rzdrq;
    double jbgz = 0;
};

// Employees: the list statement and the writes of the add and edit dialogs.
namespace EmployeeStore {
// Sets the list statement on `q`: name or mnemonic from the beginning, contact exactly
// when given; ordered by iid.
void setListQuery(Query &q, const QString &nameOrMnemonic, const QString &contact);
// The add dialog: replaces any employee with the same code (one transaction; a second
// workstation saving the same code waits for it, then replaces what it stored).
// `proposed`: the code the dialog handed out for a new employee (see
// Numbering::freeMasterCode). Returns the code the employee is stored under.
QString add(const Employee &e, const QString &proposed = QString());
// The edit dialog: updates the row by iid (code included).
void update(int iid, const Employee &e);
void remove(int iid);
QStringList posts();   // the distinct stored posts, ordered

// Reading typed values; false when the text does not read (empty wage reads as 0).
bool readWage(const QString &text, double *value);
bool readDate(const QString &text, QDate *value);
}
