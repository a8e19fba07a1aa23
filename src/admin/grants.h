#pragma once
#include <QString>
#include <QStringList>

// The main-menu items and groups granted to an operator (yhqxb.funcename), read through the
// shared query `pub`. Operator codes compare case-insensitively, trailing blanks ignored.
// Throws DbError.
QStringList ReadGrants(const QString &operatorCode);
