// Times the grid export to Excel 2.1 against writing the same cells as CSV:
// 65,535 rows x 10 columns (text with Chinese, whole numbers, amounts, dates).
//   bench_xlsexport [rows] [runs]
#include "common/gridxls.h"
#include "platform/gridmodel.h"
#include "platform/safefile.h"
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
void fill(GridModel &m, int rows)
{
    QVector<GridColumn> cols;
    // One entry per column, in the order in which the rows below list their values. Reordering the
    // entries means reordering the values too.
    const struct { const char *field; const char *title; GridColumn::Type type; } defs[] = {
        {"djh", "单据号", GridColumn::Type::Text},      {"drq", "日期", GridColumn::Type::Date},
        {"khbh", "客户编号", GridColumn::Type::Text},   {"khmc", "客户名称", GridColumn::Type::Text},
        {"spmc", "气体名称", GridColumn::Type::Text},   {"xhgg", "规格", GridColumn::Type::Integer},
        {"sl", "数量", GridColumn::Type::Integer},      {"dj", "单价", GridColumn::Type::Float},
        {"je", "金额", GridColumn::Type::Float},        {"bzsm", "备注", GridColumn::Type::Text}};
    QStringList fields;
    for (const auto &d : defs) {
        GridColumn c;
        c.field = d.field;
        c.title = QString::fromUtf8(d.title);
        c.type = d.type;
        cols << c;
        fields << d.field;
    }
    m.setColumns(cols);
    QVector<QVariantList> data;
    data.reserve(rows);
    const QDate start(2026, 1, 1);
    // Values follow from the row number, so runs are comparable. Row 41 gets specification 15 + 2
    // x 25 = 65, quantity 2, price 119.5 and amount 239. Every third row, starting with row 0, has
    // an empty remark.
    for (int i = 0; i < rows; ++i)
        data.append(QVariantList{QStringLiteral("XS2601%1").arg(i, 7, 10, QLatin1Char('0')), start.addDays(i % 365),
                                 QStringLiteral("K%1").arg(i % 5000, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("城东饭店第%1分店").arg(i % 97), QStringLiteral("液化石油气"), 15 + i % 3 * 25,
                                 i % 40 + 1, 118.5 + i % 10, (118.5 + i % 10) * (i % 40 + 1),
                                 i % 3 ? QStringLiteral("送货上门") : QString()});
    m.setRows(fields, data);
}

// Writes the comparison file through SafeFile. The exit code tells the failures apart: 2 when the
// file can't be opened, 3 when the commit fails.
void csv(const GridModel &m, const QString &path)
{
    SafeFile f(path);
    if (!f.open())
        std::exit(2);
    QString line;
    // Titles are joined without quoting, which holds as long as those in fill contain no comma or
    // quote.
    for (int c = 0; c < m.columnCount(); ++c)
        line += (c ? QStringLiteral(",") : QString()) + m.columns()[c].title;
    f.write(line.toUtf8() + "\n");
    for (int r = 0; r < m.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < m.columnCount(); ++c) {
            if (c)
                line += QLatin1Char(',');
            // the cell as the Excel export writes it: text as is, numbers as numbers, others shown
            const GridColumn &col = m.columns()[c];
            const QVariant v = m.data(m.index(r, c), Qt::UserRole);
            // Fifteen significant digits print 118.5 as 118.5, without the trailing digits that
            // the binary form of a decimal fraction can show at full precision.
            QString t = col.type == GridColumn::Type::Text ? v.toString()
                        : col.type == GridColumn::Type::Integer || col.type == GridColumn::Type::Float
                            ? QString::number(v.toDouble(), 'g', 15)
                            : GridModel::formatValue(v, col);
            // Inner quotes are doubled before the outer pair is added, as otherwise the outer pair
            // would be doubled too. The text a"b becomes "a""b".
            if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')))
                t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            line += t;
        }
        line += QLatin1Char('\n');
        f.write(line.toUtf8());
    }
    if (!f.commit())
        std::exit(3);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 65535;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // The model is built once, outside the timers, so only the writing is measured.
    GridModel m;
    fill(m, rows);
    QVector<int> columns;
    for (int c = 0; c < m.columnCount(); ++c)
        columns << c;
    QTemporaryDir dir;
    // Minus one means no run yet. Starting from zero would make zero the minimum for good.
    qint64 best[2] = {-1, -1};
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // For 65,535 rows the last argument is 65,534, the index of the last row.
        GridXls::write(m, columns, dir.filePath("a.xls"), GridXls::Layout::Typed, rows - 1);
        const qint64 xls = t.nsecsElapsed();
        t.restart();
        csv(m, dir.filePath("a.csv"));
        const qint64 c = t.nsecsElapsed();
        // The smallest time is kept because other work on the machine can only lengthen a run.
        best[0] = best[0] < 0 ? xls : std::min(best[0], xls);
        best[1] = best[1] < 0 ? c : std::min(best[1], c);
    }
    std::printf("%d rows x %lld columns, best of %d runs\n", rows, qlonglong(m.columnCount()), runs);
    std::printf("Excel 2.1: %8.1f ms\n", best[0] / 1e6);
    std::printf("CSV:       %8.1f ms\n", best[1] / 1e6);
    // Both figures are minimums taken separately, so they may stem from different runs. A ratio of
    // 2.00 means the Excel export took twice as long.
    std::printf("ratio Excel/CSV: %.2f\n", double(best[0]) / double(best[1]));
    return 0;
}
