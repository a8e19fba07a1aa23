#pragma once
#include <QString>

class Query;

// Summary phrases remembered from earlier money entries (x_zyb, zymc unique).
namespace SummaryPhrases {
// The callers' "选择": phrases containing the text (case-insensitive), ordered by zymc.
void setContainsQuery(Query &q, const QString &text);
// The pick list's own "查询": phrases beginning with the text, ordered by zymc.
void setPrefixQuery(Query &q, const QString &text);
// After a successful save: stores a summary that is not stored yet. Errors (another
// workstation stored the same phrase meanwhile) are ignored; an empty text stores nothing.
void remember(const QString &text);
void remove(int iid);
// A phrase corrected in place; throws DbError with a message when another phrase holds the
// new text already.
void rename(int iid, const QString &text);
}
