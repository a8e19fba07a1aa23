#pragma once
#include <QString>
#include <QStringView>

// Sums of stored amounts and quantities, exact: each value is read as the decimal it was
// typed (its shortest round-trip text) and added as a whole number of 10^-12 units, so
// 0.1 + 0.2 - 0.3 is 0 and a long column of cents adds up to the cent. Values with more than
// twelve decimals are taken to twelve (an exact half to even).
class ExactSum {
public:
    void add(double value);
    void add(const QString &decimalText);   // ignored when the text is no number
    void add(const ExactSum &other) { m_units += other.m_units; }
    void subtract(const ExactSum &other) { m_units -= other.m_units; }
    bool isZero() const { return m_units == 0; }
    // The sum as a decimal text without trailing zeros ("12.5", "-3", "0").
    QString text() const;
    // The sum rounded to `decimals` places, an exact half to even, as text with exactly
    // that many decimals ("0.125" -> "0.12" at 2).
    QString text(int decimals) const;
    double toDouble() const;
    double rounded(int decimals) const;

private:
    void addText(QStringView text);
    __int128 m_units = 0;   // of 10^-12
};
