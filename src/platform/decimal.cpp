#include "platform/decimal.h"
#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
constexpr int kScale = 18;
constexpr __int128 kMax = ~(__int128(1) << 127);   // the largest 128-bit value

constexpr std::array<__int128, 39> kPow10 = [] {
    std::array<__int128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// Divides by 10^n (n >= 0), an exact half going to the even neighbour.
__int128 divRoundHalfEven(__int128 v, int n)
{
    if (n <= 0)
        return v;
    if (n > 38)
        return 0;
    const __int128 d = kPow10[n];
    __int128 q = v / d;
    __int128 r = v % d;
    const bool neg = v < 0;
    if (neg)
        r = -r;
    const __int128 twice = r * 2;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += neg ? -1 : 1;
    return q;
}

// digits * 10^shift in units; false when it does not fit.
bool scale(__int128 digits, long shift, __int128 *units)
{
    if (shift >= 0) {
        if (digits != 0 && (shift > 38 || digits > kMax / kPow10[shift]))
            return false;   // far beyond the range of money amounts
        *units = digits * kPow10[digits != 0 ? shift : 0];
    } else {
        *units = divRoundHalfEven(digits, int(std::min<long>(-shift, 39)));
    }
    return true;
}

bool parseAscii(const char *s, const char *end, __int128 *units)
{
    while (s < end && (*s == ' ' || *s == '\t'))
        ++s;
    while (end > s && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    bool neg = false;
    if (s < end && (*s == '+' || *s == '-'))
        neg = (*s++ == '-');
    __int128 digits = 0;
    int count = 0, fraction = 0;
    bool seenDigit = false, seenPoint = false;
    for (; s < end; ++s) {
        if (*s >= '0' && *s <= '9') {
            seenDigit = true;
            if (digits == 0 && *s == '0') {
                if (seenPoint)
                    ++fraction;
                continue;
            }
            if (++count > 36)
                return false;
            digits = digits * 10 + (*s - '0');
            if (seenPoint)
                ++fraction;
        } else if (*s == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return false;
    long exponent = 0;
    if (s < end && (*s == 'e' || *s == 'E')) {
        ++s;
        bool eneg = false;
        if (s < end && (*s == '+' || *s == '-'))
            eneg = (*s++ == '-');
        if (s == end)
            return false;
        for (; s < end && *s >= '0' && *s <= '9'; ++s) {
            exponent = exponent * 10 + (*s - '0');
            if (exponent > 1000)
                return false;
        }
        if (eneg)
            exponent = -exponent;
    }
    if (s != end)
        return false;
    __int128 v = 0;
    if (!scale(digits, kScale + exponent - fraction, &v))
        return false;
    *units = neg ? -v : v;
    return true;
}

// An amount with at most two or four decimals, the common case, read without writing its
// text. A whole m with m / 10^k reading back as x (the division of two exact doubles is
// rounded correctly) is a decimal of k places that x is the nearest double to; while two
// neighbouring doubles lie closer together than 10^-k (below 2^45 for cents, 2^38 for four
// places) no other decimal of k places or fewer digits reads back as x, so m / 10^k is the
// value of x's shortest round-trip text.
bool fewDecimals(double x, __int128 *units)
{
    constexpr struct { int places; double scale, below; } kTries[] = {{2, 1e2, 1e13}, {4, 1e4, 1e11}};
    for (const auto &t : kTries) {
        if (!(std::fabs(x) < t.below))
            return false;
        const double m = std::nearbyint(x * t.scale);
        if (m / t.scale == x) {
            *units = __int128(std::int64_t(m)) * kPow10[kScale - t.places];
            return true;
        }
    }
    return false;
}

// The units as decimal text into buf (at least 64 characters): without trailing zeros in the
// fraction when decimals < 0, else with exactly `decimals` (<= kScale) of the kScale places.
// Returns the end of the text.
char *format(__int128 units, int decimals, char *buf)
{
    char tmp[48];
    char *p = tmp + sizeof tmp;
    unsigned __int128 v = units < 0 ? -(unsigned __int128)units : (unsigned __int128)units;
    int n = 0;
    do {
        *--p = char('0' + int(v % 10));
        v /= 10;
        ++n;
    } while (v != 0);
    while (n <= kScale) {   // at least one digit before the point
        *--p = '0';
        ++n;
    }
    const char *point = tmp + sizeof tmp - kScale;
    const char *fracEnd = tmp + sizeof tmp;
    if (decimals < 0) {
        while (fracEnd > point && fracEnd[-1] == '0')
            --fracEnd;
    } else {
        fracEnd = point + decimals;
    }
    char *o = buf;
    if (units < 0)
        *o++ = '-';
    for (const char *c = p; c < point; ++c)
        *o++ = *c;
    if (fracEnd > point) {
        *o++ = '.';
        for (const char *c = point; c < fracEnd; ++c)
            *o++ = *c;
    }
    return o;
}
}

Decimal Decimal::fromDouble(double x)
{
    if (!std::isfinite(x) || x == 0)
        return {};
    if (__int128 u = 0; fewDecimals(x, &u))
        return raw(u);
    // The shortest text that reads back as x, as "-d.ddde+XX": at most 17 digits.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const char *s = buf;
    const bool neg = *s == '-';
    if (neg)
        ++s;
    std::uint64_t digits = 0;
    int count = 0;
    for (; s < r.ptr && *s != 'e'; ++s) {
        if (*s != '.') {
            digits = digits * 10 + std::uint64_t(*s - '0');
            ++count;
        }
    }
    int exponent = 0;
    std::from_chars(s + 1 + (s[1] == '+'), r.ptr, exponent);
    __int128 u = 0;
    if (!scale(__int128(digits), long(kScale) + exponent - (count - 1), &u))
        return {};
    return raw(neg ? -u : u);
}

Decimal Decimal::fromVariant(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return fromDouble(v.toDouble());
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
        || v.typeId() == QMetaType::ULongLong)
        return raw(__int128(v.toLongLong()) * kPow10[kScale]);
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return {};
    Decimal d;
    if (parse(t, &d))
        return d;
    return fromDouble(v.toDouble());
}

bool Decimal::parse(const QString &text, Decimal *out)
{
    const QByteArray a = text.toLatin1();
    __int128 u = 0;
    if (!parseAscii(a.constData(), a.constData() + a.size(), &u))
        return false;
    *out = raw(u);
    return true;
}

QString Decimal::toString() const
{
    char buf[64];
    return QString::fromLatin1(buf, format(m_units, -1, buf) - buf);
}

QString Decimal::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, kScale);
    char buf[64];
    return QString::fromLatin1(buf, format(rounded(decimals).m_units, decimals, buf) - buf);
}

double Decimal::toDouble() const
{
    char buf[64];
    double d = 0;
    std::from_chars(buf, format(m_units, -1, buf), d);   // not locale dependent
    return d;
}

Decimal Decimal::rounded(int digits) const
{
    if (digits >= kScale)
        return *this;
    if (digits < 0)
        digits = 0;
    const int drop = kScale - digits;
    return raw(divRoundHalfEven(m_units, drop) * kPow10[drop]);
}

QString ShortestNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
