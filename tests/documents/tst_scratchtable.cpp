/*
 * Checks ScratchTable with the sales profile, in a fresh TestDb for each test: what reset()
 * prepares, how a line's tonnage and amount are worked out, the total, and the numbering of pages.
 * Edits go through a ScratchModel laid over the same table, which has to be reloaded when the
 * table was filled or trimmed directly. Their results are then read with lines() and total() from
 * the table itself, so a value must pass from the model into the stored line before a test
 * succeeds.
 */
#include "testdb.h"
#include "documents/documentprofile.h"
#include "documents/scratchtable.h"
#include <QTest>

// The entry grid's local table: blank lines, the line formula, the total, page keys.
class TstScratchTable : public QObject {
    Q_OBJECT
private slots:
    void resetPreparesFiftyBlankLines()
    {
        TestDb db;
        ScratchTable t(DocumentProfiles::sales());
        t.reset("XS1");
        const auto lines = t.lines();
        QCOMPARE(lines.size(), 50);
        QCOMPARE(lines.first().value("djh").toString(), QString("XS1"));
        QCOMPARE(lines.first().value("spmc").toString(), QString(""));
        // toString() gives an empty string for null too, so this needs its own check: the text
        // starts empty but not null, while xsmpsl and drq start null.
        QVERIFY(!lines.first().value("spmc").isNull());
        QVERIFY(lines.first().value("xsmpsl").isNull());
        QVERIFY(lines.first().value("drq").isNull());
        QCOMPARE(ScratchTable::totalText(t.total()), QString("0"));
        // A second reset() replaces the first set of lines: the count stays 50 instead of growing
        // to 100.
        t.reset("XS2");
        QCOMPARE(t.count(), 50);
        QCOMPARE(t.lines().last().value("djh").toString(), QString("XS2"));
    }

    void salesLineFormula_data()
    {
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("typedAmount");
        QTest::addColumn<double>("tons");
        QTest::addColumn<double>("amount");
        // 15 * 10 / 1000 = 0.15 tons, and 0.15 * 8000 = 1200.
        QTest::newRow("15 kg, 10, 8000") << QVariant(15.0) << QVariant(10.0) << QVariant(8000.0) << QVariant() << 0.15 << 1200.0;
        // A null count works as 0, and the typed 5 is overwritten with 0.
        QTest::newRow("no count") << QVariant(40.0) << QVariant() << QVariant(8000.0) << QVariant(5.0) << 0.0 << 0.0;
        QTest::newRow("no price") << QVariant(40.0) << QVariant(2.0) << QVariant() << QVariant() << 0.08 << 0.0;
        // Without a size the amount is not calculated, so the typed 77.5 stays.
        QTest::newRow("no size keeps amount") << QVariant() << QVariant(10.0) << QVariant(8000.0) << QVariant(77.5) << 0.0 << 77.5;
    }
    void salesLineFormula()
    {
        QFETCH(QVariant, size);
        QFETCH(QVariant, count);
        QFETCH(QVariant, price);
        QFETCH(QVariant, typedAmount);
        QFETCH(double, tons);
        QFETCH(double, amount);
        TestDb db;
        ScratchTable t(DocumentProfiles::sales());
        t.reset("XS1");
        ScratchModel m(t);
        m.reload();
        QVERIFY(m.setLineValues(0, {{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", size}, {"xsmpsl", count}, {"dj", price}, {"je", typedAmount}}));
        const QVariantMap l = t.lines().first();
        // QCOMPARE compares doubles fuzzily, so rounding in the last bits does not matter.
        QCOMPARE(l.value("xsqsl").toDouble(), tons);
        QCOMPARE(l.value("je").toDouble(), amount);
    }

    void totalAndBlankLines()
    {
        TestDb db;
        ScratchTable t(DocumentProfiles::sales());
        t.reset("XS1");
        ScratchModel m(t);
        m.reload();
        int posts = 0;
        connect(&m, &ScratchModel::posted, [&] { ++posts; });
        m.setLineValues(0, {{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", 15.0}, {"xsmpsl", 10.0}, {"dj", 8000.0}});
        m.setLineValues(3, {{"spbh", "G02"}, {"spmc", "氮气"}, {"xhgg", 40.0}, {"xsmpsl", 1.0}, {"dj", 1234.5}});
        // One post for each setLineValues() call, not one for each field.
        QCOMPARE(posts, 2);
        // 0.15 * 8000 = 1200 plus 0.04 * 1234.5 = 49.38.
        QCOMPARE(ScratchTable::totalText(t.total()), QString("1249.38"));
        // typed text in a number cell is refused and the line stays as it was
        QVERIFY(!m.setData(m.index(0, m.columnOf("xsmpsl")), "abc"));
        // Changing one cell recalculates its line: 0.3 * 8000 = 2400, plus 49.38.
        QVERIFY(m.setData(m.index(0, m.columnOf("xsmpsl")), "20"));
        QCOMPARE(ScratchTable::totalText(t.total()), QString("2449.38"));
        // a line appended after the prepared ones has every column null
        const int r = m.appendEmptyLine();
        QCOMPARE(r, 50);
        QVERIFY(m.line(r).value("spbh").isNull());
        QVERIFY(m.setLineValues(r, {{"spbh", "G01"}, {"spmc", "氧气"}, {"xhgg", 15.0}, {"xsmpsl", 1.0}, {"dj", 1000.0}}));
        t.dropBlank();
        const auto lines = t.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].value("spbh").toString(), QString("G01"));
        QCOMPARE(lines[2].value("je").toDouble(), 15.0);
        QCOMPARE(ScratchTable::totalText(t.total()), QString("2464.38"));
        // emptying the last amount: the total is 0 again
        m.reload();
        // The size is emptied with the amount, because a line that has a size gets its amount from
        // the formula.
        for (int i = 0; i < m.rowCount(); ++i)
            QVERIFY(m.setLineValues(i, {{"xhgg", QVariant()}, {"je", QVariant()}}));
        QCOMPARE(ScratchTable::totalText(t.total()), QString("0"));
    }

    void pageKeys_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QStringList>("firstKeys");
        QTest::addColumn<QString>("lastKey");
        QTest::addColumn<int>("pages");
        QTest::newRow("13 by 6") << 13 << 6 << QStringList{"XS1_1", "XS1_1", "XS1_1", "XS1_1", "XS1_1", "XS1_1", "XS1_2"} << "XS1_3" << 3;
        QTest::newRow("61 by 6") << 61 << 6 << QStringList{"XS1_1"} << "XS1_11" << 11;
        QTest::newRow("one per page") << 3 << 1 << QStringList{"XS1_1", "XS1_2"} << "XS1_3" << 3;
        // A perPage of 0 is taken as 1.
        QTest::newRow("0 means one per page") << 2 << 0 << QStringList{"XS1_1", "XS1_2"} << "XS1_2" << 2;
    }
    void pageKeys()
    {
        QFETCH(int, lines);
        QFETCH(int, perPage);
        QFETCH(QStringList, firstKeys);
        QFETCH(QString, lastKey);
        QFETCH(int, pages);
        TestDb db;
        ScratchTable t(DocumentProfiles::sales());
        t.reset("XS1");
        // Removes the 50 prepared lines, so the table holds exactly the number this row asks for.
        t.dropBlank();
        t.appendBlank("XS1", lines);
        t.assignPageKeys("XS1", perPage);
        const auto all = t.lines();
        for (int i = 0; i < firstKeys.size(); ++i)
            QCOMPARE(all[i].value("zdjh").toString(), firstKeys[i]);
        QCOMPARE(all.last().value("zdjh").toString(), lastKey);
        QSet<QString> distinct;
        for (const auto &l : all)
            distinct << l.value("zdjh").toString();
        // The keys compared above could miss a page number skipped in between; the count of
        // different keys shows it.
        QCOMPARE(distinct.size(), pages);
    }
};

QTEST_MAIN(TstScratchTable)
#include "tst_scratchtable.moc"
