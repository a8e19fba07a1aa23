#pragma once
#include <QByteArray>
#include <QString>

// The amount in Chinese capital numerals as printed on receipts: "1234.56" ->
// "壹仟贰佰叁拾肆元伍角陆分", "100" -> "壹佰元整", "" -> "整". Blanks around the text are
// ignored, a leading "-" reads as "负" and a leading "+" is dropped; integer parts longer
// than nine digits are read with 拾亿 ... 仟万亿 (up to sixteen digits). A text that is
// not such an amount (other characters, a second point, a lone sign, more than sixteen
// integer digits) gives an empty text. More than two decimals are first rounded to the cent
// as every shown money figure is, an exact half to the even cent: "200.005" -> "贰佰元整".
QString MoneyToChineseCapitals(const QString &amount);

// A count of decimals for RoundDecimals. Built only explicitly and only from an integer,
// so the count and the value can never change places in a call: RoundDecimals(2, 2.675)
// and RoundDecimals(2.675, 2) do not compile, RoundDecimals(Decimals(2), 2.675) does.
struct Decimals {
    constexpr explicit Decimals(int n) : count(n) {}
    template <class T>
    Decimals(T) = delete; // no doubles, no other integer types, no booleans
    int count;
};

// x rounded to `digits` decimals (to a whole number when digits <= 0), an exact half
// going to the even neighbour. The exact binary value of x is rounded, so 2.675 (stored
// slightly below 2.675) gives 2.67 and -2.5 at 0 decimals gives -2.
double RoundDecimals(Decimals digits, double x);

// Pinyin initials as mnemonic codes: "张三" -> "zs", "液化气" -> "yhq", "王A1" -> "wA1".
// The text is read in the GBK code page; characters outside it add nothing.
QString GetPinyinInitials(const QString &text);
// The same over GBK bytes: a byte above 0x80 followed by another byte is one character.
QString GetPinyinInitialsGbk(const QByteArray &gbk);
// The reading of one GBK character (one or two bytes); empty when it has none.
QString GbkCharToPinyin(const QByteArray &bytes);
// The first character of GbkCharToPinyin, or empty.
QString GbkCharToInitial(const QByteArray &bytes);
// The text in the GBK code page; characters that have no GBK code are left out.
QByteArray ToGbk(const QString &text);
