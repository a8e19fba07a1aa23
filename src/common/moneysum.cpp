#include "common/moneysum.h"
#include "data/query.h"
#include <QLocale>
#include <cmath>

namespace {
constexpr int kMaxScale = 20;

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides by 10^n, an exact half going to the even neighbour.
__int128 roundHalfEven(__int128 v, int n)
{
    if (n <= 0)
        return v;
    const __int128 d = pow10(n);
    __int128 q = v / d;
    __int128 r = v % d;
    if (r < 0)
        r = -r;
    const __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += v < 0 ? -1 : 1;
    return q;
}

QString toText(__int128 cents)
{
    const bool negative = cents < 0;
    __int128 a = negative ? -cents : cents;
    QString digits;
    do {
        digits.prepend(QChar(QLatin1Char(char('0' + int(a % 10)))));
        a /= 10;
    } while (a > 0);
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - 2);
    QString frac = digits.right(2);
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
    if (negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}
}

QString ShortestNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return s;
}

void MoneySum::rescale(int scale)
{
    if (scale > m_scale) {
        m_units *= pow10(scale - m_scale);
        m_scale = scale;
    }
}

void MoneySum::add(double amount)
{
    if (!std::isfinite(amount) || amount == 0)
        return;
    // The decimal as typed: digits and the position of the point of the shortest text.
    const QString s = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    const bool negative = s.startsWith(QLatin1Char('-'));
    const QString body = negative ? s.mid(1) : s;
    const int point = body.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? body : body.left(point);
    QString frac = point < 0 ? QString() : body.mid(point + 1);
    int scale = frac.size();
    if (scale > kMaxScale) {
        // Far below a cent: rounded to the finest scale kept.
        frac = frac.left(kMaxScale + 1);
        scale = kMaxScale;
    }
    if (whole.size() > 30)   // beyond any amount of money; refuse to overflow silently
        whole = whole.left(30);
    __int128 units = 0;
    for (QChar c : whole + frac)
        units = units * 10 + (c.unicode() - '0');
    if (frac.size() > scale)
        units = roundHalfEven(units, frac.size() - scale);
    if (negative)
        units = -units;
    rescale(scale);
    units *= pow10(m_scale - scale);
    m_units += units;
}

void MoneySum::add(const QVariant &amount)
{
    if (amount.isNull() || !amount.isValid())
        return;
    add(amount.toDouble());
}

QString MoneySum::text() const
{
    const __int128 cents = m_scale >= 2 ? roundHalfEven(m_units, m_scale - 2) : m_units * pow10(2 - m_scale);
    return toText(cents);
}

double MoneySum::value() const { return text().toDouble(); }

QString SumAmounts(Query &q)
{
    q.open();
    MoneySum sum;
    for (int r = 0; r < q.rowCount(); ++r)
        sum.add(q.value(r, 0));
    q.close();
    return sum.text();
}
