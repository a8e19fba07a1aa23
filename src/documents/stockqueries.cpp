/*
 * Supplies the three stock query windows with their profiles and runs their SQL. setQuery turns a
 * profile and the search text into the list query; a row of that list then goes to correct, which
 * finds the stored row by the profile's keys, or its iid goes to removeRow. The select of a
 * profile therefore has to deliver the iid and every key column under its plain name. Column and
 * table names are pasted into the statements from the profiles, while search texts, keys and
 * counter values are bound.
 */
#include "documents/stockqueries.h"
#include "data/preparedstatements.h"
#include "data/dbhouse.h"
#include "data/dialect.h"

namespace StockQueries {
namespace {
using T = GridColumn::Type;
using Box = StockQueryProfile::Box;

// Gas codes are compared as the counter updates compare them (the tables' unique keys).
const QString kGasJoin = QStringLiteral("lower(rtrim(%1.spbh)) = lower(rtrim(s_spmcb.spbh))");

// Bulk gas: one balance per gas code, received less filled into cylinders.
StockQueryProfile makeBulk()
{
    StockQueryProfile p;
    p.windowClass = QStringLiteral("TFormkpkccx");
    p.caption = QStringLiteral("气体库存查询");
    p.searchLabel = QStringLiteral("气体编号/名称");
    p.printTitle = QStringLiteral("气体库存报表");
    p.columns = {{"spbh", "气体编号", T::Text, {}, 90},  {"spmc", "气体名称", T::Text, {}, 160},
                 {"dw", "单位", T::Text, {}, 60},        {"rksl", "入库数量", T::Float, {}, 90},
                 {"czsl", "充装数量", T::Float, {}, 90}, {"kcsl2", "当前库存", T::Float, {}, 90},
                 {"ssgs", "所属公司", T::Text, {}, 160}};
    p.table = QStringLiteral("q_qtkcb");
    // The list shows the code as s_spmcb spells it, which may differ from the counter row in case
    // or trailing blanks. A text key still finds the row.
    p.keys = {{QStringLiteral("spbh"), true}};
    p.dialogClass = QStringLiteral("Formxgkpxx");
    p.dialogCaption = QStringLiteral("修改记录");
    p.shown = {{QStringLiteral("气体编号"), QStringLiteral("spbh"), QStringLiteral("Edit1")},
               {QStringLiteral("气体名称"), QStringLiteral("spmc"), QStringLiteral("Edit2")}};
    p.counters = {{QStringLiteral("入库数量"), QStringLiteral("rksl"), QStringLiteral("Edit3")},
                  {QStringLiteral("充装数量"), QStringLiteral("czsl"), QStringLiteral("Edit4")}};
    p.canDelete = true;
    // The inner join leaves out counter rows whose code has no gas in s_spmcb. With rksl 120 and
    // czsl 45.5, kcsl2 is 74.5; a null counter counts as 0 in the balance only, its own column
    // stays null.
    p.select = QStringLiteral("select q_qtkcb.iid, s_spmcb.spbh, s_spmcb.spmc, s_spmcb.dw, q_qtkcb.rksl, q_qtkcb.czsl, "
                              "coalesce(q_qtkcb.rksl, 0) - coalesce(q_qtkcb.czsl, 0) as kcsl2, s_spmcb.ssgs "
                              "from q_qtkcb inner join s_spmcb on ")
        + kGasJoin.arg(QStringLiteral("q_qtkcb"));
    p.codeColumn = QStringLiteral("s_spmcb.spbh");
    p.nameColumn = QStringLiteral("s_spmcb.spmc");
    p.order = QStringLiteral("s_spmcb.spbh, s_spmcb.spmc");
    return p;
}

// Full cylinders: the balance is kept per gas and size, filled less sold.
StockQueryProfile makeFull()
{
    StockQueryProfile p;
    p.windowClass = QStringLiteral("TFormmpkccx");
    p.caption = QStringLiteral("气体瓶库存查询");
    p.searchLabel = QStringLiteral("气体编号/名称");
    p.printTitle = QStringLiteral("气体瓶库存表");
    p.columns = {{"spbh", "气体编号", T::Text, {}, 90},    {"spmc", "气体名称", T::Text, {}, 160},
                 {"xhgg", "规格(公斤)", T::Float, {}, 80}, {"czpsl", "充装数量", T::Float, {}, 90},
                 {"xspsl", "销售数量", T::Float, {}, 90},  {"kcpsl2", "当前库存", T::Float, {}, 90},
                 {"ssgs", "所属公司", T::Text, {}, 160}};
    p.table = QStringLiteral("q_qtpkcb");
    // Both keys are needed: a gas has a row for each size, and by the code alone a correction of
    // the 15 kg row would overwrite the 50 kg row too.
    p.keys = {{QStringLiteral("spbh"), true}, {QStringLiteral("xhgg"), false}};
    p.dialogClass = QStringLiteral("Formxgmpxx");
    p.dialogCaption = QStringLiteral("修改数据");
    p.shown = {{QStringLiteral("气体编号"), QStringLiteral("spbh"), QStringLiteral("Edit1")},
               {QStringLiteral("气体名称"), QStringLiteral("spmc"), QStringLiteral("Edit2")},
               {QStringLiteral("规格(公斤)"), QStringLiteral("xhgg"), QStringLiteral("Edit5")}};
    p.counters = {{QStringLiteral("充装数量"), QStringLiteral("czpsl"), QStringLiteral("Edit3")},
                  {QStringLiteral("销售数量"), QStringLiteral("xspsl"), QStringLiteral("Edit4")}};
    p.numericKeysOnly = true;
    p.canDelete = true;
    // With 80 filled and 65 sold, kcpsl2 is 15. The size comes from the counter row, the name from
    // s_spmcb.
    p.select = QStringLiteral("select q_qtpkcb.iid, s_spmcb.spbh, s_spmcb.spmc, q_qtpkcb.xhgg, q_qtpkcb.czpsl, q_qtpkcb.xspsl, "
                              "coalesce(q_qtpkcb.czpsl, 0) - coalesce(q_qtpkcb.xspsl, 0) as kcpsl2, s_spmcb.ssgs "
                              "from q_qtpkcb inner join s_spmcb on ")
        + kGasJoin.arg(QStringLiteral("q_qtpkcb"));
    p.codeColumn = QStringLiteral("s_spmcb.spbh");
    p.nameColumn = QStringLiteral("s_spmcb.spmc");
    p.order = QStringLiteral("s_spmcb.spbh, s_spmcb.spmc, q_qtpkcb.xhgg");
    return p;
}

// Cylinders held by customers. canDelete keeps its default of false here, unlike in the two other
// profiles.
StockQueryProfile makeCustomer()
{
    StockQueryProfile p;
    p.windowClass = QStringLiteral("TFormkhqtj");
    p.caption = QStringLiteral("客户瓶结存查询");
    p.searchLabel = QStringLiteral("客户名称");
    p.printTitle = QStringLiteral("客户瓶结存报表");
    p.columns = {{"khbh", "客户编号", T::Text, {}, 90},  {"khmc", "客户名称", T::Text, {}, 160},
                 {"spbh", "气体编号", T::Text, {}, 90},  {"spmc", "气体名称", T::Text, {}, 140},
                 {"qcqsl", "期初欠瓶", T::Float, {}, 80}, {"xssl", "销售数量", T::Float, {}, 80},
                 {"hssl", "回收数量", T::Float, {}, 80},  {"dqsl2", "当前结库", T::Float, {}, 80}};
    p.table = QStringLiteral("q_khmxb");
    p.keys = {{QStringLiteral("khbh"), true}, {QStringLiteral("spbh"), true}};
    p.dialogClass = QStringLiteral("Formxgkhpxx");
    p.dialogCaption = QStringLiteral("修改记录");
    p.shown = {{QStringLiteral("商品编号"), QStringLiteral("spbh"), QStringLiteral("Edit1")},
               {QStringLiteral("商品名称"), QStringLiteral("spmc"), QStringLiteral("Edit2")},
               {QStringLiteral("客户编号"), QStringLiteral("khbh"), QStringLiteral("Edit6")},
               {QStringLiteral("客户名称"), QStringLiteral("khmc"), QStringLiteral("Edit7")}};
    p.counters = {{QStringLiteral("期初欠瓶数量"), QStringLiteral("qcqsl"), QStringLiteral("Edit3")},
                  {QStringLiteral("销售数量"), QStringLiteral("xssl"), QStringLiteral("Edit4")},
                  {QStringLiteral("回收数量"), QStringLiteral("hssl"), QStringLiteral("Edit5")}};
    p.numericKeysOnly = true;
    p.fixedDialog = true;
    // No join: customer and gas names are those stored in the counter row itself. An opening 10,
    // 50 sold and 42 returned give dqsl2 = 18, so a positive balance is what the customer still
    // holds.
    p.select = QStringLiteral("select q_khmxb.iid, q_khmxb.khbh, q_khmxb.khmc, q_khmxb.spbh, q_khmxb.spmc, q_khmxb.xhgg, "
                              "q_khmxb.qcqsl, q_khmxb.xssl, q_khmxb.hssl, "
                              "coalesce(q_khmxb.qcqsl, 0) + coalesce(q_khmxb.xssl, 0) - coalesce(q_khmxb.hssl, 0) as dqsl2 "
                              "from q_khmxb");
    // The search goes by customer, although the rows name gases as well.
    p.codeColumn = QStringLiteral("q_khmxb.khbh");
    p.nameColumn = QStringLiteral("q_khmxb.khmc");
    p.order = QStringLiteral("q_khmxb.khbh, q_khmxb.khmc");
    return p;
}
}

// Built on the first call and not at program start, because makeBulk reads kGasJoin, which has to
// be initialised first. No static initialiser of another file should call it. The same holds for
// fullCylinders.
const StockQueryProfile &bulkGas()
{
    static const StockQueryProfile p = makeBulk();
    return p;
}

const StockQueryProfile &fullCylinders()
{
    static const StockQueryProfile p = makeFull();
    return p;
}

const StockQueryProfile &customerCylinders()
{
    static const StockQueryProfile p = makeCustomer();
    return p;
}

// Sets the SQL first and then binds, as the names must exist in the statement. The parentheses
// keep the "or" together if another condition is ever added.
void setQuery(Query &q, const StockQueryProfile &p, const QString &text)
{
    // One arg call with four texts fills the places in a single pass, so a percent sign followed
    // by a digit inside an SQL piece is not taken for a placeholder.
    q.setSql(QStringLiteral("%1 where (%2 or %3) order by %4")
                 .arg(p.select, Dialect::ciLike(p.codeColumn, QStringLiteral(":code")),
                      Dialect::ciLike(p.nameColumn, QStringLiteral(":name")), p.order));
    q.bind(QStringLiteral(":code"), Dialect::likePrefix(text));
    q.bind(QStringLiteral(":name"), Dialect::likeContains(text));
}

// `values` is matched to p.counters by position alone, and value(i) yields 0 past its end, so a
// list that is too short writes 0 into the remaining counters. For bulk gas the statement sets
// rksl = :v_rksl and czsl = :v_czsl where spbh equals :k_spbh.
int correct(const StockQueryProfile &p, const QVariantMap &row, const QVector<double> &values)
{
    QStringList sets, where;
    QVariantMap v;
    for (int i = 0; i < p.counters.size(); ++i) {
        const QString c = p.counters[i].field;
        // The prefixes v_ and k_ keep new values and key values apart in the one map, even for a
        // column used as both.
        sets << QStringLiteral("%1 = :v_%1").arg(c);
        v.insert(QStringLiteral("v_") + c, values.value(i));
    }
    for (const auto &k : p.keys) {
        where << (k.text ? Dialect::ciEquals(k.column, QStringLiteral(":k_") + k.column)
                         : QStringLiteral("%1 = :k_%1").arg(k.column));
        const QVariant x = row.value(k.column);
        // A number key is bound as a double whatever type the query row delivered, so a size read
        // as the text 15 still equals a stored 15.
        v.insert(QStringLiteral("k_") + k.column, k.text ? QVariant(x.toString()) : QVariant(x.toDouble()));
    }
    // An exception from exec leaves before commit is reached. The count is returned only after the
    // commit, so a caller that gets one knows the change is stored.
    Transaction t(Tdbhouse::adoacccon);
    PreparedStatements st(Tdbhouse::adoacccon);
    const int n = st.exec(QStringLiteral("update %1 set %2 where %3").arg(p.table, sets.join(QStringLiteral(", ")),
                                                                        where.join(QStringLiteral(" and "))),
                          v);
    t.commit();
    return n;
}

// Goes by iid and not by the keys, so rows with equal keys are not taken along. Returns 0 when the
// row is already gone. p.canDelete is not consulted here; the caller has to respect it.
int removeRow(const StockQueryProfile &p, qint64 iid)
{
    PreparedStatements st(Tdbhouse::adoacccon);
    return st.exec(QStringLiteral("delete from %1 where iid = :iid").arg(p.table), {{"iid", iid}});
}
}
