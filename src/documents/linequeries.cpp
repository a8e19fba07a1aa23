/*
 * Serves two line lists, stock-in and sales, from one set of functions driven by a profile of
 * table, name column, grid columns and titles. setQuery fills the grid's query through
 * DocumentList, and footer builds its own summary query from the same profile. The name and dates
 * handed to footer must therefore be those given to setQuery, or the sums belong to other rows
 * than the grid shows. The footer has two ways to its sums, the database or a scan of the model,
 * and both fill the same list of exact decimals.
 */
#include "documents/linequeries.h"
#include "platform/decimal.h"
#include "platform/platformerror.h"
#include "common/moneysum.h"
#include "documents/documentlist.h"
#include "data/dbhouse.h"
#include "data/query.h"

namespace LineQueries {
namespace {
using T = GridColumn::Type;

// Takes the column by value and hands it back marked, so that it can wrap an entry inside the
// brace lists below.
GridColumn sum(GridColumn c)
{
    c.footerSum = true;
    return c;
}

LineQueryProfile makeStockIn()
{
    LineQueryProfile p;
    p.windowClass = QStringLiteral("TFormrkmxcx");
    p.caption = QStringLiteral("气体入库查询");
    p.nameLabel = QStringLiteral("供应商名称");
    p.nameColumn = QStringLiteral("gysmc");
    p.table = QStringLiteral("q_rkmxb");
    // The "0.00" on je also steers the footer, which compares the format with exactly this text to
    // show two decimals. With another format, such as "0.000", the sum would follow the rule for
    // unformatted columns.
    p.columns = {{"drq", "入库日期", T::Date, {}, 90},
                 {"gysmc", "供货商名称", T::Text, {}, 160},
                 {"spbh", "气体编号", T::Text, {}, 90},
                 {"spmc", "气体名称", T::Text, {}, 140},
                 {"dw", "单位", T::Text, {}, 50},
                 {"dj", "进货单价", T::Float, {}, 90},
                 sum({"rkmpsl", "入库数量", T::Float, {}, 90}),
                 sum({"je", "入库金额", T::Float, "0.00", 110}),
                 {"ssgs", "所属公司", T::Text, {}, 140},
                 {"djh", "入库单号", T::Text, {}, 130},
                 {"czy", "操作员", T::Text, {}, 80}};
    // This column must not be one of the summed ones: footer puts the label there and leaves it
    // out of the sums.
    p.footerLabelField = QStringLiteral("gysmc");
    p.printTitle = QStringLiteral("入库明细报表");
    return p;
}

LineQueryProfile makeSales()
{
    LineQueryProfile p;
    p.windowClass = QStringLiteral("TFormckmxcx");
    p.caption = QStringLiteral("销售单查询");
    p.nameLabel = QStringLiteral("客户名称");
    p.nameColumn = QStringLiteral("khmc");
    p.table = QStringLiteral("q_xsmxb");
    p.columns = {{"khmc", "客户名称", T::Text, {}, 160},
                 {"drq", "日期", T::Date, {}, 90},
                 {"spbh", "气体编号", T::Text, {}, 90},
                 {"spmc", "气体名称", T::Text, {}, 140},
                 {"xhgg", "规格(公斤)", T::Float, {}, 80},
                 sum({"xsmpsl", "销售数量", T::Float, {}, 90}),
                 {"dj", "单价", T::Float, {}, 90},
                 sum({"je", "销售金额", T::Float, "0.00", 110}),
                 {"ssgs", "所属公司", T::Text, {}, 140},
                 {"czy", "操作员", T::Text, {}, 80},
                 {"djh", "销售单号", T::Text, {}, 130}};
    p.footerLabelField = QStringLiteral("khmc");
    p.printTitle = QStringLiteral("销售单报表");
    return p;
}
}

const LineQueryProfile &stockIn()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const LineQueryProfile p = makeStockIn();
    return p;
}

const LineQueryProfile &sales()
{
    static const LineQueryProfile p = makeSales();
    return p;
}

void setQuery(Query &q, const LineQueryProfile &p, const QString &name, const QDate &from, const QDate &to)
{
    DocumentList::setTableQuery(q, p.table, p.nameColumn, {name, from, to}, QStringLiteral("djh"));
}

QStringList footer(const LineQueryProfile &p, const GridModel &model, const QString &name, const QDate &from, const QDate &to)
{
    const auto &cols = model.columns();
    // The order of these names is shared by `sums`, the aggregates and the values that the scan
    // delivers; index i means the same field in all of them.
    QStringList summed;
    for (const GridColumn &c : cols)
        if (c.field != p.footerLabelField && c.footerSum)
            summed << c.field;
    // Over every row, also those the grid has not read yet: added up by the database in one
    // pass when no value has more than four decimals, else read row by row.
    QVector<Decimal> sums(summed.size());
    // Stays false when the model already holds every row, which leads straight to the scan without
    // asking the database.
    bool summedThere = false;
    if (!summed.isEmpty() && !model.isComplete()) {
        QStringList aggregates;
        for (const QString &f : summed)
            aggregates << ExactSum::expressions(f);
        Query s(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        DocumentList::setTableSummary(s, p.table, p.nameColumn, {name, from, to}, aggregates);
        try {
            s.open();
            // No row back gives an empty list here, and the scan takes over.
            const QVariantList totals = s.rows().value(0);
            summedThere = !totals.isEmpty();
            // The totals of field i start at 3 * i: the quantity at 0, the amount at 3. The first
            // field that cannot be taken exactly ends the loop and sends all fields to the scan.
            for (int i = 0; summedThere && i < summed.size(); ++i)
                summedThere = ExactSum::from(totals, 3 * i, sums[i]);
        } catch (const PlatformError &) {
            // Units past what the database adds up as whole numbers: read row by row below.
        }
    }
    if (!summed.isEmpty() && !summedThere) {
        // The database pass may have filled some sums before it gave up. If the quantity already
        // stood at 120, the scan would add the same rows again and show 240.
        sums.fill(Decimal());
        model.scan(summed, [&](const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                if (!values[i].isNull())
                    sums[i] += values[i].toDouble();
        });
    }
    QStringList out;
    // Each column yields one text, empty ones included, so that text i stands under column i. The
    // label is tested first because `summed` leaves that column out; for the other summed columns
    // indexOf finds an entry.
    for (const GridColumn &c : cols) {
        if (c.field == p.footerLabelField) {
            out << QStringLiteral("合计：");
        } else if (c.footerSum) {
            // An unformatted sum shows at most twelve decimals: past them lie only the traces
            // of binary arithmetic in stored values (0.30000000000000004).
            const Decimal &s = sums[summed.indexOf(c.field)];
            out << (c.format == QLatin1String("0.00") ? s.toString(2) : s.rounded(12).toString());
        } else {
            out << QString();
        }
    }
    return out;
}

QString printTitle(const LineQueryProfile &p, const QString &from, const QString &to)
{
    return p.printTitle + QStringLiteral("\n\n时间段：") + from + QStringLiteral(" 到 ") + to;
}
}
