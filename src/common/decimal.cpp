#include "common/decimal.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// Decimal places held: 1.5 is stored as 15 * 10^17 units.
constexpr int kScale = 18;

// n must not exceed 38, as 10^39 does not fit in 128 bits.
__int128 pow10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Divides by 10^n (n >= 1), an exact half going to the even neighbour.
__int128 divRoundHalfEven(__int128 v, int n)
{
    // Dividing any 128-bit value by 10^39 or more gives less than a half, so the result is 0.
    if (n > 38)
        return 0;
    const __int128 d = pow10(n);
    // Division truncates toward zero and the remainder takes the sign of v. For n = 1, -25 gives q
    // = -2 with an exact half and stays -2, while -35 gives the odd -3 and becomes -4.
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
            // Leading zeros do not use up the 36 digits, but those after the point still shift the
            // value: "0.05" gives digits 5 and fraction 2.
            if (digits == 0 && *s == '0') {
                if (seenPoint)
                    ++fraction;
                continue;
            }
            // Keeps the digits below 10^36, so neither this accumulation nor the doubling in the
            // division can overflow.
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
    // Leftover text refuses the whole input, so "12abc" is not read as 12.
    if (s != end)
        return false;
    // For "1.5e3" the digits are 15 and the shift is 18 + 3 - 1 = 20, giving 15 * 10^20 units,
    // which is 1500.
    const long shift = kScale + exponent - fraction;
    __int128 v = digits;
    if (shift >= 0) {
        for (long i = 0; i < shift && v != 0; ++i) {
            // Up to 2^122, one more factor of ten still fits in 128 bits.
            if (v > (__int128(1) << 122))
                return false;   // beyond the range of money amounts
            v *= 10;
        }
    } else {
        // The cap at 39 keeps the cast in range and still rounds to 0.
        v = divRoundHalfEven(v, int(std::min<long>(-shift, 39)));
    }
    *units = neg ? -v : v;
    return true;
}
}

Decimal Decimal::fromDouble(double x)
{
    if (!std::isfinite(x))
        return {};
    char buf[64];
    // The shortest text that reads back as x: 0.1 gives "0.1", not its long binary expansion.
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    __int128 u = 0;
    if (!parseAscii(buf, r.ptr, &u))
        return {};
    return raw(u);
}

Decimal Decimal::fromVariant(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return fromDouble(v.toDouble());
    // Integers skip the text step; 64 bits times 10^18 stays below 10^37 and fits.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
        || v.typeId() == QMetaType::ULongLong)
        return raw(__int128(v.toLongLong()) * pow10(kScale));
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return {};
    Decimal d;
    if (parse(t, &d))
        return d;
    // Text that parse() refuses gets a second try through QVariant's own conversion, which yields
    // 0 when it fails too.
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
    __int128 v = m_units < 0 ? -m_units : m_units;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    // Pads to at least 19 digits so one is left before the point: 5 * 10^16 units becomes "0" and
    // "05", that is "0.05".
    if (digits.size() <= size_t(kScale))
        digits.insert(digits.begin(), size_t(kScale) + 1 - digits.size(), '0');
    std::string intPart = digits.substr(0, digits.size() - kScale);
    std::string frac = digits.substr(digits.size() - kScale);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    std::string s = (m_units < 0 ? "-" : "") + intPart;
    if (!frac.empty())
        s += "." + frac;
    return QString::fromLatin1(s.c_str());
}

double Decimal::toDouble() const
{
    // Going through the exact text means a single rounding, to the nearest double.
    const QByteArray a = toString().toLatin1();
    double d = 0;
    std::from_chars(a.constData(), a.constData() + a.size(), d);   // not locale dependent
    return d;
}

Decimal Decimal::rounded(int digits) const
{
    if (digits >= kScale)
        return *this;
    if (digits < 0)
        digits = 0;
    // Between 1 and 18 here, as the division requires. Rounding 2.345 to 2 digits drops 16: 234.5
    // goes to the even 234, giving 2.34, while 2.355 gives 2.36.
    const int drop = kScale - digits;
    return raw(divRoundHalfEven(m_units, drop) * pow10(drop));
}
