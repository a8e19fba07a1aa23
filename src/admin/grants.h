#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The main-menu items and groups granted to an operator (yhqxb.funcename), read through a
// query of its own. Operator codes compare case-insensitively, trailing blanks ignored.
// Throws DbError.
QStringList ReadGrants(const QString &operatorCode);

// The grants of main-menu functions to operators (`yhqxb`), over the delivered function
// groups (`fcd`) and sub-functions (`scd`). A group's row is stored whenever one of its
// sub-functions is granted. Every change runs in one transaction.
namespace Grants {

struct Item {
    QString name;      // Name of the menu item or group
    QString caption;
};

struct OperatorEntry {
    QString code;   // dm
    QString name;   // loginuser
};

// "admin" or "ADMIN" after trimming: his grants can be extended, never revoked.
bool isProtected(const QString &code);

QVector<OperatorEntry> operators();
QVector<Item> groups();
QVector<Item> functions(const QString &group);
QVector<Item> granted(const QString &code);

// Each change answers with the message of a refusal, or an empty text when it was made.
// Without an operator code: "代号不能为空！".
// The group and every one of its sub-functions.
QString grantGroup(const QString &code, const Item &group);
// The group and this one sub-function.
QString grantFunction(const QString &code, const Item &group, const Item &function);
// Replaces the operator's grants by every group and every sub-function.
QString grantAll(const QString &code);
// Revoking is refused for the protected administrator codes ("超级用户不能修改!").
QString revoke(const QString &code, const QString &functionName);
QString revokeAll(const QString &code);
}
