#pragma once
#include <QDate>
#include <QVariant>

// A date as a database hands it back: a date, a date with its time, or text that begins
// with "yyyy-MM-dd" (SQLite keeps dates as such text). Null or anything else: invalid.
QDate StoredDate(const QVariant &v);
