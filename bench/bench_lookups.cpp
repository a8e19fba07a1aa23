// Lookups whose cost must follow the work, not the size of the table:
//  - the customer import at 2,500 / 10,000 / 50,000 rows (time per row should stay flat),
//    and a customer's re-save and delete among 50,000 customers;
//  - the gas, employee, price and opening owed-cylinder imports at the same sizes, each
//    against a plain batched insert of the same rows into the same table (400 rows a
//    statement, one transaction), and once more over the rows they stored;
//  - the next document number among 1,000 and 100,000 stored documents (and 1,000,000
//    with BENCH_MILLION set), and the next customer code;
//  - the price lookup of a gas pick among 1,000 and 100,000 prices.
//
//   bench_lookups                  embedded SQLite business database
//   bench_lookups HOST PORT USER   and a PostgreSQL server (password from VELMORA_DB_PASSWORD)
#include "benchdb.h"
#include "common/numbering.h"
#include "data/dbhouse.h"
#include "data/rowbatches.h"
#include "masterdata/excelimport.h"
#include "masterdata/partystore.h"
#include "masterdata/pricestore.h"
#include "platform/workbook.h"
#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <cstdio>
#include <ctime>

namespace {
using BenchDb::exec;
using BenchDb::timeMs;

// Pads the number with zeros to five digits: code("K", 25) gives "K00025" and code("K", 25000)
// gives "K25000". Within 99,999 all codes of one letter are equally long, so they sort as text in
// the order of their numbers.
QString code(const char *letter, int n) { return QString::fromLatin1(letter) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// Builds the sheet in memory. Its content depends on `rows` alone, so two calls with the same
// count give the same customers; the pass over stored customers in importBench relies on this.
Workbook customers(int rows)
{
    // The first row is the import's own title row, taken from ExcelImport so that the sheet
    // follows its columns; the cells below must stay in that order.
    QVector<QStringList> r{ExcelImport::member(ExcelImport::Kind::Customer).columns};
    for (int i = 1; i <= rows; ++i)
        r << QStringList{code("K", i), QStringLiteral("客户%1").arg(i), QStringLiteral("联系人"), QStringLiteral("1390000%1").arg(i),
                         QStringLiteral("地址%1").arg(i), QString::number(i % 500), QString()};
    return Workbook::fromRows(r);
}

void clearCustomers()
{
    exec(QStringLiteral("delete from q_khhzb"));
    exec(QStringLiteral("delete from q_xszlcwb"));
}

// Imports into emptied tables at three sizes and compares the time per row. The last size is left
// stored on purpose: the second import, the re-saves and the deletes below all work on those
// 50,000 customers.
void importBench(const char *engine)
{
    double perRow[3] = {};
    const int sizes[3] = {2500, 10000, 50000};
    for (int i = 0; i < 3; ++i) {
        clearCustomers();
        // The sheet is built before the clock starts, so only the import itself is measured.
        const Workbook book = customers(sizes[i]);
        const double ms = timeMs([&] { ExcelImport::run(book, ExcelImport::Kind::Customer); });
        // Milliseconds for the whole sheet become microseconds per row: 500 ms for 2,500 rows is
        // 200 us/row.
        perRow[i] = ms * 1000 / sizes[i];
        std::printf("%-10s customer import %6d rows: %9.1f ms, %6.1f us/row\n", engine, sizes[i], ms, perRow[i]);
    }
    // Time in proportion to the rows gives 1.00 here; time that grew with the square of the rows
    // would give 20, as the largest sheet has 20 times the rows of the smallest.
    std::printf("%-10s customer import growth per row 2.5k -> 50k: %.2fx (1.00 = linear in rows)\n", engine,
                perRow[2] / perRow[0]);
    // The same sheet once more: every customer is replaced.
    const Workbook again = customers(sizes[2]);
    const double replaced = timeMs([&] { ExcelImport::run(again, ExcelImport::Kind::Customer); });
    std::printf("%-10s customer import %6d rows over the same customers: %9.1f ms\n", engine, sizes[2], replaced);
    // One customer among the 50,000: re-save and delete.
    PartyStore::Header h;
    // K25000 is one of the codes the imports above stored, so each save meets an existing
    // customer.
    h.code = code("K", 25000);
    h.name = QStringLiteral("客户");
    const double resave = timeMs([&] {
        for (int i = 0; i < 100; ++i)
            PartyStore::save(PartyStore::Party::Customer, h);
    });
    // Takes a different customer each time, K30000 to K30099, because a code deleted once would
    // leave the next call nothing to delete. K25000, saved above, is outside this range.
    const double del = timeMs([&] {
        for (int i = 0; i < 100; ++i)
            PartyStore::deleteParty(PartyStore::Party::Customer, code("K", 30000 + i));
    });
    std::printf("%-10s among 50000 customers: re-save %.2f ms, delete %.2f ms\n", engine, resave / 100, del / 100);
    clearCustomers();
}

// The other imports: each row of its sheet, and the columns and values a plain insert of
// that row writes.
struct ImportCase {
    // Printed in the figures, and compared with BENCH_IMPORT to pick one case.
    const char *name;
    ExcelImport::Kind kind;
    // The table columns of the plain insert; `values` must return its values in this same order.
    QStringList columns;
    // Makes the sheet row for an index counted from 0, with its cells in the order of the import's
    // titles.
    std::function<QStringList(int)> row;
    // Turns the cells made by `row` into the values of the plain insert, so both passes start from
    // the same data. It reorders and converts them where the table differs from the sheet.
    std::function<QVariantList(const QStringList &)> values;
};

QVector<ImportCase> importCases()
{
    // Cycles through S00001 to S00004. Together with a party code made from i / 4 + 1, it gives
    // every row its own pair: i = 5 is party 2 with gas S00002, i = 8 is party 3 with gas S00001.
    // The lambdas below capture it by value because they outlive this function.
    const auto gas = [](int i) { return code("S", i % 4 + 1); };
    return {
        {"gas", ExcelImport::Kind::Gas, {"spbh", "spmc", "bzsm", "ssgs", "dw"},
         [](int i) { return QStringList{code("S", i), QStringLiteral("气体%1").arg(i), QStringLiteral("公司"), QString()}; },
         [](const QStringList &c) { return QVariantList{c[0], c[1], c[3], c[2], QStringLiteral("吨")}; }},
        {"employee", ExcelImport::Kind::Employee, {"ygbh", "ygxm", "pyzjh", "lxdh", "rzdrq", "zw", "jbgz", "bzsm"},
         [](int i) {
             return QStringList{code("Y", i), QStringLiteral("张三%1").arg(i), QStringLiteral("1390000%1").arg(i),
                                QStringLiteral("司机"), QString::number(3000 + i % 100), QStringLiteral("2024-02-29"), QString()};
         },
         [](const QStringList &c) {
             // The date and "zs" are constants here, so the plain insert spends no time on parsing
             // or deriving them. The date must stay equal to the text in the sheet row above.
             return QVariantList{c[0], c[1], QStringLiteral("zs"), c[2], QDate(2024, 2, 29), c[3], c[4].toDouble(), c[6]};
         }},
        {"price", ExcelImport::Kind::Price, {"khbh", "khmc", "bz", "spbh", "spmc", "dw", "dj", "bzsm"},
         [gas](int i) {
             return QStringList{code("K", i / 4 + 1), QStringLiteral("客户"), QStringLiteral("客户"), gas(i), QStringLiteral("液化气"),
                                QStringLiteral("吨"), QString::number(8000 + i % 100), QString()};
         },
         [](const QStringList &c) { return QVariantList{c[0], c[1], c[2], c[3], c[4], c[5], c[6].toDouble(), c[7]}; }},
        {"supplier owed", ExcelImport::Kind::SupplierOwed, {"gysbh", "spbh", "spmc", "xhgg", "dw", "qcqsl", "gysmc"},
         [gas](int i) {
             // Four rows share a supplier, so the 50,000 rows name 12,500 suppliers, G00001 to
             // G12500.
             return QStringList{code("G", i / 4 + 1), QStringLiteral("供货商"), gas(i), QStringLiteral("液化气"), QStringLiteral("15"),
                                QStringLiteral("瓶"), QString::number(i % 50)};
         },
         [](const QStringList &c) { return QVariantList{c[0], c[2], c[3], c[4], c[5], c[6].toDouble(), c[1]}; }},
        {"customer owed", ExcelImport::Kind::CustomerOwed, {"khbh", "spbh", "spmc", "xhgg", "dw", "qcqsl", "khmc"},
         [gas](int i) {
             // Laid out as the supplier rows are, but the plain insert binds xhgg as a number here
             // and as text there.
             return QStringList{code("K", i / 4 + 1), QStringLiteral("客户"), gas(i), QStringLiteral("液化气"), QStringLiteral("15"),
                                QStringLiteral("瓶"), QString::number(i % 50)};
         },
         [](const QStringList &c) { return QVariantList{c[0], c[2], c[3], c[4].toDouble(), c[5], c[6].toDouble(), c[1]}; }},
    };
}

// The plain pass: the same rows inserted 400 a statement in one transaction, each statement
// prepared once and bound by position.
double plainInsert(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    // The clock covers building the statements, binding and the commit, so the figure is the full
    // cost of getting the rows stored.
    return timeMs([&] {
        db.transaction();
        QString prepared;
        QSqlQuery q(db);
        for (int from = 0; from < rows.size(); from += 400) {
            // The last batch takes what is left: 2,500 rows make six batches of 400 and one of
            // 100.
            const int n = std::min<int>(400, rows.size() - from);
            QStringList marks(columns.size(), QStringLiteral("?"));
            const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
            const QString sql = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')))
                + QStringList(n, tuple).join(QLatin1Char(','));
            // The text changes only when the number of rows in the batch does. 10,000 rows are 25
            // full batches and prepare once; 2,500 rows prepare a second time for the last 100.
            if (sql != prepared) {
                q = QSqlQuery(db);
                q.prepare(sql);
                prepared = sql;
            }
            // Values are bound row by row and column by column, the order of the question marks in
            // the statement. Executing the query starts the positions over, so the next batch can
            // reuse it.
            for (int r = 0; r < n; ++r)
                for (const QVariant &v : rows[from + r])
                    q.addBindValue(v);
            if (!q.exec())
                throw DbError(q.lastError().text());
        }
        db.commit();
    });
}

// The import's time and the client's processor time within it, in ms.
struct Timed {
    // `cpu` is the processor time of this process alone. With the embedded SQLite it includes the
    // database's own work; with a PostgreSQL server the server's work is left out, and the gap to
    // `ms` is largely waiting.
    double ms = 0, cpu = 0;
};
Timed timed(const std::function<void()> &work)
{
    const std::clock_t c = std::clock();
    Timed t;
    t.ms = timeMs(work);
    t.cpu = double(std::clock() - c) * 1000 / CLOCKS_PER_SEC;
    return t;
}

// Each size is run `Rounds` times, the plain insert and the import in turn into the emptied
// table, and the best of each is told: the server is shared, and a round another process
// slowed down says nothing of either.
void otherImportsBench(const char *engine)
{
    // Five rounds for each size and each case, so a full run does ten timed passes per figure.
    constexpr int Rounds = 5;
    const int sizes[3] = {2500, 10000, 50000};
    // Unset or empty means every case; otherwise the text must equal a case's name exactly, such
    // as "supplier owed".
    const QString only = qEnvironmentVariable("BENCH_IMPORT");
    for (const ImportCase &c : importCases()) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        const ExcelImport::Member &m = ExcelImport::member(c.kind);
        // The customers, suppliers and gases the rows name are stored before (not timed).
        const bool names = c.kind == ExcelImport::Kind::Price || c.kind == ExcelImport::Kind::CustomerOwed
                           || c.kind == ExcelImport::Kind::SupplierOwed;
        const bool supplier = c.kind == ExcelImport::Kind::SupplierOwed;
        const QString partyTable = supplier ? QStringLiteral("q_gyshzb") : QStringLiteral("q_khhzb");
        if (names) {
            // Sets, because the rows repeat their names: 50,000 rows name 12,500 parties and 4
            // gases. Going through the largest size is enough, as the smaller sheets are the first
            // rows of the same series.
            QSet<QString> parties, gases;
            for (int r = 0; r < sizes[2]; ++r) {
                const QStringList row = c.row(r);
                parties << row[0];
                // The gas code is the fourth cell of a price row and the third of an owed-cylinder
                // row.
                gases << row[c.kind == ExcelImport::Kind::Price ? 3 : 2];
            }
            QVector<QVariantList> p, g;
            for (const QString &code : std::as_const(parties))
                p << QVariantList{code, QStringLiteral("名称")};
            for (const QString &code : std::as_const(gases))
                g << QVariantList{code, QStringLiteral("液化气")};
            plainInsert(partyTable, supplier ? QStringList{"gysbh", "gysmc"} : QStringList{"khbh", "khmc"}, p);
            plainInsert(QStringLiteral("s_spmcb"), {"spbh", "spmc"}, g);
            // as an import of them leaves them: with their statistics read (PostgreSQL)
            RowBatches::refreshStatistics({partyTable, QStringLiteral("s_spmcb")});
        }
        double perRow[3] = {};
        for (int i = 0; i < 3; ++i) {
            // The sheet starts with the title row and `plain` does not, so sheet row r + 1 matches
            // plain row r.
            QVector<QStringList> sheet{m.columns};
            QVector<QVariantList> plain;
            for (int r = 0; r < sizes[i]; ++r) {
                sheet << c.row(r);
                plain << c.values(sheet.last());
            }
            const Workbook book = Workbook::fromRows(sheet);
            // Starts far above any real time, so the first round always replaces it.
            double base = 1e300;
            Timed best{1e300, 0};
            for (int round = 0; round < Rounds; ++round) {
                // Emptied before each of the two passes, so neither meets rows left by the other.
                exec(QStringLiteral("delete from ") + m.table);
                base = std::min(base, plainInsert(m.table, c.columns, plain));
                exec(QStringLiteral("delete from ") + m.table);
                const Timed t = timed([&] { ExcelImport::run(book, c.kind); });
                // The whole pair is kept, so the processor time printed belongs to the round whose
                // time is printed.
                if (t.ms < best.ms)
                    best = t;
            }
            perRow[i] = best.ms * 1000 / sizes[i];
            std::printf("%-10s %-13s import %6d rows: %8.1f ms (client %6.1f ms), %5.1f us/row; plain batched insert %8.1f ms; %.2fx\n",
                        engine, c.name, sizes[i], best.ms, best.cpu, perRow[i], base, best.ms / base);
            // The table still holds the import of the last round, so this pass meets every row
            // already stored. It runs once, not as the best of several, and is compared with a
            // plain insert into an empty table.
            if (i == 2) {
                const double again = timeMs([&] { ExcelImport::run(book, c.kind); });
                std::printf("%-10s %-13s import %6d rows over the same rows: %8.1f ms, %.2fx of the plain insert\n", engine,
                            c.name, sizes[i], again, again / base);
            }
            // Shows each line as soon as it is measured, even when the output goes to a file or a
            // pipe.
            std::fflush(stdout);
        }
        std::printf("%-10s %-13s import growth per row 2.5k -> 50k: %.2fx (1.00 = linear in rows)\n", engine, c.name,
                    perRow[2] / perRow[0]);
        // Leaves the tables empty for the next case, which stores its own parties and gases before
        // it starts.
        exec(QStringLiteral("delete from ") + m.table);
        if (names) {
            exec(QStringLiteral("delete from ") + partyTable);
            exec(QStringLiteral("delete from s_spmcb"));
        }
    }
}

// `total` documents of many days and operators; the probed stem holds 50 of them.
void storeDocuments(int total)
{
    // Each day takes 2,000 documents, shared by 20 operators with 100 numbers each. Document i =
    // 2047 falls on the second day, operator 07, number 0003. No number repeats, since day,
    // operator and number together determine i.
    exec(QStringLiteral("delete from q_xshzb"));
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    db.transaction();
    const QDate first(2020, 1, 1);
    for (int i = 0; i < total; ++i) {
        const QString stem = Numbering::stem(Numbering::Document::Sales, first.addDays(i / 2000),
                                             QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0')));
        exec(QStringLiteral("insert into q_xshzb (djh, drq, khbh, khmc, zje) values (:djh, :drq, 'K0001', 'X', 0)"),
             {{"djh", stem + QStringLiteral("%1").arg(1 + (i % 2000) / 20, 4, 10, QLatin1Char('0'))},
              {"drq", first.addDays(i / 2000)}});
    }
    db.commit();
}

// Asks for the next number of operator 07 on the first day, a stem that exists at every size. It
// holds 50 documents when 1,000 are stored and 100 from 2,000 on, so the larger sizes add almost
// only documents of other stems, and the time should hardly change.
void numberingBench(const char *engine)
{
    QList<int> sizes{1000, 100000};
    // Being set is enough, whatever the value, even an empty one.
    if (qEnvironmentVariableIsSet("BENCH_MILLION"))
        sizes << 1000000;
    double base = 0;
    for (int n : sizes) {
        storeDocuments(n);
        const QDate day(2020, 1, 1);
        QString last;
        const double ms = timeMs([&] {
            for (int i = 0; i < 200; ++i)
                last = Numbering::nextDocumentNo(Numbering::Document::Sales, day, QStringLiteral("07"));
        }) / 200;
        // Zero only before the first size, which becomes the base; its own ratio prints as 1.00.
        if (!base)
            base = ms;
        std::printf("%-10s next document number among %7d documents: %.3f ms (%s), %.2fx of 1000\n", engine, n, ms,
                    qPrintable(last), ms / base);
    }
    exec(QStringLiteral("delete from q_xshzb"));
}

// Times the next code among customers of two code shapes, so the search has to tell one from the
// other.
void codeBench(const char *engine)
{
    double base = 0;
    for (int n : {1000, 50000}) {
        clearCustomers();
        QSqlDatabase::database(Tdbhouse::adoacccon).transaction();
        // Every tenth customer gets K and four digits, the rest C and five: 10 becomes K0001 and
        // 11 becomes C00011. At 50,000 customers the K codes reach K5000, so the remainder by
        // 10,000 never wraps and no code repeats.
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("insert into q_khhzb (khbh, khmc) values (:c, 'X')"),
                 {{"c", i % 10 ? code("C", i) : QStringLiteral("K%1").arg(i / 10 % 10000, 4, 10, QLatin1Char('0'))}});
        QSqlDatabase::database(Tdbhouse::adoacccon).commit();
        QString last;
        const double ms = timeMs([&] {
            for (int i = 0; i < 200; ++i)
                last = Numbering::nextMasterCode(Numbering::Master::Customer);
        }) / 200;
        if (!base)
            base = ms;
        std::printf("%-10s next customer code among %6d customers: %.3f ms (%s), %.2fx of 1000\n", engine, n, ms,
                    qPrintable(last), ms / base);
    }
    clearCustomers();
}

// Stores ten gases for each customer, so 1,000 prices cover 100 customers and 100,000 cover
// 10,000. As the kind follows i % 2, the even gases are stored as customer prices and the odd ones
// as supplier prices.
void priceBench(const char *engine)
{
    double base = 0;
    for (int n : {1000, 100000}) {
        exec(QStringLiteral("delete from q_khspjgb"));
        QSqlDatabase::database(Tdbhouse::adoacccon).transaction();
        for (int i = 0; i < n; ++i)
            exec(QStringLiteral("insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, dj) values (:k, 'X', :bz, :s, 'Y', :dj)"),
                 {{"k", code("K", i / 10)}, {"bz", i % 2 ? PriceStore::Supplier : PriceStore::Customer},
                  {"s", code("S", i % 10)}, {"dj", i}});
        QSqlDatabase::database(Tdbhouse::adoacccon).commit();
        double found = 0;
        // Asks with lower-case letters for codes stored in upper case. The factor 37 scatters the
        // customers: among 1,000 prices i = 3 asks for k00011 and s00003. Odd gases have no row of
        // the customer kind, and value_or(-1) covers a lookup that returns no price.
        const double ms = timeMs([&] {
            for (int i = 0; i < 500; ++i)
                found += PriceStore::lookup(code("k", (i * 37) % (n / 10)), code("s", i % 10), PriceStore::Customer).value_or(-1);
        }) / 500;
        if (!base)
            base = ms;
        std::printf("%-10s price lookup among %6d prices: %.3f ms, %.2fx of 1000\n", engine, n, ms, ms / base);
    }
    exec(QStringLiteral("delete from q_khspjgb"));
}
}

// Runs the chosen parts on each engine in turn. Each part stores the rows it needs and deletes
// them at its end, so any part can run alone.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // BENCH_ONLY=import (numbering, codes, prices) runs that part alone; BENCH_ONLY=imports
    // only the imports other than the customer import (BENCH_IMPORT="customer owed": that one).
    const QString only = qEnvironmentVariable("BENCH_ONLY");
    // The name must match exactly; a value that names no part runs nothing.
    const auto wanted = [&](const char *part) { return only.isEmpty() || only == QLatin1String(part); };
    return BenchDb::forEachEngine(app.arguments(), 1, [&](const char *engine) {
        if (wanted("import"))
            importBench(engine);
        // BENCH_ONLY=import therefore runs the customer import and the other imports, while
        // "imports" leaves the customer import out.
        if (wanted("import") || wanted("imports"))
            otherImportsBench(engine);
        if (wanted("numbering"))
            numberingBench(engine);
        if (wanted("codes"))
            codeBench(engine);
        if (wanted("prices"))
            priceBench(engine);
    });
}
