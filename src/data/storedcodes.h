#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class PreparedStatements;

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
// The same for all the codes of a save at once, in one statement on `st`, reading `columns`
// of each row besides: the rows in the order of `codes` (an empty code's row is read when
// one is stored, and is not required). The message names the first code, in that order,
// that is not stored.
QVector<QVariantMap> requireAll(PreparedStatements &st, Kind kind, const QStringList &codes,
                                const QStringList &columns = {});
// As require(), but tells whether the code is stored instead of refusing it (an empty code
// is not stored); the row found is held the same way.
bool hold(Kind kind, const QString &code);
// Each code's key as the code indexes hold it and lookups compare it, lower(rtrim(code)),
// in the order of `codes`: worked out here for ASCII letters, which both engines fold
// alike, by the database for the others, hundreds in one statement.
QStringList keys(const QStringList &codes);
// hold() for many codes at once, a few statements for hundreds of codes: each code as its
// stored row spells it ("kh00001  " -> "KH00001"), empty when it is not stored, in the order
// of `codes`.
QStringList holdAll(Kind kind, const QStringList &codes);
// The field a code of this kind names ("气体编号").
QString fieldName(Kind kind);

// Codes one lookup statement names: hundreds.
constexpr int KeyChunk = 500;
// The codes a statement names in use: KeyChunk unless a test set another.
int keyChunk();
// For tests only: `codes` a statement, so that a test crosses that bound with a handful of
// codes; setKeyChunkForTests(KeyChunk) puts back the program's.
void setKeyChunkForTests(int codes);

// Locks the stored row of the code for its delete (PostgreSQL: FOR UPDATE), so that a save
// naming it either comes first (and the delete sees what it stored) or finds it gone.
void lockForDelete(Kind kind, const QString &code);
}
