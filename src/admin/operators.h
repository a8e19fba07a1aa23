#pragma once
#include <QString>

class Query;

// The operators in `userk`: code (`dm`), name (`loginuser`), two-character id (`userid`)
// and numeric password (`pd`, stored hashed). Operator codes compare case-insensitively.
namespace Operators {

struct Operator {
    QString code;       // dm
    QString name;       // loginuser
    QString id;         // userid
    QString warehouse;  // ckmc
};

// Which field a refusal is about, so the window can put the focus there.
enum class Field { None, Code, Name, Id, Password };

struct Refusal {
    QString message;   // empty: nothing refused
    Field field = Field::None;
    explicit operator bool() const { return !message.isEmpty(); }
};

// "admin", whatever the letter case or surrounding blanks.
bool isAdministrator(const QString &code);
// A password is 1 to 7 digits.
bool validPassword(const QString &password);
QString passwordRule();   // the message for a password that is not

int count();   // operators stored
void openList(Query &q);   // every operator row, by code

// The checks made before the password is asked. `storedCode` empty: a new operator;
// otherwise the code of the operator being changed as it is stored. The administrator's
// row is refused whatever the change ("超级用户不能修改！").
Refusal checkSave(const QString &storedCode, const Operator &op);
// Stores a new or changed operator with a new password (hashed), data scope 1 and the
// warehouse, in one transaction. A changed code takes the operator's grants along; a code
// given to a new operator or taken by a changed one starts without leftover grants.
// Repeats the checks of checkSave; refuses a code another operator has ("用户重复，请重新输入!").
Refusal save(const QString &storedCode, const Operator &op, const QString &password);

// Deletes the operator and his grants in one transaction; the administrator and the last
// operator are refused.
Refusal remove(const QString &code);

// Replaces the password after the old one has been confirmed.
Refusal changePassword(const QString &code, const QString &oldPassword, const QString &newPassword);

void rename(const QString &code, const QString &name);
}
