// The stock-in line query with its footer over 200,000 stored lines, and the five export
// formats of the line queries for 65,535 rows against writing the same cells as plain CSV.
//
//   bench_queries [LINES] [ROWS]     defaults 200000 and 65535 (embedded SQLite database)
#include "common/gridfileexport.h"
#include "data/dbhouse.h"
#include "data/setup.h"
#include "data/queryrows.h"
#include "documents/linequeries.h"
#include "platform/gridmodel.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Fills q_rkmxb through the business connection in one transaction, because a commit per line
// would make seeding far slower. Each value is derived from the loop index, so two runs with the
// same line count work on the same data.
void seed(int lines)
{
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::adoacccon);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, xhgg, dw, rkmpsl, dj, je, ssgs, czy) "
                             "values (:djh, :drq, :gysbh, :gysmc, :spbh, :spmc, '', '吨', :sl, :dj, :je, '甲公司', '操作员')"));
    for (int i = 0; i < lines; ++i) {
        q.bindValue(QStringLiteral(":djh"), QStringLiteral("RK2403%1").arg(i / 10, 8, 10, QLatin1Char('0')));
        // The dates cycle through 730 days from 2023-01-01, so the last one is 2024-12-30 and each
        // line falls inside the range that main queries.
        q.bindValue(QStringLiteral(":drq"), QDate(2023, 1, 1).addDays(i % 730).toString(QStringLiteral("yyyy-MM-dd")));
        q.bindValue(QStringLiteral(":gysbh"), QStringLiteral("G%1").arg(i % 50, 4, 10, QLatin1Char('0')));
        // Quotes, angle brackets and an ampersand are in the name so that formats such as CSV and
        // HTML meet characters with a special meaning to them.
        q.bindValue(QStringLiteral(":gysmc"), QStringLiteral("供应商%1 \"公司\" <&>").arg(i % 50));
        q.bindValue(QStringLiteral(":spbh"), QStringLiteral("S%1").arg(i % 20, 4, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":spmc"), QStringLiteral("液化气体%1").arg(i % 20));
        q.bindValue(QStringLiteral(":sl"), 1.5 + i % 9);
        q.bindValue(QStringLiteral(":dj"), 3000.25);
        // The amount repeats the quantity expression above times the price, for example 5.5 x
        // 3000.25 = 16501.375 for i = 4. Change the three together.
        q.bindValue(QStringLiteral(":je"), (1.5 + i % 9) * 3000.25);
        if (!q.exec())
            throw DbError(q.lastError().text());
    }
    db.commit();
}

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// The same cells written as plain CSV: no quoting rules, one QFile.
double plainCsv(const GridModel &m, const QVector<int> &cols, const QString &path)
{
    // The clock starts before the file is opened and is read after it is closed, so the baseline
    // includes the final flush of QFile's buffer.
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(f.errorString());
    QString line;
    for (int r = 0; r < m.rowCount(); ++r) {
        line.clear();
        for (int i = 0; i < cols.size(); ++i) {
            if (i)
                line += QLatin1Char(',');
            line += m.displayText(r, cols[i]);
        }
        line += QLatin1String("\r\n");
        f.write(line.toUtf8());
    }
    f.close();
    return ms(t);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int lines = a.size() > 1 ? a[1].toInt() : 200000;
    const int rows = a.size() > 2 ? a[2].toInt() : 65535;
    try {
        // Declared before house, so it is destroyed after it and the folder is removed only once
        // house is gone.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("dat"));
        Tdbhouse::setProgramDir(dir.path());
        Tdbhouse house;
        Setup::createLocal(Tdbhouse::localDbPath());
        Setup::createBusinessSqlite(Tdbhouse::embeddedDbPath(), QString());
        house.openBusinessSqlite(Tdbhouse::embeddedDbPath());
        // Must come after openBusinessSqlite, as seed looks the connection up by its name.
        seed(lines);

        const LineQueryProfile &p = LineQueries::stockIn();
        GridModel model;
        model.setColumns(p.columns);
        QElapsedTimer t;
        t.start();
        Query q(QStringLiteral("qrkmxcx"), Tdbhouse::adoacccon);
        LineQueries::setQuery(q, p, QString(), QDate(2023, 1, 1), QDate(2024, 12, 31));
        q.open();
        // The timer is not restarted here, so the grid time below is the total minus this reading.
        // It covers loading the model and closing the query.
        const double queryMs = ms(t);
        model.load(QueryRows(q));
        q.close();
        const double loadMs = ms(t) - queryMs;
        t.restart();
        const QStringList footer = LineQueries::footer(p, model, QString(), QDate(2023, 1, 1), QDate(2024, 12, 31));
        const double footerMs = ms(t);
        std::printf("stock-in line query over %d lines: %d rows, query %.0f ms, grid %.0f ms, footer %.0f ms (%s / %s)\n",
                    lines, model.rowCount(), queryMs, loadMs, footerMs, qPrintable(footer.value(6)), qPrintable(footer.value(7)));

        // The first `rows` lines as the grid to export.
        QVector<QVariantList> part;
        // The export can't have more rows than the query returned: with 1,000 stored lines, asking
        // for 65,535 exports at most 1,000.
        const int n = std::min(rows, model.rowCount());
        QStringList fields;
        for (const auto &c : p.columns)
            fields << c.field;
        for (int r = 0; r < n; ++r) {
            QVariantList v;
            // Values are fetched by field name in the order of fields, the same list that setRows
            // receives below, so value and field pair up by position.
            for (const QString &f : fields)
                v << model.value(r, f);
            part << v;
        }
        // A second model holds just the n rows, so the plain CSV and the five formats all work on
        // the same cells.
        GridModel grid;
        grid.setColumns(p.columns);
        grid.setRows(fields, part);
        QVector<int> cols;
        for (int c = 0; c < grid.columnCount(); ++c)
            cols << c;
        // This time is the divisor of each ratio printed below, so it is measured first, over the
        // same grid and columns.
        const double csvMs = plainCsv(grid, cols, dir.filePath(QStringLiteral("plain.csv")));
        std::printf("export of %d rows x %d columns: plain CSV %.0f ms\n", n, int(cols.size()), csvMs);
        using F = GridFileExport::Format;
        for (F f : {F::Xls, F::Text, F::Csv, F::Html, F::Rtf}) {
            const QString path = dir.filePath(QStringLiteral("out.") + GridFileExport::extension(f));
            t.restart();
            GridFileExport::write(grid, cols, path, f);
            const double e = ms(t);
            std::printf("  %-4s %7.0f ms  %5.2f x plain CSV  %9lld bytes\n", qPrintable(GridFileExport::extension(f)), e,
                        e / csvMs, QFile(path).size());
        }
    } catch (const DbError &e) {
        // A DbError from setup, seeding or plainCsv ends here with its text on stderr and exit
        // code 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
