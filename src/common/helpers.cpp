#include "common/helpers.h"
#include "common/pinyindata.h"
#include "platform/decimal.h"
#include <QList>
#include <charconv>
#include <cmath>
#include <iconv.h>
#include <string>

// ---------------------------------------------------------------- amount in capitals

namespace {

const QString kNumerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// The unit of the integer position k (0 = units digit): 元 拾 佰 仟 万 拾 佰 仟 亿, then
// 拾 佰 仟 万 for the 万亿 group.
QString integerUnit(int k)
{
    if (k == 0)
        return QStringLiteral("元");
    switch (k % 4) {
    case 1: return QStringLiteral("拾");
    case 2: return QStringLiteral("佰");
    case 3: return QStringLiteral("仟");
    }
    return k == 8 ? QStringLiteral("亿") : QStringLiteral("万");
}

QString decimalUnit(int j)
{
    if (j == 1)
        return QStringLiteral("角");
    if (j == 2)
        return QStringLiteral("分");
    return QString();
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

QString MoneyToChineseCapitals(const QString &amount)
{
    QString t = amount.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
        if (t.isEmpty())
            return QString();
    }
    if (t.count(QLatin1Char('.')) > 1)
        return QString();
    for (QChar c : t)
        if (c != QLatin1Char('.') && !isDigit(c))
            return QString();

    // Written from the figure shown and printed beside it: an amount with more than two
    // decimals is first rounded to the cent, an exact half to the even cent ("200.005" is
    // 200.00, "125.175" is 125.18).
    if (const int dot = t.indexOf(QLatin1Char('.')); dot >= 0 && t.size() - dot - 1 > 2) {
        Decimal exact;
        if (Decimal::parse(t, &exact))
            t = exact.toString(2);
    }
    const int point = t.indexOf(QLatin1Char('.'));
    QString whole = point >= 0 ? t.left(point) : t;
    const QString fraction = point >= 0 ? t.mid(point + 1) : QString();
    if (whole.size() > 9) {
        // Long integer parts are read without their leading zeros, up to 万亿.
        int lead = 0;
        while (lead < whole.size() - 1 && whole.at(lead) == QLatin1Char('0'))
            ++lead;
        whole = whole.mid(lead);
        if (whole.size() > 16)
            return QString();
    }

    QString r;
    bool pendingZero = false;
    const int n = whole.size();
    for (int i = 0; i < n; ++i) {
        const int k = n - 1 - i;
        const int d = whole.at(i).digitValue();
        if (d == 0) {
            pendingZero = true;
            if (k == 4 && !r.endsWith(QStringLiteral("亿")))
                r += QStringLiteral("万");
            else if (k == 8 && !r.isEmpty())
                r += QStringLiteral("亿");
            else if (k == 12 && !r.isEmpty())
                r += QStringLiteral("万");
            else if (k == 0)
                r += QStringLiteral("元");
        } else {
            const QString x = kNumerals.at(d) + integerUnit(k);
            r += pendingZero ? QStringLiteral("零") + x : x;
            pendingZero = false;
        }
    }
    for (int j = 1; j <= fraction.size(); ++j) {
        const int d = fraction.at(j - 1).digitValue();
        if (d == 0) {
            pendingZero = true;
        } else {
            const QString unit = decimalUnit(j);
            const QString x = kNumerals.at(d) + unit;
            r += pendingZero && unit != QStringLiteral("角") ? QStringLiteral("零") + x : x;
            pendingZero = false;
        }
    }
    if (!r.contains(QStringLiteral("分")))
        r += QStringLiteral("整");
    bool nonZero = false;
    for (QChar c : t)
        nonZero = nonZero || (isDigit(c) && c != QLatin1Char('0'));
    return negative && nonZero ? QStringLiteral("负") + r : r;
}

// ---------------------------------------------------------------- rounding

double RoundDecimals(Decimals decimals, double x)
{
    int digits = decimals.count;
    if (!std::isfinite(x))
        return x;
    if (digits < 0)
        digits = 0;
    // Every double has at most 1074 decimals, so rounding beyond that changes nothing.
    if (digits > 1074)
        return x;
    // The fixed form of the given precision is the exact binary value rounded with ties
    // to even; reading it back gives the double nearest to that decimal.
    std::string buf(std::size_t(320 + digits), '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, digits);
    if (res.ec != std::errc())
        return x;
    double out = x;
    std::from_chars(buf.data(), res.ptr, out);
    return out;
}

// ---------------------------------------------------------------- pinyin initials

namespace {

// Greek row 0xA6: capitals at trail 0xA1.., small letters at 0xC1.., in alphabet order.
const char *const kGreek[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
                                "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o"};

bool singleByteKept(unsigned char b)
{
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return true;
    switch (b) {
    case '!': case '"': case '#': case '$': case '%': case '&': case '(': case ')': case '*':
    case '+': case '-': case '.': case ':': case '<': case '>': case '?': case '@': case '[':
    case ']': case '^':
        return true;
    }
    return false;
}

QString fullWidth(unsigned char trail)
{
    const unsigned char c = trail - 0x80;
    const bool kept = c == '(' || c == ')' || c == '[' || c == ']' || (c >= '0' && c <= '9')
        || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return kept ? QString(QChar(c)) : QString();
}

QString greek(unsigned char trail)
{
    if (trail >= 0xA1 && trail <= 0xB8)
        return QString::fromLatin1(kGreek[trail - 0xA1]);
    if (trail >= 0xC1 && trail <= 0xD8)
        return QString::fromLatin1(kGreek[trail - 0xC1]);
    return QString();
}

} // namespace

QString GbkCharToPinyin(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const unsigned char lead = bytes.at(0);
    if (bytes.size() >= 2 && lead >= 0x81 && static_cast<unsigned char>(bytes.at(1)) >= 0x40) {
        const unsigned char trail = bytes.at(1);
        // 0xFF is neither a lead nor a trail byte of the code page.
        if (lead == 0xFF || trail == 0xFF)
            return QString();
        if (lead == 0xA2) {
            const int n = trail >= 0xA1 ? PinyinData::kRowA2[trail - 0xA1] : 0;
            return n ? QString::number(n) : QString();
        }
        if (lead == 0xA3)
            return trail >= 0xA1 ? fullWidth(trail) : QString();
        if (lead == 0xA6)
            return greek(trail);
        const int s = PinyinData::kIndex[(lead - 0x81) * 191 + (trail - 0x40)];
        return s ? QString::fromLatin1(PinyinData::kSyllables[s]) : QString();
    }
    return singleByteKept(lead) ? QString(QChar(lead)) : QString();
}

QString GbkCharToInitial(const QByteArray &bytes)
{
    return GbkCharToPinyin(bytes).left(1);
}

QString GetPinyinInitialsGbk(const QByteArray &gbk)
{
    QString out;
    int i = 0;
    while (i < gbk.size()) {
        const int len = static_cast<unsigned char>(gbk.at(i)) > 0x80 && i + 1 < gbk.size() ? 2 : 1;
        out += GbkCharToInitial(gbk.mid(i, len));
        i += len;
    }
    return out;
}

QByteArray ToGbk(const QString &text)
{
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-32LE");
    if (cd == iconv_t(-1))
        return out;
    for (const char32_t c : text.toUcs4()) {
        char32_t in = c;
        char buf[8];
        char *ip = reinterpret_cast<char *>(&in), *op = buf;
        size_t il = sizeof(in), ol = sizeof(buf);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && il == 0)
            out.append(buf, int(op - buf));
    }
    iconv_close(cd);
    return out;
}

QString GetPinyinInitials(const QString &text)
{
    return GetPinyinInitialsGbk(ToGbk(text));
}
