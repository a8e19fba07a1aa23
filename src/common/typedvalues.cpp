/*
 * Turns typed text into numbers and dates, and words the message for a number that fails. The
 * message code reruns the number reader, so both apply the same bound.
 */
#include "common/typedvalues.h"
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

bool ReadTypedNumber(const QString &text, double *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the system's regional settings.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !NumberInBounds(v))
        return false;
    *value = v;
    return true;
}

bool ReadTypedDate(const QString &text, QDate *value)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    // "2024-03-05 14:30:00" fails both date-only formats, matches here and yields 2024-03-05; the
    // time is dropped.
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    if (!d.isValid())
        return false;
    *value = d;
    return true;
}

bool TypedNumberOutOfBounds(const QString &text)
{
    // Written as a number, but too large ("1e20") or too large to be held at all ("1e999").
    static const QRegularExpression shape(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$)"));
    double v = 0;
    // "abc" and "1e20" both fail to read; the shape test lets only the second count as out of
    // bounds.
    return shape.match(text).hasMatch() && !ReadTypedNumber(text, &v);
}

QString TypedNumberProblem(const QString &label, const QString &text)
{
    if (TypedNumberOutOfBounds(text))
        return NumberBoundProblem(label, text.trimmed());
    return QStringLiteral("%1“%2”不是有效的数字！").arg(label, text);
}
