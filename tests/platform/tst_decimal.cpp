/*
 * Checks that Decimal holds decimal fractions exactly where binary doubles cannot, and that
 * rounding happens half to even and only on request. Values enter as text, double or QVariant, are
 * summed with + or +=, and leave through toString() in full, toString(2) with two decimals, or
 * rd2() as a rounded Decimal. Most expectations are literal texts in data tables, so a new case is
 * usually a new row. One test instead compares over a million doubles with the parsed form of
 * their shortest text.
 */
#include "platform/decimal.h"
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>

// The exact decimal that every money and quantity sum uses, and its one rounding.
class TstDecimal : public QObject {
    Q_OBJECT
private slots:
    void decimals_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.1+0.2-0.3") << "0.1+0.2-0.3" << "0";
        QTest::newRow("typed text kept") << "2.675" << "2.675";
        // The value lies midway between 2.67 and 2.68 and goes to the even last digit, 8. It is
        // parsed from text because the nearest double to 2.675 is slightly below the half.
        QTest::newRow("half to even up") << "rd2 2.675" << "2.68";
        QTest::newRow("half to even down") << "rd2 0.125" << "0.12";
        QTest::newRow("odd half up") << "rd2 0.135" << "0.14";
        // The sign plays no part in the choice: -0.125 goes to the even 2, just as 0.125 does.
        QTest::newRow("negative half") << "rd2 -0.125" << "-0.12";
        // Past the half, evenness no longer matters: 1.0051 is nearer to 1.01 than to 1.00.
        QTest::newRow("above half") << "rd2 1.0051" << "1.01";
        QTest::newRow("large") << "12345678.905+0.005" << "12345678.91";
        QTest::newRow("1e20/1e5") << "1e5" << "100000";
    }
    void decimals()
    {
        QFETCH(QString, expr);
        QFETCH(QString, expected);
        Decimal v;
        // The start of the text selects the path, and mid(4) skips the four characters of "rd2 ".
        if (expr.startsWith("rd2 ")) {
            QVERIFY(Decimal::parse(expr.mid(4), &v));
            v = rd2(v);
        } else if (expr == "0.1+0.2-0.3") {
            v = Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2) - Decimal::fromDouble(0.3);
        } else if (expr.contains('+')) {
            const QStringList p = expr.split('+');
            v = Decimal::fromDouble(p[0].toDouble()) + Decimal::fromDouble(p[1].toDouble());
        } else {
            v = Decimal::fromDouble(expr.toDouble());
        }
        QCOMPARE(v.toString(), expected);
        QCOMPARE(Decimal::fromDouble(v.toDouble()).toString(), expected);   // round trip
        // Text with a stray letter is refused as a whole instead of being read as 12, and empty
        // text is refused too. Decimal::fromVariant() differs here and takes blank text as 0.
        Decimal bad;
        QVERIFY(!Decimal::parse("12a", &bad));
        QVERIFY(!Decimal::parse("", &bad));
    }

    // Sums of stored amounts and quantities as the line queries' footers and the profit take them.
    void exactSums()
    {
        Decimal s;
        for (double x : {0.1, 0.2, -0.3})
            s += x;
        QCOMPARE(s.toString(), QString("0"));
        Decimal c;
        // The sum is 1000 exactly; the same loop over doubles would gather an error, because 0.01
        // has no exact binary form.
        for (int i = 0; i < 100000; ++i)
            c += 0.01;
        QCOMPARE(c.toString(2), QString("1000.00"));
        Decimal h;
        h += 0.125;
        QCOMPARE(h.toString(2), QString("0.12"));
        // toString(2) rounds only its text and leaves h at 0.125. Had the rounded 0.12 been kept,
        // this sum would be 0.13 and not 0.135.
        h += 0.01;
        QCOMPARE(h.toString(2), QString("0.14"));   // 0.135 exactly: half to even
        Decimal n;
        n += -2.675;
        QCOMPARE(n.toString(2), QString("-2.68"));
        QCOMPARE(n.toString(), QString("-2.675"));
    }

    // Sums of money as the lists' totals and the fuel-card balances show them: to the cent.
    void moneySum_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<double>{} << "0";
        QTest::newRow("0.1+0.2-0.3") << QList<double>{0.1, 0.2, -0.3} << "0";
        QTest::newRow("cents") << QList<double>{1234.56, 10.05} << "1244.61";
        // rd2() limits the decimals but does not pad them: 1235.00 prints as "1235", where
        // toString(2) would keep the zeros.
        QTest::newRow("shortest") << QList<double>{1234.5, 0.5} << "1235";
        QTest::newRow("half to even down") << QList<double>{12.345} << "12.34";
        QTest::newRow("half to even up") << QList<double>{12.355} << "12.36";
        QTest::newRow("negative") << QList<double>{-5, 1.97} << "-3.03";
        // The parentheses matter: they give a hundred elements of 0.1, while braces would make a
        // list of the two numbers 100 and 0.1.
        QTest::newRow("many tenths") << QList<double>(100, 0.1) << "10";
    }
    void moneySum()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, text);
        Decimal s;
        for (double a : amounts)
            s += a;
        // The total is rounded once, after the exact sum. Rounding each amount first could shift
        // it, as two amounts of 0.005 would give 0 and not 0.01.
        QCOMPARE(rd2(s).toString(), text);
    }

    // The resolution and range the one type is chosen for: every stored value below 10^10
    // read as typed, and sums of very many of them, exactly.
    void rangeAndResolution_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("cents");
        QTest::newRow("17 significant digits") << 0.30000000000000004 << 1 << "0.30000000000000004" << "0.30";
        QTest::newRow("17 decimals") << 0.12345678901234568 << 1 << "0.12345678901234568" << "0.12";
        QTest::newRow("18 decimals") << 0.012345678901234568 << 1 << "0.012345678901234568" << "0.01";
        // The value has nineteen decimals ending in 67. The 7 is cut off and lifts the 6 before
        // it, so the text ends in 457.
        QTest::newRow("19th decimal rounded") << 0.0012345678901234567 << 1 << "0.001234567890123457" << "0.00";
        QTest::newRow("largest amount") << 9999999999.99 << 1 << "9999999999.99" << "9999999999.99";
        QTest::newRow("largest amount, a million lines") << 9999999999.99 << 1000000 << "9999999999990000" << "9999999999990000.00";
        QTest::newRow("largest debt, a million lines") << -9999999999.99 << 1000000 << "-9999999999990000" << "-9999999999990000.00";
        QTest::newRow("a cent, a million lines") << 0.01 << 1000000 << "10000" << "10000.00";
        // Three halves make 0.015, midway between 0.01 and 0.02, and 2 is even. Five make 0.025,
        // which goes down to the same 0.02.
        QTest::newRow("half cent, odd count") << 0.005 << 3 << "0.015" << "0.02";
        QTest::newRow("half cent, even count") << 0.005 << 5 << "0.025" << "0.02";
        // A negative value that rounds to nothing loses its minus sign in the two-decimal text,
        // though the full text keeps it.
        QTest::newRow("below a cent, negative") << -0.004 << 1 << "-0.004" << "0.00";
    }
    void rangeAndResolution()
    {
        QFETCH(double, value);
        QFETCH(int, times);
        QFETCH(QString, sum);
        QFETCH(QString, cents);
        Decimal s;
        for (int i = 0; i < times; ++i)
            s += value;
        QCOMPARE(s.toString(), sum);
        QCOMPARE(s.toString(2), cents);
        // This holds even for 9999999999990000, which is above 2^53: doubles there are spaced 2
        // apart, and the number is even.
        QCOMPARE(s.toDouble(), sum.toDouble());
        Decimal typed;
        QVERIFY(Decimal::parse(sum, &typed));
        // Compares the values themselves, so a difference that the printed text does not show
        // would also be found.
        QVERIFY(typed == s);
    }

    // A stored double counts as its shortest round-trip text, however it is read: amounts
    // with few decimals, with many, near the bounds of the quick reading, of every size.
    void readsStoredDoublesAsTyped()
    {
        // The fixed seed gives the same numbers in each run, so a failing value can be reproduced.
        QRandomGenerator rnd(20240305);
        QList<double> values = {0.01, -0.01, 0.1, 0.3, 2.675, 1e-7, 5e-324, 9999999999.99, -9999999999.9999,
                                1e11, 1e13, 99999999999.9999, 9999999999999.99, 0.30000000000000004,
                                1234567.891, 1.0000000000000002, 35184372088831.99};
        for (int i = 0; i < 200000; ++i) {
            // Whole numbers from -10^12 up to just below 10^12. Divided by 100 they are amounts up
            // to ten thousand million with two decimals, and the larger divisors give more
            // decimals.
            const qint64 whole = qint64(rnd.bounded(Q_INT64_C(2000000000000))) - Q_INT64_C(1000000000000);
            values << whole / 100.0 << whole / 1000.0 << whole / 10000.0 << whole / 1e6
                   << qint64(rnd.generate64() >> 8) / 100.0 << qint64(rnd.generate64() >> 16) / 10000.0
                   << std::ldexp(rnd.generateDouble() - 0.5, rnd.bounded(-60, 60));
        }
        for (double x : values) {
            Decimal typed;
            // The shortest text that still reads back as the same double. It may carry an
            // exponent, as in 1e-07, so parse() must accept that form as well.
            const QString text = QString::number(x, 'g', QLocale::FloatingPointShortest);
            QVERIFY(Decimal::parse(text, &typed));
            // A plain comparison with its own message, so the report names the text that was
            // misread.
            if (!(Decimal::fromDouble(x) == typed))
                QFAIL(qPrintable(text + " read as " + Decimal::fromDouble(x).toString()));
        }
    }

    // Digits past the eighteenth decimal are rounded, half to even; the text reads the same
    // in every form an amount arrives in.
    void readForms_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");
        // A null QVariant that still has the type double, so the type alone does not promise a
        // value.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << "0";
        QTest::newRow("blank text") << QVariant(QString("  ")) << "0";
        QTest::newRow("typed text") << QVariant(QString(" -0.30 ")) << "-0.3";
        QTest::newRow("exponent") << QVariant(QString("1.5e3")) << "1500";
        QTest::newRow("whole number") << QVariant(qlonglong(9999999999)) << "9999999999";
        QTest::newRow("double") << QVariant(1234.56) << "1234.56";
        QTest::newRow("tiny double") << QVariant(1e-300) << "0";
        // The eighteenth decimal is 2 and exactly half follows, so the even 2 stays. In the next
        // row a 3 goes up to 4, and in the last 2.51 units are past the half and give 3.
        QTest::newRow("19th decimal, half to even down") << QVariant(QString("0.0000000000000000025")) << "0.000000000000000002";
        QTest::newRow("19th decimal, half to even up") << QVariant(QString("0.0000000000000000035")) << "0.000000000000000004";
        QTest::newRow("19th decimal, above half") << QVariant(QString("-0.00000000000000000251")) << "-0.000000000000000003";
    }
    void readForms()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromVariant(input).toString(), expected);
    }
};

// Nothing here needs an application object or an event loop.
QTEST_APPLESS_MAIN(TstDecimal)
#include "tst_decimal.moc"
