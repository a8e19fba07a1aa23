#pragma once
#include <QString>
#include <QVariant>
#include <compare>

// The one exact decimal of the program: every sum, difference, balance and sign test of money
// and quantities (statements, footer sums of the line queries, the profit statistic, list
// totals, fuel-card balances, saved statements) is done in it, and its one rounding, to a
// number of decimals with an exact half going to the even neighbour, gives every cent figure.
//
// A stored floating amount counts as the decimal it was typed: its shortest round-trip text.
// So 0.1 + 0.2 - 0.3 is exactly 0, and 100,000 times 0.01 is exactly 1000.
//
// Resolution and range. The value is held as a whole number of 10^-18 units in a signed
// 128-bit integer, which reaches +-1.7 * 10^38 units, that is +-1.7 * 10^20.
// - Resolution: an operator types amounts and quantities with a few decimals, and the shortest
//   text of a stored double has at most 17 significant digits, so one of at least 0.01 has at
//   most 18 decimals and is held exactly. Only digits past the 18th decimal (values below 0.01
//   written with many significant digits, or below 10^-18) are rounded, half to even, some
//   10^-16 of a cent away from any figure shown or rounded to cents.
// - Range: every stored number is finite and below 10^10 in magnitude (quantities, prices
//   and the amounts computed from them are checked before they are stored), so a sum of up to
//   1.7 * 10^10 values cannot overflow: far more lines than any statement, footer, profit
//   period or saved statement holds. Products (quantity x price) are computed and stored as
//   floating amounts, bounded the same way, before anything sums them; this type never
//   multiplies two values.
class Decimal {
public:
    Decimal() = default;
    static Decimal fromDouble(double x);            // shortest round-trip text of x; not finite: 0
    static Decimal fromVariant(const QVariant &v);  // null or blank: 0
    // "12.5", "-0.30", "1e3"; false when the text is no number.
    static bool parse(const QString &text, Decimal *out);

    double toDouble() const;                        // the double nearest the exact value
    QVariant toVariant() const { return toDouble(); }
    QString toString() const;                       // shortest decimal text: "12.5", "-3", "0"
    // Rounded to `decimals` places (0..18), as text with exactly that many decimals:
    // "0.125" -> "0.12" at 2, "3" -> "3.00".
    QString toString(int decimals) const;
    // Rounded to `digits` decimals (0..18), an exact half going to the even neighbour.
    Decimal rounded(int digits = 2) const;

    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool isZero() const { return m_units == 0; }
    Decimal operator-() const { return raw(-m_units); }
    Decimal operator+(const Decimal &o) const { return raw(m_units + o.m_units); }
    Decimal operator-(const Decimal &o) const { return raw(m_units - o.m_units); }
    Decimal &operator+=(const Decimal &o) { m_units += o.m_units; return *this; }
    Decimal &operator-=(const Decimal &o) { m_units -= o.m_units; return *this; }
    Decimal &operator+=(double x) { return *this += fromDouble(x); }
    bool operator==(const Decimal &o) const { return m_units == o.m_units; }
    std::strong_ordering operator<=>(const Decimal &o) const { return m_units <=> o.m_units; }

private:
    static Decimal raw(__int128 u) { Decimal d; d.m_units = u; return d; }
    __int128 m_units = 0;   // value * 10^18
};

// Two decimals, halves to even: the money figure every sum, sign test and shown amount uses.
inline Decimal rd2(const Decimal &d) { return d.rounded(2); }

// The shortest decimal text that reads back as the stored number ("1234.56", "0.1", "-5").
QString ShortestNumberText(double value);
