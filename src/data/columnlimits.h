#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QPair>
#include <QVector>
#include "data/schema.h"

// What the schema files declare about each column: the length of its text (VARCHAR(n))
// and whether it holds a number. Read once from the schema files compiled into the program,
// so that the editors, the imports and the stores keep to the same limits on both engines
// (SQLite does not enforce a declared length; PostgreSQL refuses the whole statement).
namespace ColumnLimits {

struct Column {
    bool known = false;     // the table has this column
    int length = 0;         // declared text length; 0: not a limited text column
    bool number = false;    // a floating-number column
};
Column column(Schema::Kind kind, const QString &table, const QString &column);
// The declared length of a business text column; 0 when the column has none.
int textLength(const QString &table, const QString &column, Schema::Kind kind = Schema::Kind::Business);

// Characters of a text as the database counts them (a character outside the basic plane
// is one character, not two).
int characters(const QString &text);
// "label不能超过N个字符（现有M个字符）！"
QString textProblem(const QString &label, int limit, int have);
// The field's name as the windows label it ("khmc" -> "客户名称"). Every column of the
// schema files has one; any other name gets a general word ("输入的内容"), never itself.
QString label(const QString &column);
bool hasLabel(const QString &column);

// The check of every insert and update on the business connection, before it runs: each
// text bound to a column is at most the column's declared length, each number bound is
// finite and below 10^10 in magnitude. Worked out once per statement text: which column
// each parameter goes into, and its limit.
class WriteCheck {
public:
    WriteCheck() = default;   // checks nothing
    // `params`: the statement's parameter names (without ":") in the order check() gets
    // their values.
    WriteCheck(const QString &sql, const QStringList &params);
    // Throws DbError with a Chinese message naming the field; nothing of the statement runs.
    void check(const QVariantList &values) const;

private:
    struct Text {
        int param;
        int length;
        QString column;
    };
    QVector<Text> m_texts;    // parameters going into limited text columns, in statement order
    QStringList m_labels;     // each parameter's field, for the message on a number
    bool m_write = false;
};
}
