#include "platform/storeddate.h"
#include <QDateTime>

namespace {
// The digits of t[from, to) as a number; -1 when one of them is not a digit.
int digits(const QString &t, int from, int to)
{
    int n = 0;
    for (int i = from; i < to; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}
}

QDate StoredDate(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString();
    // The text SQLite keeps, taken apart by hand: a list or a statement reads it row after row,
    // and parsing by a format costs more than the row.
    if (t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        const int y = digits(t, 0, 4), m = digits(t, 5, 7), d = digits(t, 8, 10);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);   // invalid where the format would not read it (month 13, year 0)
    }
    return QDate::fromString(t.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}
