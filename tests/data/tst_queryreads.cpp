#include "testdb.h"
#include "data/dialect.h"
#include "data/pagedquery.h"
#include "data/query.h"
#include "data/rowbatches.h"
#include <QTest>

// Reads of the first rows only, reading the rest on demand, and statements kept prepared
// for the length of a transaction.
class TstQueryReads : public QObject {
    Q_OBJECT
    static void seed(TestDb &db, int n)
    {
        for (int i = 1; i <= n; ++i)
            db.exec("insert into s_spmcb (spbh, spmc) values (:b, :m)",
                    {{"b", QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'))}, {"m", QStringLiteral("气体%1").arg(i)}});
    }

private slots:
    void firstRowsThenTheRestOnDemand()
    {
        TestDb db;
        seed(db, 25);
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select spbh, spmc from s_spmcb where spmc like :m order by spbh");
        q.bind(":m", "气体%");
        q.openFirst(10);
        QVERIFY(q.isPartial());
        QCOMPARE(q.fetchedRows().size(), 10);
        QVERIFY(!q.isEmpty());
        QCOMPARE(q.countAll(), 25);
        QCOMPARE(q.fetchedRows().size(), 10);   // counting reads no rows
        QCOMPARE(q.value(24, "spbh").toString(), QString("S0025"));   // a row past the first ones
        QVERIFY(!q.isPartial());
        QCOMPARE(q.rowCount(), 25);

        // a result no longer than the first rows is whole at once
        q.bind(":m", "气体2%");
        q.openFirst(10);
        QVERIFY(!q.isPartial());
        QCOMPARE(q.rowCount(), 7);   // 气体2, 气体20..25

        // the cursor reads on past the first rows
        q.bind(":m", "气体%");
        q.openFirst(5);
        int seen = 0;
        for (q.first(); !q.eof(); q.next())
            ++seen;
        QCOMPARE(seen, 25);

        // only the given columns of every row
        q.openFirst(5);
        QStringList codes;
        q.scan({"spbh"}, [&](const QVariantList &v) { codes << v.value(0).toString(); });
        QCOMPARE(codes.size(), 25);
        QCOMPARE(codes.last(), QString("S0025"));
    }

    // Pages read after the last row by its place in the order give every row once, in the
    // order the whole statement gives (its iid added last): ties of the order across a page's
    // end, nulls where each engine sorts them, descending columns, dates and floating numbers
    // bound back as they were read.
    void pagesFollowTheOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("ties") << "djh";
        QTest::newRow("ties, descending") << "djh desc";
        QTest::newRow("nulls first in the order") << "khbh, djh";
        QTest::newRow("nulls, descending") << "khbh desc, je";
        QTest::newRow("nulls in a later column") << "djh, khbh desc";
        QTest::newRow("dates, named with the table") << "q_xsmxb.drq";
        QTest::newRow("floating amounts") << "je, djh desc";
        QTest::newRow("iid itself") << "iid desc";
    }
    void pagesFollowTheOrder()
    {
        QFETCH(QString, order);
        TestDb db;
        // 23 lines: three or four to a number (one number null), customers with nulls,
        // amounts that repeat and whose sum is inexact, a few dates.
        for (int i = 0; i < 23; ++i) {
            const QVariant number = i % 7 == 3 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("XS%1").arg(i % 6));
            const QVariant customer = i % 5 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("K%1").arg(i % 3));
            db.exec("insert into q_xsmxb (djh, drq, khbh, je) values (:a, :b, :c, :d)",
                    {{"a", number}, {"b", QDate(2026, 1, 1 + i % 4)}, {"c", customer}, {"d", i % 4 == 0 ? 0.1 + 0.2 : 0.1 * (i % 3)}});
        }
        const QString sql = "select * from q_xsmxb where djh is null or djh <> :none order by " + order;
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql(sql + (order.contains("iid") ? "" : ", iid"));
        q.bind(":none", "-");
        q.open();
        QVector<int> whole;
        for (const auto &r : q.rows())
            whole << r.at(q.fieldIndex("iid")).toInt();
        QCOMPARE(whole.size(), 23);

        q.setSql(sql);
        q.bind(":none", "-");
        q.openFirst(4);
        QVector<int> paged;
        const auto note = [&](const QVector<QVariantList> &rows) {
            for (const auto &r : rows)
                paged << r.at(q.fieldIndex("iid")).toInt();
        };
        note(q.fetchedRows());
        for (int page = 0; page < 3; ++page) {
            const QVector<QVariantList> rows = q.nextRows(4);
            QCOMPARE(rows.size(), 4);
            note(rows);
        }
        QVERIFY(q.isPartial());
        note(q.nextRows(-1));   // the rest at once
        QVERIFY(!q.isPartial());
        QCOMPARE(paged, whole);
    }

    // A list ordered anew by one of its columns (text as compared without regard to case and
    // trailing blanks, with blank values, nulls and ties, ties then in the list's own order,
    // whose column holds nulls too) and read from any of its rows: the rows from it on, the
    // count of those before it, the page before it and the page after are those of the whole
    // list in that order; End reads its last rows and counts them all.
    void reorderedFromAnyRowKeepsItsPlace_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("descending");
        for (const bool descending : {false, true}) {
            const char *way = descending ? "descending" : "ascending";
            QTest::addRow("text with blanks and nulls, %s", way) << "spbh" << true << descending;
            QTest::addRow("amounts with nulls, %s", way) << "je" << false << descending;
            QTest::addRow("dates, %s", way) << "drq" << false << descending;
        }
    }
    void reorderedFromAnyRowKeepsItsPlace()
    {
        QFETCH(QString, field);
        QFETCH(bool, text);
        QFETCH(bool, descending);
        TestDb db;
        const QVariant none(QMetaType(QMetaType::QString));
        const QVariantList codes{"a", "A  ", "", "b", none, "  ", "B"};
        for (int i = 0; i < 23; ++i) {
            const QVariant number = i % 7 == 3 ? none : QVariant(QStringLiteral("XS%1").arg(i % 6));
            const QVariant amount = i % 5 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(0.1 * (i % 3));
            db.exec("insert into q_xsmxb (djh, drq, khmc, spbh, je) values (:a, :b, '客户', :c, :d)",
                    {{"a", number}, {"b", QDate(2026, 1, 1 + i % 4)}, {"c", codes[i % codes.size()]}, {"d", amount}});
        }
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select * from q_xsmxb where khmc is not null and (djh is null or djh <> :none) order by djh");
        q.bind(":none", "-");
        q.openFirst(4);
        const PagedQuery sorted = q.pages().reordered(text ? Dialect::ciKey(field) : field, descending);
        const int iid = sorted.fields().indexOf("iid");
        const auto ids = [&](const QVector<QVariantList> &rows) {
            QVector<int> out;
            for (const auto &r : rows)
                out << r.at(iid).toInt();
            return out;
        };
        // the whole list as the database orders it in one statement
        PagedQuery whole = sorted;
        const QVector<int> order = ids(whole.seekFirst(-1));
        QCOMPARE(order.size(), 23);
        for (int i = 0; i < order.size(); ++i) {
            PagedQuery p = sorted;
            QCOMPARE(ids(p.seekAt("iid", order[i], 3)), order.mid(i, 3));
            QCOMPARE(p.hasBefore() ? p.countBefore() : 0, i);
            QCOMPARE(ids(p.previousRows(3)), order.mid(std::max(0, i - 3), std::min(i, 3)));
            QCOMPARE(ids(p.nextRows(3)), order.mid(i + 3, 3));
        }
        PagedQuery end = sorted;
        QCOMPARE(ids(end.seekLast(3)), order.mid(20));
        QCOMPARE(end.countAll(), 23);
        QCOMPARE(end.countBefore(), 20);
    }

    // Between two pages another workstation stores a row before the last one read, one after
    // it, and deletes one not read yet: the rows read stay, the rest follows from where they
    // ended, without the row stored before them and without any row twice.
    void rowsStoredMeanwhileDoNotShiftThePages()
    {
        TestDb db;
        seed(db, 20);
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select spbh, spmc, iid from s_spmcb where spmc like :m order by spbh");
        q.bind(":m", "气体%");
        q.openFirst(8);
        QCOMPARE(q.fetchedRows().size(), 8);
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0003a', '气体新前')");
        db.exec("insert into s_spmcb (spbh, spmc) values ('S0015a', '气体新后')");
        db.exec("delete from s_spmcb where spbh = 'S0012'");
        QStringList codes;
        for (q.first(); !q.eof(); q.next())
            codes << q.str("spbh");
        QStringList expected;
        for (int i = 1; i <= 20; ++i) {
            if (i != 12)
                expected << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
            if (i == 15)
                expected << "S0015a";
        }
        QCOMPARE(codes, expected);
    }

    void statementsWithALimitOfTheirOwnAreReadWhole()
    {
        TestDb db;
        seed(db, 12);
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql("select spbh from s_spmcb order by spbh limit 11");
        q.openFirst(3);
        QVERIFY(!q.isPartial());
        QCOMPARE(q.rowCount(), 11);
    }

    void statementsKeptInATransactionTakeEachRunsValues()
    {
        TestDb db;
        Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
        Query sel(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        {
            Transaction t(Tdbhouse::adoacccon);
            for (int i = 1; i <= 3; ++i) {
                ins.setSql("insert into s_spmcb (spbh, spmc) values (:b, :m)");
                ins.bind(":b", QStringLiteral("T%1").arg(i));
                ins.bind(":m", QStringLiteral("名%1").arg(i));
                QCOMPARE(ins.exec(), 1);
                sel.setSql("select spmc from s_spmcb where spbh = :b");
                sel.bind(":b", QStringLiteral("T%1").arg(i));
                sel.open();
                QCOMPARE(sel.rowCount(), 1);
                QCOMPARE(sel.value(0, "spmc").toString(), QStringLiteral("名%1").arg(i));
            }
            // not committed: rolled back
        }
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 0);
        {
            Transaction t(Tdbhouse::adoacccon);
            ins.setSql("insert into s_spmcb (spbh, spmc) values (:b, :m)");
            ins.bind(":b", "T9");
            ins.bind(":m", "名9");
            ins.exec();
            t.commit();
        }
        QCOMPARE(db.scalar("select spmc from s_spmcb where spbh = 'T9'").toString(), QString("名9"));
        // a refused row inside a transaction is reported, the same statement then works again
        {
            Transaction t(Tdbhouse::adoacccon);
            ins.setSql("insert into s_spmcb (spbh, spmc) values (:b, :m)");
            ins.bind(":b", "T9");
            ins.bind(":m", "重复");
            bool refused = false;
            try {
                ins.exec();
            } catch (const DbError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        ins.setSql("insert into s_spmcb (spbh, spmc) values (:b, :m)");
        ins.bind(":b", "T10");
        ins.bind(":m", "名10");
        QCOMPARE(ins.exec(), 1);
    }

    // Rows written in batches: a batch that fails (here: the engine refuses a batch holding
    // row 2450, which alone goes in) undoes the batches of its savepoint, and all of them are
    // written again one row at a time; the batches before stay, each row is stored once, and
    // the progress reaches every row.
    void failedBatchIsWrittenAgainRowByRow_data()
    {
        QTest::addColumn<int>("refused");   // -1: none
        QTest::newRow("none") << -1;
        QTest::newRow("in the first batch") << 3;
        QTest::newRow("thousands of rows in") << 2450;
    }
    void failedBatchIsWrittenAgainRowByRow()
    {
        QFETCH(int, refused);
        TestDb db;
        QStringList keys;
        for (int i = 0; i < 2600; ++i)
            keys << QStringLiteral("S%1").arg(i);
        Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
        const auto insert = [&](int from, int n) {
            QStringList values;
            for (int i = from; i < from + n; ++i)
                values << QStringLiteral("('%1', '名')").arg(keys[i]);
            ins.setSql("insert into s_spmcb (spbh, spmc) values " + values.join(", "));
            ins.exec();
        };
        int batches = 0, ones = 0, rereads = 0, done = 0;
        RowBatches::Writer w;
        w.batch = [&](int from, int n) {
            ++batches;
            insert(from, n);
            if (refused >= from && refused < from + n)
                throw DbError("refused");
        };
        w.one = [&](int i) { ++ones; insert(i, 1); };
        w.reread = [&] { ++rereads; };
        {
            Transaction t(Tdbhouse::adoacccon);
            RowBatches::write(keys, w, nullptr, [&](int n) { done = std::max(done, n); });
            t.commit();
        }
        QCOMPARE(done, 2600);
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 2600);
        QCOMPARE(db.scalar("select count(distinct spbh) from s_spmcb").toInt(), 2600);
        QCOMPARE(rereads, refused < 0 ? 0 : 1);
        QVERIFY(ones <= RowBatches::SavepointRows);
        QVERIFY(batches <= 2600 / RowBatches::Rows + 1);
    }

    void chunksCoverTheRowsWithFewStatements_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("chunks");
        QTest::newRow("none") << 0 << QList<int>{};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("50") << 50 << QList<int>{32, 16, 2};
        QTest::newRow("64") << 64 << QList<int>{64};
        QTest::newRow("65") << 65 << QList<int>{64, 1};
        QTest::newRow("200") << 200 << QList<int>{64, 64, 64, 8};
    }
    void chunksCoverTheRowsWithFewStatements()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, chunks);
        QCOMPARE(RowBatches::chunks(rows, 64), chunks);
    }

    // A savepoint's rollback undoes what came after it, a failed statement and a nested
    // action that failed included, and the transaction commits the rest; a released point
    // keeps its rows.
    void savepointUndoesOnlyWhatCameAfterIt()
    {
        TestDb db;
        Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
        const auto insert = [&](const QString &code) {
            ins.setSql("insert into s_spmcb (spbh, spmc) values (:b, :m)");
            ins.bind(":b", code);
            ins.bind(":m", "名");
            ins.exec();
        };
        QVERIFY_THROWS_EXCEPTION(DbError, Savepoint(Tdbhouse::adoacccon));   // outside a transaction
        db.exec("create unique index test_only_code on s_spmcb (spbh)");
        {
            Transaction t(Tdbhouse::adoacccon);
            insert("A");
            {
                Savepoint kept(Tdbhouse::adoacccon);
                insert("B");
                kept.release();
            }
            Savepoint point(Tdbhouse::adoacccon);
            insert("C");
            try {
                Transaction inner(Tdbhouse::adoacccon);   // a nested action that fails
                insert("A");
                inner.commit();
                QFAIL("the repeated code went in");
            } catch (const DbError &) {
            }
            point.rollback();
            insert("D");
            t.commit();
        }
        QCOMPARE(db.scalar("select count(*) from s_spmcb").toInt(), 3);
        QCOMPARE(db.scalar("select count(*) from s_spmcb where spbh in ('A', 'B', 'D')").toInt(), 3);
    }
};

QTEST_MAIN(TstQueryReads)
#include "tst_queryreads.moc"
