/*
 * Computes statements from seeded sales and payments, saves them, and compares what the database
 * then holds, row by row, as plain text. Data takes one path: seed() fills the business tables,
 * run() computes one party and period into the work tables on the bdado connection, and
 * saveCurrent() copies those into the saved tables on adoacccon, returning the id under which
 * lines are read, edited, printed or removed. Since saveCurrent() takes no party or period, run()
 * must come first and decides what is saved. Work and saved tables share the names x_cwhzb and
 * x_cwmxb, so the connection passed to rows() tells them apart.
 */
#include "testdb.h"
#include "finance/savedstatements.h"
#include "data/dialect.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

// Saved statements on both engines: one copy per party and period, statements of one party
// with overlapping periods kept apart, a save stopped half-way storing nothing, the line
// edit's amounts, the search by name and period start, the print of one saved statement.
namespace {
// Lies after the last period end used here, 2026-06-30. The name in kRun comes back as zdr in the
// saved summary.
const QDate kToday(2026, 7, 1);
const StatementStore::RunValues kRun{kToday, QStringLiteral("管理员")};

// The figures are chosen for the assertions below: K1's sale of December 2025 becomes the opening
// balance of 10 for a period starting in January, its three sales of 2026 add up to 600.6, and the
// payment of 50.125 has a third decimal so that rounding shows in the totals. K2 has a single
// sale, enough to tell its statement from K1's.
void seed(TestDb &db)
{
    db.exec("insert into q_khhzb (khbh, khmc) values ('K1', '甲厂'), ('K2', '乙厂')");
    // Quantity is 1 and the price equals the amount, so je is the only figure a test has to
    // follow.
    const auto sale = [&](const char *k, QDate d, const char *djh, double je) {
        db.exec("insert into q_xszlcwb (djh, drq, khbh, spmc, xhgg, dw, sl, dj, je, lx) values "
                "(:djh, :d, :k, '液化气', 15, '瓶', 1, :je, :je, '销售')",
                {{"djh", djh}, {"d", Dialect::dateParam(d)}, {"k", k}, {"je", je}});
    };
    sale("K1", QDate(2025, 12, 1), "XS0", 10);
    sale("K1", QDate(2026, 1, 10), "XS1", 100.1);
    sale("K1", QDate(2026, 2, 10), "XS2", 200.2);
    sale("K1", QDate(2026, 3, 10), "XS3", 300.3);
    sale("K2", QDate(2026, 1, 5), "XS5", 7);
    db.exec("insert into dd_hkb (zddh, djrq, khbh, hkje, zy, bz) values ('SK1', :d, 'K1', 50.125, '现金', '应收款')",
            {{"d", Dialect::dateParam(QDate(2026, 1, 20))}});
}

// Computes the statement of a party into the work tables, as the first tab does.
void run(const QString &code, const QString &name, QDate start, QDate end)
{
    StatementStore::Request r;
    r.party = {code, name};
    r.start = start;
    r.end = end;
    StatementStore::runParty(StatementProfile::receivables(), r, kRun);
}

// Turns each result row into one string, its columns joined by '|' in the order of cols, so that a
// whole result compares with a QStringList. A null becomes "~" and stays distinct from an empty
// text, which leaves nothing between the bars. Keys in binds are written without the colon.
QStringList rows(const QString &connection, const QString &sql, const QStringList &cols, const QVariantMap &binds = {})
{
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bindValue(':' + it.key(), it.value());
    // A query that fails ends the whole run: an empty list would pass wherever a test expects no
    // rows.
    if (!q.exec())
        qFatal("%s", qPrintable(sql));
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (const QString &c : cols) {
            // Looked up by name: a column missing from the result gives an invalid QVariant, which
            // prints as "~" just like a null. The three date columns go through Dialect::toDate so
            // that both engines give the same text, and doubles are cut to 15 digits so that 600.6
            // does not show its binary tail.
            const QVariant v = q.value(c);
            if (v.isNull())
                r << "~";
            else if (c == "drq" || c == "ksrq" || c == "jsrq")
                r << Dialect::toDate(v).toString("yyyy-MM-dd");
            else if (v.typeId() == QMetaType::Double)
                r << QString::number(v.toDouble(), 'g', 15);
            else
                r << v.toString();
        }
        out << r.join('|');
    }
    return out;
}

// Uses the program's own query, so the order of lines is under test too: callers count on the
// opening balance first and the grand total last.
QStringList savedLines(qint64 hzid, const QStringList &cols)
{
    return rows(Tdbhouse::adoacccon, SavedStatements::linesSql(), cols, {{"hzid", hzid}});
}
int count(TestDb &db, const QString &table) { return db.scalar("select count(*) from " + table).toInt(); }
}

// Tests share no state. Each one builds its own TestDb, so ids and row counts start afresh and the
// tests may run in any order or alone.
class TstSavedStatements : public QObject {
    Q_OBJECT
private slots:
    void savingTwiceKeepsOneCopy()
    {
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        // Taken from the work table before the save, as the reference for what the saved copy must
        // contain.
        const QStringList shown = rows(Tdbhouse::bdado, "select * from x_cwmxb order by pxdrq, iid",
                                       {"khbh", "khmc", "strdrq", "djh", "je", "yfkje", "qkje", "bzsm"});
        int steps = 0;
        // The callback gets the number of lines done and the total. A QCOMPARE failing in here
        // leaves only the lambda: the test is marked failed, but the save carries on.
        const qint64 first = SavedStatements::saveCurrent([&](int done, int total) {
            QCOMPARE(total, shown.size());
            steps = done;
        });
        QVERIFY(first > 0);
        QCOMPARE(steps, shown.size());
        // The lines as the grid listed them, under their summary; no sort key, credit or page key.
        QCOMPARE(savedLines(first, {"khbh", "khmc", "strdrq", "djh", "je", "yfkje", "qkje", "bzsm"}), shown);
        QCOMPARE(savedLines(first, {"strdrq"}).first(), QString("上期余额(欠款)"));
        QCOMPARE(savedLines(first, {"strdrq"}).last(), QString("总计"));
        QCOMPARE(db.scalar("select count(*) from x_cwmxb where pxdrq is not null or khbhxs is not null or ye is not null "
                           "or ksrq <> :s or jsrq <> :e",
                           {{"s", Dialect::dateParam(QDate(2026, 1, 1))}, {"e", Dialect::dateParam(QDate(2026, 6, 30))}})
                     .toInt(),
                 0);
        // The closing balance is opening plus sales less payments: 10 + 600.6 - 50.12 = 560.48,
        // the payment of 50.125 counting as 50.12. The empty field is zdjh, stored as an empty
        // text, while sqye and ye are null.
        QCOMPARE(rows(Tdbhouse::adoacccon, "select * from x_cwhzb", {"khbh", "khmc", "ksrq", "jsrq", "sqje", "bqxsje", "bqfkje",
                                                                     "bqjyje", "zdr", "zdjh", "sqye", "ye"}),
                 QStringList{"K1|甲厂|2026-01-01|2026-06-30|10|600.6|50.12|560.48|管理员||~|~"});

        // Again, after the statement changed: one copy, the new one.
        db.exec("update q_xszlcwb set je = 400.3 where djh = 'XS3'");
        // Computed anew because a save copies the work tables as they stand and would not notice
        // the changed sale.
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        const qint64 second = SavedStatements::saveCurrent();
        QVERIFY(second != first);
        QCOMPARE(count(db, "x_cwhzb"), 1);
        QCOMPARE(count(db, "x_cwmxb"), shown.size());
        // Lines are looked up by the id of their summary, so the replaced copy must have taken its
        // lines with it.
        QCOMPARE(savedLines(first, {"iid"}), QStringList());
        // Sales are now 100.1 + 200.2 + 400.3 = 700.6, hence 10 + 700.6 - 50.12 = 660.48.
        QCOMPARE(db.scalar("select bqjyje from x_cwhzb").toDouble(), 660.48);

        // Nothing in the work tables: nothing saved.
        StatementStore::clearWorkTables();
        // An id of 0 means there was nothing to save; the copy saved before stays.
        QCOMPARE(SavedStatements::saveCurrent(), qint64(0));
        QCOMPARE(count(db, "x_cwhzb"), 1);
    }

    void overlappingPeriodsStayApart()
    {
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        const qint64 half = SavedStatements::saveCurrent();
        const QStringList halfLines = savedLines(half, {"iid", "strdrq", "je"});
        // Lies wholly inside the first period and has the same party, so replacing by party and
        // overlap instead of by the exact period would lose the first statement.
        run("K1", "甲厂", QDate(2026, 2, 1), QDate(2026, 3, 31));
        const qint64 inner = SavedStatements::saveCurrent();
        const QStringList innerLines = savedLines(inner, {"iid", "strdrq", "je"});
        run("K2", "乙厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        const qint64 other = SavedStatements::saveCurrent();
        QCOMPARE(count(db, "x_cwhzb"), 3);
        // The sum shows both a line lost and a line left over from no statement.
        QCOMPARE(count(db, "x_cwmxb"), halfLines.size() + innerLines.size() + savedLines(other, {"iid"}).size());
        QVERIFY(innerLines.join(',').contains("2026-02-10|200.2") && !innerLines.join(',').contains("2026-01-10"));

        // Editing a line of one touches no other line, not even its own statement's totals.
        const qint64 line = savedLines(inner, {"iid"}).at(1).toLongLong();
        SavedStatements::LineValues v;
        // An empty message means accepted, and v is then ready for updateLine(). The empty second
        // amount is stored as null, the "~" below, not as 0.
        QCOMPARE(SavedStatements::checkLine("0.1", "", "-3", "改过", &v), QString());
        QVERIFY(SavedStatements::updateLine(line, v));
        QCOMPARE(savedLines(half, {"iid", "strdrq", "je"}), halfLines);
        QCOMPARE(rows(Tdbhouse::adoacccon, "select * from x_cwmxb where iid = :i", {"je", "yfkje", "qkje", "bzsm"}, {{"i", line}}),
                 QStringList{"0.1|~|-3|改过"});
        // section() drops the leading iid of "iid|strdrq|je", leaving the two columns read on the
        // left.
        QCOMPARE(savedLines(inner, {"strdrq", "je"}).last(), innerLines.last().section('|', 1));

        // Deleting the outer statement leaves the inner one and the other party's whole.
        QVERIFY(SavedStatements::remove(half));
        // A second removal finds no summary and says so by returning false.
        QVERIFY(!SavedStatements::remove(half));
        QCOMPARE(savedLines(half, {"iid"}), QStringList());
        QCOMPARE(savedLines(inner, {"iid"}).size(), innerLines.size());
        QCOMPARE(count(db, "x_cwmxb"), innerLines.size() + savedLines(other, {"iid"}).size());
        QCOMPARE(count(db, "x_cwhzb"), 2);
    }

    void searchesByNameAndPeriodStart()
    {
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 3, 1), QDate(2026, 3, 31));
        SavedStatements::saveCurrent();
        run("K2", "乙厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        SavedStatements::saveCurrent();
        // A refused search gives its message as the only entry, so refusals and hits compare the
        // same way.
        const auto found = [&](const QString &name, const QString &from, const QString &to) {
            SavedStatements::Search s;
            const QString m = SavedStatements::checkSearch(name, from, to, &s);
            if (!m.isEmpty())
                return QStringList{m};
            return rows(Tdbhouse::adoacccon, SavedStatements::summariesSql(), {"khmc"}, SavedStatements::summaryBinds(s));
        };
        // Found by the start of its period: a window holding 1 March finds March's statement.
        QCOMPARE(found("", "2026-02-15", "2026-03-01"), QStringList{"甲厂"});
        // The period of 1 to 31 March overlaps this window, but its start lies one day before it.
        QCOMPARE(found("", "2026-03-02", "2026-12-31"), QStringList());
        // Both ends count: 乙厂 starts on the first day of the window, 甲厂 on the last.
        QCOMPARE(found("", "2026-01-01", "2026-03-01"), (QStringList{"甲厂", "乙厂"}));
        QCOMPARE(found("乙", "2026-01-01", "2026-03-01"), QStringList{"乙厂"});
        // The percent sign is searched for as a character. Taken as a wildcard it would find both
        // parties.
        QCOMPARE(found("%", "2026-01-01", "2026-03-01"), QStringList());
        QCOMPARE(found("", "", "2026-03-01"), QStringList{"账期开始日期不能为空！"});
        // A blank counts as empty, so the message differs from the one for a date that does not
        // exist, such as 30 February.
        QCOMPARE(found("", "2026-01-01", " "), QStringList{"截止日期不能为空！"});
        QCOMPARE(found("", "2026-01-01", "2026-02-30"), QStringList{"“2026-02-30”不是有效的日期，请按“年-月-日”输入截止日期！"});
    }

    void saveStoppedHalfWayStoresNothing()
    {
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        // Builds a progress callback that throws once the given line is reported, standing in for
        // an error in the middle of the save.
        const auto stopAt = [](int line) {
            return [line](int done, int) {
                if (done == line)
                    throw DbError(QStringLiteral("磁盘已满"));
            };
        };
        // By the third line a summary and lines may already be written; none of it may remain.
        QVERIFY_THROWS_EXCEPTION(DbError, SavedStatements::saveCurrent(stopAt(3)));
        QCOMPARE(count(db, "x_cwhzb"), 0);
        QCOMPARE(count(db, "x_cwmxb"), 0);

        // A re-save that fails keeps the copy saved before, lines and all.
        const qint64 kept = SavedStatements::saveCurrent();
        const QStringList keptLines = savedLines(kept, {"iid", "strdrq", "je"});
        // Stops at the last line, the latest point the callback can reach. The ids are compared as
        // well, so a copy deleted and written again would not pass for the old one.
        QVERIFY_THROWS_EXCEPTION(DbError, SavedStatements::saveCurrent(stopAt(keptLines.size())));
        QCOMPARE(savedLines(kept, {"iid", "strdrq", "je"}), keptLines);
        QCOMPARE(count(db, "x_cwhzb"), 1);
        QCOMPARE(count(db, "x_cwmxb"), keptLines.size());

        // A failing statement of the database (the lines' table gone) stores no summary either.
        db.exec("alter table x_cwmxb rename to x_cwmxb_away");
        // Written out instead of using the macro because the text of the error is checked too: it
        // must name the table.
        try {
            SavedStatements::saveCurrent();
            QFAIL("saved without its lines");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains("x_cwmxb"), qPrintable(e.text()));
        }
        db.exec("alter table x_cwmxb_away rename to x_cwmxb");
        // The summary is still the one kept, with its id unchanged.
        QCOMPARE(db.scalar("select iid from x_cwhzb").toLongLong(), kept);
    }

    // Another workstation saves the same party and period while this one saves: its copy is
    // replaced once it is committed, and its lines go with it. One copy stays.
    void twoWorkstationsSaveOneParty()
    {
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        std::atomic<int> state{0};   // 1: the other's copy written, not committed; 2: committed; -1: failed
        QString otherError;
        std::thread other([&] {
            {
                // A connection may be used only in the thread that opened it, hence one of its
                // own. The inner block ends the life of c and q before removeDatabase(), which
                // must not run while either still exists.
                QSqlDatabase c = TestDb::onPostgres() ? QSqlDatabase::addDatabase("QPSQL", "other")
                                                      : QSqlDatabase::addDatabase("QSQLITE", "other");
                if (TestDb::onPostgres()) {
                    const auto pp = TestDb::pgParams();
                    c.setHostName(pp.host);
                    c.setPort(pp.port);
                    c.setUserName(pp.user);
                    c.setDatabaseName(db.pgDatabase());
                } else {
                    c.setDatabaseName(db.businessPath());
                }
                QSqlQuery q(c);
                // Keeps the first error, since later ones mostly follow from it.
                const auto step = [&](const QString &sql) {
                    if (!q.exec(sql) && otherError.isEmpty())
                        otherError = sql + ": " + q.lastError().text();
                };
                if (c.open()) {
                    // On SQLite "immediate" takes the write lock at once; a plain begin would wait
                    // for the first write.
                    step(TestDb::onPostgres() ? "begin" : "begin immediate");
                    step("insert into x_cwhzb (khbh, khmc, ksrq, jsrq, zdjh) values ('K1', '甲厂', '2026-01-01', '2026-06-30', '')");
                    // The summary table was empty before, so the select yields just the row
                    // inserted above and one marked line is written.
                    step("insert into x_cwmxb (hzid, khbh, strdrq) select iid, 'K1', '别处的行' from x_cwhzb");
                    state = otherError.isEmpty() ? 1 : -1;
                    // State 1 lets the main thread go on; the pause keeps this transaction open
                    // while its save runs into it.
                    QThread::msleep(800);
                    step("commit");
                } else {
                    otherError = c.lastError().text();
                }
                state = otherError.isEmpty() ? 2 : -1;
            }
            QSqlDatabase::removeDatabase("other");
        });
        QTRY_VERIFY_WITH_TIMEOUT(state != 0, 10000);
        qint64 saved = 0;
        try {
            saved = SavedStatements::saveCurrent();
        } catch (const DbError &e) {
            // QFAIL returns from the function, and destroying a std::thread that is still joinable
            // ends the program, so the join comes first.
            other.join();
            QFAIL(qPrintable(e.text()));
        }
        // After the join otherError can be read without a race, as the thread no longer writes it.
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QCOMPARE(state.load(), 2);
        QCOMPARE(count(db, "x_cwhzb"), 1);
        // The surviving copy is the one this save returned, not the other workstation's.
        QCOMPARE(db.scalar("select iid from x_cwhzb").toLongLong(), saved);
        QCOMPARE(count(db, "x_cwmxb"), savedLines(saved, {"iid"}).size());
        QCOMPARE(db.scalar("select count(*) from x_cwmxb where strdrq = '别处的行'").toInt(), 0);
    }

    // An empty message marks input that is accepted, with stored as the line then reads. For
    // refused input stored stays empty and is not looked at.
    void lineAmountsAreChecked_data()
    {
        QTest::addColumn<QString>("je");
        QTest::addColumn<QString>("yfkje");
        QTest::addColumn<QString>("qkje");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // Blanks around a number are dropped, and -0.30 reads back as -0.3.
        QTest::newRow("numbers") << "12.5" << " 0.1 " << "-0.30" << "" << "12.5|0.1|-0.3|备注";
        QTest::newRow("empty is none") << "" << "7" << "" << "" << "~|7|~|备注";
        QTest::newRow("letters") << "abc" << "1" << "1" << "销售金额“abc”不是有效的数字！" << "";
        QTest::newRow("comma") << "1" << "1,5" << "1" << "已收款金额“1,5”不是有效的数字！" << "";
        QTest::newRow("two points") << "1" << "1" << "1.2.3" << "余额（欠款）“1.2.3”不是有效的数字！" << "";
        QTest::newRow("exponent") << "1e3" << "1" << "1" << "" << "1000|1|1|备注";
        QTest::newRow("infinite") << "1" << "inf" << "1" << "已收款金额“inf”不是有效的数字！" << "";
    }
    void lineAmountsAreChecked()
    {
        QFETCH(QString, je);
        QFETCH(QString, yfkje);
        QFETCH(QString, qkje);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        const qint64 hzid = SavedStatements::saveCurrent();
        const qint64 line = savedLines(hzid, {"iid"}).at(1).toLongLong();
        const QStringList before = savedLines(hzid, {"je", "yfkje", "qkje", "bzsm"});
        SavedStatements::LineValues v;
        QCOMPARE(SavedStatements::checkLine(je, yfkje, qkje, "备注", &v), message);
        if (!message.isEmpty()) {
            // Checking alone writes nothing: a refused text leaves the saved lines as they were.
            QCOMPARE(savedLines(hzid, {"je", "yfkje", "qkje", "bzsm"}), before);
            return;
        }
        QVERIFY(SavedStatements::updateLine(line, v));
        QCOMPARE(rows(Tdbhouse::adoacccon, "select * from x_cwmxb where iid = :i", {"je", "yfkje", "qkje", "bzsm"}, {{"i", line}}),
                 QStringList{stored});
        // A line deleted meanwhile is reported, not silently passed.
        SavedStatements::remove(hzid);
        QVERIFY(!SavedStatements::updateLine(line, v));
    }

    void printsOneSavedStatement()
    {
        TestDb db;
        seed(db);
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 6, 30));
        const qint64 printed = SavedStatements::saveCurrent();
        // Starts on the same day as the first statement and repeats its January sale, so a page
        // key set by party or date instead of by statement would show up here.
        run("K1", "甲厂", QDate(2026, 1, 1), QDate(2026, 1, 31));
        const qint64 other = SavedStatements::saveCurrent();
        db.exec("update x_cwhzb set lxr = '王五', lxdh = '123' where iid = :i", {{"i", printed}});
        // The amounts print as saved, a corrected one to the third decimal too.
        db.exec("update x_cwmxb set yfkje = 50.125 where hzid = :i and strdrq = '2026-01-20'", {{"i", printed}});
        StatementStore::PrintValues v;
        v.today = kToday;
        v.operatorName = "操作员甲";
        v.companyName = "长风气体公司";
        QVERIFY(SavedStatements::fillPrint(printed, v));
        // The page key on the printed statement's lines only.
        QCOMPARE(savedLines(printed, {"zdjh"}).removeDuplicates(), savedLines(printed, {"zdjh"}).size() - 1);
        QCOMPARE(savedLines(printed, {"zdjh"}).first(), QString("XS1_1"));
        QVERIFY(!savedLines(other, {"zdjh"}).join("").contains("_1"));
        const QStringList lines = rows(Tdbhouse::bdado, "select * from tb_mxb order by ixh",
                                       {"ixh", "strdrq", "khbh", "khmc", "ddje", "yfkje", "qkje", "ye", "zdjh"});
        QCOMPARE(lines.size(), savedLines(printed, {"iid"}).size());
        // The opening balance of 10 stands under both sales and balance, with nothing paid; ye is
        // null.
        QCOMPARE(lines.first(), QString("1|上期余额(欠款)|K1|甲厂|10|0|10|~|XS1_1"));
        QVERIFY2(lines.join('\n').contains("|2026-01-20|K1|甲厂|~|50.125|~|~|XS1_1"), qPrintable(lines.join('\n')));
        // The total still says 50.12 although the line above it now reads 50.125: printing takes
        // saved amounts and adds nothing up again. The last running number equals the number of
        // lines.
        QCOMPARE(lines.last(), QString("%1|总计|K1|甲厂|600.6|50.12|560.48|~|XS1_1").arg(lines.size()));
        // One header row for the print: the contact comes from the saved summary, the period text
        // from its two dates, company and operator from v.
        QCOMPARE(rows(Tdbhouse::bdado, "select * from tb_khb", {"ddbh", "khbh", "khmc", "lxr", "lxdh", "bzsm", "zdjh", "gsmc", "czy"}),
                 QStringList{"|K1|甲厂|王五|123|账期：2026-01-01 到 2026-06-30|XS1_1|长风气体公司|操作员甲"});

        QVERIFY(SavedStatements::remove(printed));
        // A statement deleted in the meantime cannot be printed, and the caller learns it from the
        // result.
        QVERIFY(!SavedStatements::fillPrint(printed, v));
    }
};

QTEST_MAIN(TstSavedStatements)
#include "tst_savedstatements.moc"
