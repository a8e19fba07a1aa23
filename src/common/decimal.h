#pragma once
#include <QString>
#include <QVariant>
#include <compare>

// An exact decimal amount for money sums: a stored floating amount is read as the decimal
// it was typed (its shortest round-trip text), so 0.1 + 0.2 - 0.3 is exactly 0.
// Holds 18 decimal places in a 128-bit integer (magnitudes below 1e20).
class Decimal {
public:
    Decimal() = default;
    static Decimal fromDouble(double x);          // shortest round-trip text of x
    static Decimal fromVariant(const QVariant &v);  // null or blank: 0
    // "12.5", "-0.30", "1e3"; false when the text is no number.
    static bool parse(const QString &text, Decimal *out);

    double toDouble() const;                       // the double nearest the exact value
    QVariant toVariant() const { return toDouble(); }
    QString toString() const;                      // shortest decimal text: "12.5", "-3", "0"
    // Rounded to `digits` decimals (0..18), an exact half going to the even neighbour.
    Decimal rounded(int digits = 2) const;

    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool isZero() const { return m_units == 0; }
    Decimal operator-() const { return raw(-m_units); }
    Decimal operator+(const Decimal &o) const { return raw(m_units + o.m_units); }
    Decimal operator-(const Decimal &o) const { return raw(m_units - o.m_units); }
    Decimal &operator+=(const Decimal &o) { m_units += o.m_units; return *this; }
    Decimal &operator-=(const Decimal &o) { m_units -= o.m_units; return *this; }
    bool operator==(const Decimal &o) const { return m_units == o.m_units; }
    std::strong_ordering operator<=>(const Decimal &o) const { return m_units <=> o.m_units; }

private:
    static Decimal raw(__int128 u) { Decimal d; d.m_units = u; return d; }
    __int128 m_units = 0;   // value * 10^18
};

// Two decimals, halves to even: the money figure every sum, sign test and shown amount uses.
inline Decimal rd2(const Decimal &d) { return d.rounded(2); }
