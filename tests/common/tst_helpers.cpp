/*
 * Pins down exact results of the shared text and number conversions: amounts in Chinese capitals,
 * rounding, money text, stored dates and pinyin initials. The table-driven checks come in pairs: a
 * function ending in _data fills named columns, then Qt Test runs its partner once per row, and
 * QFETCH reads each column by the same name and type. The last two checks have no rows; they look
 * at single GBK characters and walk the reading table itself. The rules on argument types are
 * settled earlier by static assertions, so a breach stops the build.
 */
#include "common/helpers.h"
#include "platform/moneytext.h"
#include "platform/storeddate.h"
#include "common/pinyindata.h"
#include <QTest>
#include <cstring>
#include <type_traits>

// Amount in capitals, rounding and pinyin initials.
// The decimals and the value cannot change places in a call.
template <class D, class X>
concept RoundCallable = requires(D d, X x) { RoundDecimals(d, x); };
// An int amount is accepted because it widens to double by itself. Neither a bare int nor a double
// may turn into Decimals unasked, so RoundDecimals(2, 1.5) must not compile.
static_assert(RoundCallable<Decimals, double>);
static_assert(RoundCallable<Decimals, int>);
static_assert(!RoundCallable<int, double>);
static_assert(!RoundCallable<double, int>);
static_assert(!RoundCallable<double, Decimals>);
// A constructor taking int would by itself accept both of these, since direct initialization lets
// a double or a bool convert to int. Decimals has to refuse them, or Decimals(2.675) would quietly
// mean two decimals.
static_assert(!std::is_constructible_v<Decimals, double>);
static_assert(!std::is_constructible_v<Decimals, bool>);
static_assert(!std::is_convertible_v<int, Decimals>);

class TstHelpers : public QObject {
    Q_OBJECT
private slots:
    void moneyToChineseCapitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1234.56") << "1234.56" << "壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("100") << "100" << "壹佰元整";
        QTest::newRow("10.5") << "10.5" << "壹拾元伍角整";
        QTest::newRow("10.05") << "10.05" << "壹拾元零伍分";
        QTest::newRow("1005") << "1005" << "壹仟零伍元整";
        QTest::newRow("2500.00") << "2500.00" << "贰仟伍佰元整";
        // The wording goes by groups of four digits: 10|5000 gives 壹拾万, then 零 because the 万 group
        // ends in zero, then 伍仟. In the next row, 1|0001|0000 needs 零 for the zeros before 壹万, and
        // the empty last group adds only 元.
        QTest::newRow("105000.3") << "105000.3" << "壹拾万零伍仟元叁角整";
        QTest::newRow("100010000") << "100010000" << "壹亿零壹万元整";
        QTest::newRow("1010101.01") << "1010101.01" << "壹佰零壹万零壹佰零壹元零壹分";
        // A zero integer part writes no digit but keeps 元. An empty text loses 元 as well and gives
        // 整, unlike the malformed texts further down, where the whole result is empty.
        QTest::newRow("0.5") << "0.5" << "元伍角整";
        QTest::newRow("0") << "0" << "元整";
        QTest::newRow("empty") << "" << "整";
        QTest::newRow("nine digits") << "987654321" << "玖亿捌仟柒佰陆拾伍万肆仟叁佰贰拾壹元整";
        QTest::newRow("one hundred million") << "100000000" << "壹亿元整";
        QTest::newRow("0.01") << "0.01" << "元零壹分";
        // More decimals: written from the figure shown, to the cent, an exact half to the even cent.
        QTest::newRow("third decimal rounds away") << "1.234" << "壹元贰角叁分";
        // The tie is judged on the decimal text: 200.005 goes to the even 200.00, and 125.175 to
        // the even 125.18. As doubles neither would be an exact tie, since binary cannot hold
        // these values.
        QTest::newRow("half cent down to even") << "200.005" << "贰佰元整";
        QTest::newRow("half cent up to even") << "125.175" << "壹佰贰拾伍元壹角捌分";
        QTest::newRow("more than a half cent") << "735.1051" << "柒佰叁拾伍元壹角壹分";
        QTest::newRow("half cent of nothing") << "-0.005" << "元整";
        // Odd texts.
        QTest::newRow("blanks around") << " 100 " << "壹佰元整";
        QTest::newRow("minus") << "-1234.56" << "负壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("plus") << "+5" << "伍元整";
        QTest::newRow("minus zero") << "-0.00" << "元整";
        QTest::newRow("lone sign") << "-" << "";
        QTest::newRow("thousands separator") << "1,000" << "";
        QTest::newRow("two points") << "1.2.3" << "";
        QTest::newRow("letters") << "12a" << "";
        QTest::newRow("exponent") << "1e5" << "";
        QTest::newRow("full-width digits") << "１００" << "";
        QTest::newRow("inner blank") << "1 00" << "";
        // Integer parts beyond nine digits.
        QTest::newRow("10 digits") << "1000000000" << "壹拾亿元整";
        QTest::newRow("10 digits full") << "1234567890.12" << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分";
        QTest::newRow("10 digits, zero million group") << "1000010000" << "壹拾亿零壹万元整";
        QTest::newRow("13 digits") << "1000000000000" << "壹万亿元整";
        QTest::newRow("13 digits with 亿") << "1000100000000" << "壹万零壹亿元整";
        QTest::newRow("16 digits") << "9999999999999999"
                                   << "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整";
        QTest::newRow("leading zeros of a long text") << "00000000001.5" << "壹元伍角整";
        // Sixteen integer digits are still written out above; with seventeen the result is empty
        // rather than a cut-off amount.
        QTest::newRow("17 digits") << "10000000000000000" << "";
    }
    void moneyToChineseCapitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(MoneyToChineseCapitals(amount), expected);
    }

    void roundDecimals_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5 -> 2") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5 -> 4") << 3.5 << 0 << 4.0;
        QTest::newRow("1.5 -> 2") << 1.5 << 0 << 2.0;
        QTest::newRow("0.5 -> 0") << 0.5 << 0 << 0.0;
        QTest::newRow("-2.5 -> -2") << -2.5 << 0 << -2.0;
        QTest::newRow("-3.5 -> -4") << -3.5 << 0 << -4.0;
        QTest::newRow("0.125 -> 0.12") << 0.125 << 2 << 0.12;
        QTest::newRow("-0.125 -> -0.12") << -0.125 << 2 << -0.12;
        QTest::newRow("0.375 -> 0.38") << 0.375 << 2 << 0.38;
        // Stored below the half although the floating product lands on it.
        QTest::newRow("2.675 -> 2.67") << 2.675 << 2 << 2.67;
        QTest::newRow("0.295 -> 0.29") << 0.295 << 2 << 0.29;
        QTest::newRow("0.015 -> 0.01") << 0.015 << 2 << 0.01;
        QTest::newRow("1.005 -> 1") << 1.005 << 2 << 1.0;
        // Stored above the half.
        QTest::newRow("-1.235 -> -1.24") << -1.235 << 2 << -1.24;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << 0.3;
        QTest::newRow("plain") << 1234.5678 << 2 << 1234.57;
        // A negative count of decimals acts as 0: 12.5 is a tie and goes to the even 12. Rounding
        // to tens would have given 10.
        QTest::newRow("negative digits: whole number") << 12.5 << -1 << 12.0;
        QTest::newRow("three decimals") << 1.0005 << 3 << 1.0;
        QTest::newRow("large") << 1e20 << 2 << 1e20;
    }
    void roundDecimals()
    {
        QFETCH(double, x);
        QFETCH(int, digits);
        QFETCH(double, expected);
        QCOMPARE(RoundDecimals(Decimals(digits), x), expected);
    }

    // A money figure as shown: to the cent, an exact half of the amount as typed going to the
    // even cent; shortest form, or two decimals where a format asks for them.
    void moneyText_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("shortest");
        QTest::addColumn<QString>("twoDecimals");
        QTest::newRow("four decimals") << QVariant(427.5225) << "427.52" << "427.52";
        QTest::newRow("whole") << QVariant(1200.0) << "1200" << "1200.00";
        QTest::newRow("half to even, down") << QVariant(0.125) << "0.12" << "0.12";
        // RoundDecimals turns the same 2.675 into 2.67. The money text rounds the amount as typed,
        // a true tie that goes to the even 8, not the slightly smaller stored double.
        QTest::newRow("half to even, up") << QVariant(2.675) << "2.68" << "2.68";
        QTest::newRow("sum of floats") << QVariant(0.1 + 0.2) << "0.3" << "0.30";
        QTest::newRow("below a cent") << QVariant(-0.004) << "0" << "0.00";
        QTest::newRow("negative") << QVariant(-15.456) << "-15.46" << "-15.46";
        QTest::newRow("old stored 1e20") << QVariant(1e20) << "100000000000000000000" << "100000000000000000000";
        QTest::newRow("null") << QVariant() << "" << "";
    }
    void moneyText()
    {
        QFETCH(QVariant, amount);
        QFETCH(QString, shortest);
        QFETCH(QString, twoDecimals);
        QCOMPARE(MoneyText(amount), shortest);
        QCOMPARE(MoneyText(amount, true), twoDecimals);
    }

    // A date as the engines hand it back: SQLite's text read as "yyyy-MM-dd" reads it, the
    // rest of the text (a time) left aside, and nothing read that the format would not read.
    void storedDate_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("date");
        QTest::newRow("text") << QVariant("2026-12-18") << QDate(2026, 12, 18);
        QTest::newRow("text with a time") << QVariant("2024-02-29 23:59:59") << QDate(2024, 2, 29);
        // Blanks must go before the first ten characters are taken: cut first, this text would end
        // after the month and give no date.
        QTest::newRow("blanks around") << QVariant("  2026-01-05  ") << QDate(2026, 1, 5);
        QTest::newRow("no such day") << QVariant("2023-02-29") << QDate();
        QTest::newRow("month 13") << QVariant("2026-13-01") << QDate();
        QTest::newRow("year 0") << QVariant("0000-01-01") << QDate();
        QTest::newRow("one-digit month") << QVariant("2026-1-05x") << QDate();
        QTest::newRow("letters") << QVariant("20a6-01-05") << QDate();
        QTest::newRow("short") << QVariant("2026-01-5") << QDate();
        QTest::newRow("empty") << QVariant("") << QDate();
        QTest::newRow("null") << QVariant() << QDate();
        QTest::newRow("date") << QVariant(QDate(2026, 3, 1)) << QDate(2026, 3, 1);
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 0))) << QDate(2026, 3, 1);
    }
    void storedDate()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, date);
        QCOMPARE(StoredDate(stored), date);
        // Text rows are also checked against Qt's own parser, so the expected column and the
        // format cannot drift apart. An unreadable text gives a null QDate on both sides, and two
        // null dates compare equal. The null row holds no string type and skips this.
        if (stored.typeId() == QMetaType::QString)   // as the format reads it
            QCOMPARE(StoredDate(stored), QDate::fromString(stored.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd")));
    }

    void pinyinInitials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("张三") << "张三" << "zs";
        QTest::newRow("液化气") << "液化气" << "yhq";
        QTest::newRow("王A1") << "王A1" << "wA1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("company") << "液化气 有限公司" << "yhqyxgs";
        // Characters with several readings take the one used as a surname: 单 is shan, 仇 qiu, 区 ou,
        // 解 xie, 查 zha and 翟 zhai.
        QTest::newRow("surnames") << "曾单仇区解查翟" << "zsqoxzz";
        QTest::newRow("kept marks") << "!\"#$%&()*+-.:<>?@[]^" << "!\"#$%&()*+-.:<>?@[]^";
        QTest::newRow("dropped marks") << " ',/;=\\_`{|}~\t" << "";
        QTest::newRow("full-width forms") << "（ＡＢ１）［］ａ，＋" << "(AB1)[]a";
        QTest::newRow("Greek") << "ΑΒΓΘαβθω" << "abgtabto";
        // A symbol gives the first digit of its number, so ⑩ gives 1 and ⒇ gives 2. Eight symbols
        // make seven digits because ⅻ has no GBK code and drops out.
        QTest::newRow("numbered symbols") << "①⑩⒇ⅹⅫ㈩⒈ⅻ" << "1121111";
        QTest::newRow("no reading") << "、。あア" << "";
        QTest::newRow("extended GBK character") << "丂" << "k";
        QTest::newRow("ideographic zero") << "〇" << "l";
        QTest::newRow("outside GBK") << "😀한€" << "";
    }
    void pinyinInitials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(GetPinyinInitials(text), expected);
    }

    void pinyinOfBytes_data()
    {
        QTest::addColumn<QByteArray>("gbk");
        QTest::addColumn<QString>("initials");
        QTest::newRow("lone high byte at the end") << QByteArray("\xD5\xC5\xC8") << "z";
        // The literals are split because a hex escape takes in every hex digit after it, so the A
        // would join the escape. Were 0x80 taken for a lead byte, the A would vanish with it.
        QTest::newRow("0x80 is a single byte") << QByteArray("\x80" "A") << "A";
        // 0x30 is the digit 0, but after the lead 0x81 it counts as a second byte, so it does not
        // show. In the next three rows, too, two bytes are used up and the letter after them
        // survives.
        QTest::newRow("low trail byte swallowed") << QByteArray("\x81\x30" "B") << "B";
        QTest::newRow("lead 0xFF") << QByteArray("\xFF\xA1" "C") << "C";
        QTest::newRow("trail 0xFF") << QByteArray("\xB0\xFF" "D") << "D";
        QTest::newRow("trail 0x7F") << QByteArray("\xB0\x7F" "E") << "E";
        QTest::newRow("control bytes") << QByteArray("\x01\x1F\x7F") << "";
    }
    void pinyinOfBytes()
    {
        QFETCH(QByteArray, gbk);
        QFETCH(QString, initials);
        QCOMPARE(GetPinyinInitialsGbk(gbk), initials);
    }

    void readingOfOneCharacter()
    {
        QCOMPARE(GbkCharToPinyin(ToGbk("张")), QString("zhang"));
        QCOMPARE(GbkCharToPinyin(ToGbk("⑩")), QString("10"));
        QCOMPARE(GbkCharToPinyin(ToGbk("⒇")), QString("20"));
        QCOMPARE(GbkCharToPinyin(ToGbk("Ψ")), QString("ps"));
        QCOMPARE(GbkCharToPinyin(QByteArray("\xA2\xA0")), QString());
        QCOMPARE(GbkCharToPinyin(QByteArray("?")), QString("?"));
        QCOMPARE(GbkCharToPinyin(QByteArray()), QString());
        QCOMPARE(GbkCharToInitial(ToGbk("Θ")), QString("t"));
        QCOMPARE(GbkCharToInitial(ToGbk("、")), QString());
        QCOMPARE(ToGbk("张A"), QByteArray("\xD5\xC5" "A"));
    }

    // The syllables must rise strictly, which also rules out duplicates, and hold one to six
    // lower-case letters, zhuang being six long. The loop includes kSyllableCount itself and skips
    // entry 0, so the array needs one entry more than that count.
    void readingTableIsComplete()
    {
        QVERIFY(PinyinData::kReadingCount > 20000);
        QCOMPARE(QString(PinyinData::kSyllables[1]), QString("a"));
        for (int i = 1; i <= PinyinData::kSyllableCount; ++i) {
            const char *s = PinyinData::kSyllables[i];
            QVERIFY(std::strlen(s) >= 1 && std::strlen(s) <= 6);
            for (const char *p = s; *p; ++p)
                QVERIFY(*p >= 'a' && *p <= 'z');
            if (i > 1)
                QVERIFY(std::strcmp(PinyinData::kSyllables[i - 1], s) < 0);
        }
        // Every character of the common level of GB2312 has a reading.
        for (int lead = 0xB0; lead <= 0xD7; ++lead)
            for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail) {
                // The loops run from B0A1 to D7F9: 39 full rows of 94 and a last row of 89 make
                // 3755 characters. The failure message names the code in hex.
                const QByteArray c = QByteArray(1, char(lead)) + char(trail);
                QVERIFY2(!GbkCharToPinyin(c).isEmpty(), qPrintable(QString::number(lead * 256 + trail, 16)));
            }
    }
};

// The checks need no display, so a plain QCoreApplication is enough. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstHelpers)
#include "tst_helpers.moc"
