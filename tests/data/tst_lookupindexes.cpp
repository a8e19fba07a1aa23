#include "testdb.h"
#include "data/dialect.h"
#include "data/statementwatch.h"
#include "data/queryrows.h"
#include "documents/linequeries.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Every lookup by code is served by an index on the same expression, on both engines:
// the plan of the statement reads an index, never the whole table.
class TstLookupIndexes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;

    QString plan(const QString &sql)
    {
        QSqlDatabase c = QSqlDatabase::database(Tdbhouse::adoacccon);
        QSqlQuery q(c);
        const bool pg = TestDb::onPostgres();
        if (pg)
            q.exec(QStringLiteral("set enable_seqscan = off"));   // tiny tables: make the planner show what it can use
        // An EXPLAIN cannot be prepared on PostgreSQL: fixed literals stand for the values.
        QString text = sql;
        text.replace(QStringLiteral(":a"), QStringLiteral("'K0001'")).replace(QStringLiteral(":b"), QStringLiteral("'K0002'"));
        text.replace(QStringLiteral(":c"), QStringLiteral("'X'"));
        if (!q.exec((pg ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + text))
            return q.lastError().text();
        QStringList lines;
        while (q.next())
            lines << q.value(pg ? 0 : 3).toString();
        return lines.join(QLatin1Char('\n'));
    }

    // The statement with its values written in (an EXPLAIN cannot be prepared on PostgreSQL).
    static QString withValues(const QString &sql, const QStringList &params, const QVariantList &values)
    {
        QString out;
        static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        qsizetype from = 0;
        for (auto it = name.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int at = params.indexOf(m.captured(1));
            if (at < 0)
                continue;
            const QVariant v = values.value(at);
            QString literal;
            if (v.isNull())
                literal = QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QDate)
                literal = QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
            else if (v.typeId() == QMetaType::QString)
                literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
            else
                literal = v.toString();
            out += sql.mid(from, m.capturedStart() - from) + literal;
            from = m.capturedEnd();
        }
        return out + sql.mid(from);
    }

    // The title a data row of the title-sort cases names: its line query, its column and the
    // index of the order a click on it asks for.
    struct Title {
        const LineQueryProfile &p;
        const GridColumn &c;
        QString index;
    };
    static Title titleOfRow()
    {
        QFETCH(bool, sales);
        QFETCH(int, column);
        const LineQueryProfile &p = sales ? LineQueries::sales() : LineQueries::stockIn();
        const GridColumn &c = p.columns[column];
        return {p, c, QStringLiteral("ix_%1_order_%2").arg(p.table, c.field)};
    }

private slots:
    void initTestCase() { db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { db.reset(); }

    void codeLookupUsesAnIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        const auto ci = [](const char *col, const char *param) { return Dialect::ciEquals(col, param); };
        QTest::newRow("gas") << "s_spmcb" << ci("spbh", ":a");
        QTest::newRow("customer") << "q_khhzb" << ci("khbh", ":a");
        QTest::newRow("supplier") << "q_gyshzb" << ci("gysbh", ":a");
        QTest::newRow("employee") << "jf_ygb" << ci("ygbh", ":a");
        QTest::newRow("operator") << "userk" << ci("dm", ":a");
        QTest::newRow("operator id") << "userk" << ci("userid", ":a");
        QTest::newRow("grants") << "yhqxb" << ci("loginuser", ":a");
        QTest::newRow("customer owed row") << "q_khmxb" << ci("khbh", ":a") + " and " + ci("spbh", ":b");
        QTest::newRow("supplier owed row") << "q_gysmxb" << ci("gysbh", ":a") + " and " + ci("spbh", ":b");
        QTest::newRow("price") << "q_khspjgb" << ci("khbh", ":a") + " and " + ci("spbh", ":b") + " and bz = :c";
        QTest::newRow("customer opening line") << "q_xszlcwb" << ci("khbh", ":a") + " and spbh = :b";
        QTest::newRow("supplier opening line") << "q_rkmxb" << ci("gysbh", ":a") + " and spbh = :b";
        QTest::newRow("customer's sales") << "q_xshzb" << ci("khbh", ":a");
        QTest::newRow("customer's sales lines") << "q_xsmxb" << ci("khbh", ":a");
        QTest::newRow("customer's payments") << "dd_hkb" << ci("khbh", ":a");
        QTest::newRow("party's statement payments") << "dd_hkb" << ci("khbh", ":a") + " and bz = :c and djrq <= '2026-06-30'";
        QTest::newRow("customer's statement lines") << "q_xszlcwb" << ci("khbh", ":a") + " and drq <= '2026-06-30'";
        QTest::newRow("customer's returns") << "q_xsthmxb" << ci("khbh", ":a") + " and drq <= '2026-06-30'";
        QTest::newRow("supplier's purchase lines") << "q_rkmxb" << ci("gysbh", ":a") + " and drq <= '2026-06-30'";
        QTest::newRow("fuel card") << "w_kxxb" << ci("kh", ":a");
        QTest::newRow("document number range") << "q_xshzb" << QString("djh >= :a and djh < :b");
        QTest::newRow("sales lines of a period") << "q_xsmxb" << QString("drq >= '2026-06-01' and drq <= '2026-06-30'");
        QTest::newRow("stock-in lines of a period") << "q_rkmxb" << QString("drq >= '2026-06-01' and drq <= '2026-06-30'");
        QTest::newRow("master code range")
            << "q_khhzb" << QString("lower(rtrim(khbh)) >= :a and lower(rtrim(khbh)) < :b");
    }
    void codeLookupUsesAnIndex()
    {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        const QString p = plan(QStringLiteral("select * from %1 where %2").arg(table, condition));
        QVERIFY2(p.contains(QStringLiteral("INDEX"), Qt::CaseInsensitive) && !p.contains(QStringLiteral("SCAN ") + table)
                     && !p.contains(QStringLiteral("Seq Scan")),
                 qPrintable(p));
    }

    // The line lists are read a page at a time in the order (djh, iid): an index holds that
    // order, so a page is read from it, not sorted out of the whole table.
    void pageOrderOfTheLinesIsAnIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales lines") << "q_xsmxb";
        QTest::newRow("stock-in lines") << "q_rkmxb";
    }
    void pageOrderOfTheLinesIsAnIndex()
    {
        QFETCH(QString, table);
        QSqlQuery set(QSqlDatabase::database(Tdbhouse::adoacccon));
        if (TestDb::onPostgres())
            set.exec(QStringLiteral("set enable_sort = off"));   // an empty table: sorting it costs nothing
        const QString p = plan(QStringLiteral("select * from %1 where djh > 'X' order by djh, iid limit 200").arg(table));
        if (TestDb::onPostgres())
            set.exec(QStringLiteral("reset enable_sort"));
        QVERIFY2(p.contains(QStringLiteral("_djh_iid")) && !p.contains(QStringLiteral("TEMP B-TREE"))
                     && !p.contains(QStringLiteral("Sort")),
                 qPrintable(QString(p).replace(QLatin1Char('\n'), QLatin1String(" | "))));
    }

    // A click on a column title of a line query orders its lines in the database by that
    // column, then (djh, iid): the statement that reads the first page reads the index of that
    // same expression in that order (descending: its first column from the index, the ties of
    // a value ordered among themselves), with the window's dates cleared and with them.
    void lineQueryTitleSortReadsItsIndex_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<int>("column");
        for (const bool sales : {true, false}) {
            const LineQueryProfile &p = sales ? LineQueries::sales() : LineQueries::stockIn();
            for (int i = 0; i < p.columns.size(); ++i)
                QTest::addRow("%s %s", qPrintable(p.table), qPrintable(p.columns[i].field)) << sales << i;
        }
    }
    void lineQueryTitleSortReadsItsIndex()
    {
        const auto [p, c, index] = titleOfRow();
        const bool pg = TestDb::onPostgres();
        QSqlQuery set(QSqlDatabase::database(Tdbhouse::adoacccon));
        if (pg)
            set.exec(QStringLiteral("set enable_sort = off"));   // an empty table: sorting it costs nothing
        for (const bool dated : {false, true}) {
            for (const bool descending : {false, true}) {
                const QDate today = QDate::currentDate();
                Query q(QStringLiteral("lq"), Tdbhouse::adoacccon);
                LineQueries::setQuery(q, p, QString(), dated ? today.addDays(-30) : QDate(), dated ? today : QDate());
                q.openFirst(200);
                const std::unique_ptr<RowSource> sorted =
                    QueryRows(q).ordered(c.field, descending, c.type == GridColumn::Type::Text);
                QString page;
                StatementWatch::set([&](const QString &sql, const QStringList &params, const QVariantList &values) {
                    page = withValues(sql, params, values);
                });
                sorted->seekFirst(200);
                StatementWatch::set({});
                const QString used = plan(page);
                const QString shown = QStringLiteral("%1 %2: %3\n%4")
                                          .arg(dated ? "dated" : "all", descending ? "descending" : "ascending", page, used);
                // The whole order sorted out of the lines: never. Dated, the lines of the period
                // may be found by their date and sorted instead (a month of lines).
                const bool byIndex = used.contains(index);
                const bool byDate = dated && used.contains(QStringLiteral("_drq"));
                const bool wholeSort = used.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY"))
                                       || QRegularExpression(QStringLiteral("(^|->)\\s*Sort\\s+\\("), QRegularExpression::MultilineOption)
                                              .match(used).hasMatch();
                QVERIFY2((byIndex && !wholeSort) || byDate, qPrintable(shown));
                QVERIFY2(!QRegularExpression(QStringLiteral("SCAN %1$").arg(p.table), QRegularExpression::MultilineOption)
                              .match(used).hasMatch()
                             && !used.contains(QStringLiteral("Seq Scan")),
                         qPrintable(shown));
                if (!descending)   // ascending, the index holds the whole order
                    QVERIFY2(!byIndex || (!used.contains(QStringLiteral("TEMP B-TREE")) && !used.contains(QStringLiteral("Sort"))),
                             qPrintable(shown));
            }
        }
        if (pg)
            set.exec(QStringLiteral("reset enable_sort"));
    }

    // A title click that keeps the cursor's line counts the lines before it in the new order,
    // and End counts every line: with the window's dates cleared both are counted from an
    // index alone (the title's own index for the lines before), never by reading the lines.
    void lineQueryTitleSortCountsFromItsIndex_data() { lineQueryTitleSortReadsItsIndex_data(); }
    void lineQueryTitleSortCountsFromItsIndex()
    {
        const auto [p, c, index] = titleOfRow();
        const bool pg = TestDb::onPostgres();
        db->exec(QStringLiteral("delete from %1").arg(p.table));
        db->exec(QStringLiteral("insert into %1 (djh, drq, %2, spbh, spmc, xhgg, dw, ssgs, czy, dj, je) "
                                "values ('XS0001', :d, '客户', 'S0001', '氧气', '15', '瓶', '甲公司', '张三', 100, 100)")
                     .arg(p.table, p.nameColumn),
                 {{"d", QDate::currentDate()}});
        const QVariant line = db->scalar(QStringLiteral("select max(iid) from %1").arg(p.table));
        QSqlQuery set(QSqlDatabase::database(Tdbhouse::adoacccon));
        if (pg)
            set.exec(QStringLiteral("set enable_bitmapscan = off"));   // a few lines: make the planner show its index
        for (const bool descending : {false, true}) {
            Query q(QStringLiteral("lq"), Tdbhouse::adoacccon);
            LineQueries::setQuery(q, p, QString(), QDate(), QDate());
            q.openFirst(200);
            const std::unique_ptr<RowSource> sorted = QueryRows(q).ordered(c.field, descending, c.type == GridColumn::Type::Text);
            QVERIFY(!sorted->seekAt(QStringLiteral("iid"), line, 200).isEmpty());
            QVERIFY(sorted->hasBefore());
            QStringList counts;
            StatementWatch::set([&](const QString &sql, const QStringList &params, const QVariantList &values) {
                counts << withValues(sql, params, values);
            });
            const int before = sorted->countBefore();
            const QStringList beforeCounts = counts;
            sorted->seekLast(200);
            counts.clear();
            const int all = sorted->countAll();
            StatementWatch::set({});
            QCOMPARE(before, 0);
            QCOMPARE(all, 1);
            QVERIFY(!beforeCounts.isEmpty() && counts.size() == 1);
            for (const QString &count : beforeCounts + counts) {
                const QString used = plan(count);
                const QString shown = QStringLiteral("%1: %2\n%3").arg(descending ? "descending" : "ascending", count, used);
                // the lines themselves are never read
                QVERIFY2(pg ? (used.contains(QStringLiteral("Index Only Scan")) && !used.contains(QStringLiteral("Seq Scan")))
                            : (used.contains(QStringLiteral("USING COVERING INDEX"))
                               && !QRegularExpression(QStringLiteral("(SCAN|SEARCH) %1( USING (INDEX|INTEGER)|$)").arg(p.table),
                                                      QRegularExpression::MultilineOption)
                                       .match(used).hasMatch()),
                         qPrintable(shown));
                // the lines before the cursor's line: a range of the title's index
                if (count != counts.first())
                    QVERIFY2(pg ? used.contains(QStringLiteral("Index Only Scan using ") + index)
                                : used.contains(QStringLiteral("SEARCH %1 USING COVERING INDEX %2 (").arg(p.table, index)),
                             qPrintable(shown));
            }
        }
        if (pg)
            set.exec(QStringLiteral("reset enable_bitmapscan"));
        db->exec(QStringLiteral("delete from %1").arg(p.table));
    }

    // velmora-setup on an existing business database that lacks indexes of the schema files
    // adds them, drops the narrower one of an earlier version that a new index replaces, and
    // keeps its rows; a second run has nothing to do.
    void setupAddsMissingIndexesKeepingRows()
    {
        const QStringList dropped{"ix_q_xsmxb_order_drq", "ix_q_xsmxb_djh_iid", "ix_q_rkmxb_order_drq", "ix_q_xsmxb_order_khmc", "ix_q_rkmxb_order_je",
                                  "ix_q_xszlcwb_statement"};
        for (const QString &ix : dropped)
            db->exec("drop index " + ix);
        const QStringList replaced{"ix_q_xszlcwb_party", "ix_q_xsmxb_drq", "ix_q_xsmxb_by_khmc"};
        db->exec("create index ix_q_xszlcwb_party on q_xszlcwb (lower(rtrim(khbh)), drq, djh, iid)");
        db->exec("create index ix_q_xsmxb_drq on q_xsmxb (drq)");
        db->exec("create index ix_q_xsmxb_by_khmc on q_xsmxb (lower(rtrim(khmc)), djh, iid)");
        db->exec("insert into q_xsmxb (djh, khmc, je) values ('XS0001', '客户', 12.5)");
        const auto indexCount = [&](const QString &name) {
            return db->scalar(TestDb::onPostgres() ? "select count(*) from pg_indexes where indexname = :n"
                                                   : "select count(*) from sqlite_master where type = 'index' and name = :n",
                              {{"n", name}}).toInt();
        };
        QCOMPARE(indexCount("ix_q_xsmxb_order_drq"), 0);
        QStringList args{"--business-only"};
        if (TestDb::onPostgres()) {
            const TestDb::PgParams pp = TestDb::pgParams();
            args << "--server" << pp.host << "--port" << QString::number(pp.port) << "--user" << pp.user << "--database"
                 << db->pgDatabase();
        } else {
            args << "--dir" << QFileInfo(db->businessPath()).absolutePath() + "/..";
        }
        const auto run = [&](int &exit) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VELMORA_ADMIN_PASSWORD", "1234");
            p.setProcessEnvironment(env);
            p.setStandardInputFile(QProcess::nullDevice());
            p.start(QCoreApplication::applicationDirPath() + "/velmora-setup", args);
            p.waitForFinished(60000);
            exit = p.exitCode();
            return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        };
        int exit = -1;
        const QString said = run(exit);
        QVERIFY2(exit == 0, qPrintable(said));
        for (const QString &ix : dropped) {
            QCOMPARE(indexCount(ix), 1);
            QVERIFY2(said.contains(ix), qPrintable(said));
        }
        QVERIFY2(said.contains("业务数据库已删除被取代的旧索引（数据不变）："), qPrintable(said));
        for (const QString &ix : replaced) {
            QCOMPARE(indexCount(ix), 0);
            QVERIFY2(said.contains(ix), qPrintable(said));
        }
        QCOMPARE(db->scalar("select count(*) from q_xsmxb").toInt(), 1);
        QCOMPARE(db->scalar("select je from q_xsmxb where djh = 'XS0001'").toDouble(), 12.5);
        QCOMPARE(db->scalar("select count(*) from userk").toInt() > 0, true);
        const QString again = run(exit);
        QVERIFY2(exit == 2, qPrintable(again));
    }

    // Codes that compare equal cannot be stored twice for the master tables.
    void codesThatCompareEqualAreRefused_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::newRow("gas") << "insert into s_spmcb (spbh, spmc) values (:a, 'x')";
        QTest::newRow("customer") << "insert into q_khhzb (khbh, khmc) values (:a, 'x')";
        QTest::newRow("supplier") << "insert into q_gyshzb (gysbh, gysmc) values (:a, 'x')";
        QTest::newRow("price") << "insert into q_khspjgb (khbh, spbh, bz) values (:a, 'S0001', '客户')";
        QTest::newRow("supplier owed row") << "insert into q_gysmxb (gysbh, spbh) values (:a, 'S0001')";
    }
    void codesThatCompareEqualAreRefused()
    {
        QFETCH(QString, insert);
        QSqlDatabase c = QSqlDatabase::database(Tdbhouse::adoacccon);
        QSqlQuery q(c);
        q.prepare(insert);
        q.bindValue(QStringLiteral(":a"), QStringLiteral("K0001"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        q.bindValue(QStringLiteral(":a"), QStringLiteral("k0001 "));
        QVERIFY(!q.exec());
    }
};

QTEST_GUILESS_MAIN(TstLookupIndexes)
#include "tst_lookupindexes.moc"
