#pragma once
#include <QString>
#include <QVariantMap>

// The condition a list window uses to return to a record among the rows the database has not
// handed over yet: the same test the window makes on the rows it already holds.
namespace ListSeek {
struct Condition {
    QString sql;          // a condition on the list's query, with its bound values
    QVariantMap values;
};
// A text column beginning with `key`, compared case-insensitively.
Condition keyPrefix(const QString &field, const QString &key);
// An auto-number column equal to `iid`.
Condition iidEquals(const QString &field, qlonglong iid);
}
