#pragma once
#include <QString>
#include <QVariant>
#include <QDate>

enum class Engine { SQLite, PostgreSQL };

// The few places where the two engines differ, kept to text that runs unchanged on both.
namespace Dialect {
// "lower(rtrim(col)) = lower(rtrim(:param))": case-insensitive, trailing blanks ignored.
QString ciEquals(const QString &column, const QString &param);
// "lower(rtrim(expr))": the key ciEquals compares and the code indexes hold.
QString ciKey(const QString &expr);
// That key worked out here for text whose letters are ASCII, which both engines fold
// alike; other letters are left as they are (only the engine can tell how it folds them).
QString asciiCiKey(const QString &text);
bool isAscii(const QString &text);
// "lower(col) LIKE lower(:param) ESCAPE '\'": case-insensitive LIKE with escaping.
QString ciLike(const QString &column, const QString &param);
// Escapes %, _ and the escape character of typed text for ciLike.
QString likeEscape(const QString &text);
QString likeContains(const QString &text);   // %text%
QString likePrefix(const QString &text);     // text%
// A stored date read back as QDate (SQLite keeps 'yyyy-MM-dd' text).
QDate toDate(const QVariant &v);
// A date as bound to a statement (null QDate binds SQL NULL).
QVariant dateParam(const QDate &d);
}
