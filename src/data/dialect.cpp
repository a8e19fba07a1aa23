/*
 * Builds SQL fragments and bound values that read the same on SQLite and PostgreSQL. Callers pass
 * column and parameter text, which is inserted as it stands, while typed text goes through
 * likeEscape and is bound.
 */
#include "data/dialect.h"
#include "platform/storeddate.h"

namespace Dialect {

QString ciKey(const QString &expr) { return QStringLiteral("lower(rtrim(%1))").arg(expr); }

QString ciEquals(const QString &column, const QString &param) { return ciKey(column) + QStringLiteral(" = ") + ciKey(param); }

QString asciiCiKey(const QString &text)
{
    // Strips blanks only, as rtrim does, then folds A to Z: "Ab1  " gives "ab1". Tabs stay.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    QString key = text.left(n);
    for (QChar &c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

QString ciLike(const QString &column, const QString &param)
{
    // Trailing blanks count here, unlike in ciEquals.
    return QStringLiteral("lower(%1) LIKE lower(%2) ESCAPE '\\'").arg(column, param);
}

QString likeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // The backslash is escaped too, so "5%_" becomes "5\%\_" and matches literally.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likeContains(const QString &text) { return QLatin1Char('%') + likeEscape(text) + QLatin1Char('%'); }
QString likePrefix(const QString &text) { return likeEscape(text) + QLatin1Char('%'); }

QDate toDate(const QVariant &v) { return StoredDate(v); }

QVariant dateParam(const QDate &d)
{
    // A null that still carries the date type.
    if (!d.isValid())
        return QVariant(QMetaType(QMetaType::QDate));
    return QVariant(d);
}

}
