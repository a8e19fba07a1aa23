#pragma once
#include <QString>

// The customers, suppliers and gases that a save names, looked up inside the save's
// transaction on the business connection.
namespace StoredCodes {

enum class Kind { Customer, Supplier, Gas };

// The code must name a stored row (compared as lookups compare codes: case and trailing
// blanks ignored); an empty code names nothing and passes. The row is held until the
// transaction ends (PostgreSQL: FOR SHARE), so another workstation's delete waits for the
// save; a row that another workstation replaced meanwhile (delete, then insert) is looked up
// again. Throws DbError with a message naming the field when the code is not stored.
void require(Kind kind, const QString &code);
// As require(), but tells whether the code is stored instead of refusing it (an empty code
// is not stored); the row found is held the same way.
bool hold(Kind kind, const QString &code);
// The field and the kind of record a code of this kind names ("气体编号", "气体").
QString fieldName(Kind kind);
QString recordName(Kind kind);

// Locks the stored row of the code for its delete (PostgreSQL: FOR UPDATE), so that a save
// naming it either comes first (and the delete sees what it stored) or finds it gone.
void lockForDelete(Kind kind, const QString &code);
}
