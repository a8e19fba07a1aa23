/*
 * Text and doubles both end in addText, which turns a decimal into a whole number of 10^-12 units
 * and adds it to m_units; doubles pass through their shortest text first. The results take the
 * opposite way, from the units through format to text, and the double results are read from that
 * text.
 */
#include "platform/exactsum.h"
#include <charconv>
#include <cmath>

namespace {
constexpr int kScale = 12;

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides by 10^n, an exact half going to the even neighbour.
__int128 divRoundEven(__int128 v, int n)
{
    if (n <= 0)
        return v * pow10(-n);
    const __int128 d = pow10(n);
    __int128 q = v / d, r = v % d;
    // Division truncates toward zero and the remainder takes the sign of v, so a negative value
    // rounds away by going down. With n = 1, -125 gives q = -12, an even tie that stays, while
    // -135 goes from -13 to -14.
    if (r < 0) {
        r = -r;
        const __int128 twice = 2 * r;
        if (twice > d || (twice == d && (q % 2) != 0))
            --q;
    } else {
        const __int128 twice = 2 * r;
        if (twice > d || (twice == d && (q % 2) != 0))
            ++q;
    }
    return q;
}

QString digits(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

// value (units of 10^-scale) as text with exactly `decimals` places (or trimmed when -1).
QString format(__int128 units, int scale, int decimals)
{
    const bool neg = units < 0;
    QString s = digits(neg ? -units : units);
    // Pads so that at least one digit stands before the point: 5 units at scale 2 become "005",
    // then "0.05".
    if (s.size() <= scale)
        s = QString(scale - s.size() + 1, QLatin1Char('0')) + s;
    QString whole = s.left(s.size() - scale), frac = s.mid(s.size() - scale);
    if (decimals < 0) {
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    QString out = frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
    if (neg && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}
}

void ExactSum::add(const QString &text) { addText(text); }

void ExactSum::addText(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    int exp = 0;
    const int e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exp = t.mid(e + 1).toInt(&ok);
        if (!ok)
            return;
        t = t.left(e);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    // Digits after the point lower the exponent, since the point is skipped below: "12.5e1" is
    // read as 125 with exponent 0.
    if (dot >= 0)
        exp -= int(t.size() - dot - 1);
    __int128 m = 0;
    int n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i == dot)
            continue;
        const QChar c = t[i];
        // Nothing has been added yet, so a stray character or a 31st digit (leading zeros count)
        // drops the whole value and leaves the sum as it was.
        if (c < u'0' || c > u'9' || ++n > 30)
            return;
        m = m * 10 + (c.unicode() - u'0');
    }
    if (n == 0)
        return;
    // m * 10^exp in units of 10^-kScale
    const int shift = exp + kScale;
    __int128 units = shift >= 0 ? (shift > 26 ? 0 : m * pow10(shift)) : divRoundEven(m, -shift);
    m_units += neg ? -units : units;
}

void ExactSum::add(double value)
{
    if (!std::isfinite(value))
        return;
    // the shortest text that reads back as the same double
    char buf[64];
    // Without a format to_chars takes the shorter of fixed and scientific notation, so 0.00001
    // arrives as "1e-05"; addText has to understand exponents for this.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    char16_t wide[64];
    const qsizetype len = r.ptr - buf;
    for (qsizetype i = 0; i < len; ++i)
        wide[i] = char16_t(buf[i]);
    addText(QStringView(wide, len));
}

QString ExactSum::text() const { return format(m_units, kScale, -1); }

QString ExactSum::text(int decimals) const
{
    if (decimals >= kScale)
        return format(m_units, kScale, kScale);
    // At 2 decimals 0.125 is 125000000000 units, divided by 10^10 to 12 with an exact half left;
    // 12 is even, so the text is "0.12".
    return format(divRoundEven(m_units, kScale - decimals), decimals, decimals);
}

double ExactSum::toDouble() const { return text().toDouble(); }
double ExactSum::rounded(int decimals) const { return text(decimals).toDouble(); }
