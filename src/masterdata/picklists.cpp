/*
 * Builds the profiles of the pick-list dialogs, each holding the window's texts, grid columns,
 * button names and a search function. A search function only closes the query, loads its SQL and
 * binds the parameters; runSearch calls it and then opens the query. Callers can get a profile
 * from its own function or by class name through byClass, and query makes the matching query on
 * the business connection. Two of the searches read Session settings while they run, so their
 * result depends on the session state at that moment.
 */
#include "masterdata/picklists.h"
#include "admin/session.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include <stdexcept>

namespace PickLists {
namespace {
GridColumn col(const QString &field, const QString &title, int width = 140)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

// "col1 like :col1 or col2 like :col2 ..." with every parameter bound to the same text.
QString anyContains(const QStringList &columns)
{
    // Each parameter takes its column's name, so spmc and xhgg give two conditions on :spmc and
    // :xhgg joined by "or". The result has no outer brackets; a caller that adds an "and"
    // condition must put them round it.
    QStringList parts;
    for (const QString &c : columns)
        parts << Dialect::ciLike(c, QLatin1Char(':') + c);
    return parts.join(QStringLiteral(" or "));
}

// Table, column and order texts become part of the SQL as given, so they must be fixed names; only
// the search text goes in as a parameter.
std::function<void(Query &, const QString &)> containsSearch(const QString &table, const QStringList &columns,
                                                             const QString &orderBy)
{
    // Captures by value, because the returned function outlives the arguments.
    return [=](Query &q, const QString &text) {
        setContainsSearch(q,
                          QStringLiteral("select * from %1 where %2 order by %3").arg(table, anyContains(columns), orderBy),
                          columns, text);
    };
}
}

// Sets the three names only; everything else, the search function included, is left for the
// calling profile to fill in.
PickListProfile base(const QString &className, const QString &caption, const QString &queryName)
{
    PickListProfile p;
    p.className = className;
    p.caption = caption;
    p.queryName = queryName;
    return p;
}

// Leaves the query closed, so a caller can still bind further parameters before it is opened, as
// dcpjgys does with :lx. `params` must name every contains parameter in `sql`, without the colon.
void setContainsSearch(Query &q, const QString &sql, const QStringList &params, const QString &text)
{
    // The same query serves repeated searches and may still be open from the last one.
    q.close();
    q.setSql(sql);
    for (const QString &p : params)
        q.bind(p, Dialect::likeContains(text));
}

PickListProfile dckh()
{
    PickListProfile p = base(QStringLiteral("TFormdckh"), QStringLiteral("客户信息查询"), QStringLiteral("qdckh"));
    p.prompt = QStringLiteral("请输入客户名称");
    p.columns = {col("khbh", "客户编号", 110), col("khmc", "客户名称", 260), col("lxdh", "联系电话", 160),
                 col("lxr", "联系人", 120)};
    p.search = containsSearch(QStringLiteral("q_khhzb"), {QStringLiteral("khmc")}, QStringLiteral("khbh, khmc"));
    p.rowsRequired = true;
    p.sizeable = true;
    p.size = QSize(907, 611);
    return p;
}

PickListProfile dcryxx()
{
    PickListProfile p = base(QStringLiteral("TFormdcryxx"), QStringLiteral("员工信息查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("请输入员工姓名或编号");
    p.columns = {col("ygbh", "员工编号", 120), col("ygxm", "姓名", 200)};
    p.search = containsSearch(QStringLiteral("jf_ygb"), {QStringLiteral("ygxm")}, QStringLiteral("ygbh, ygxm"));
    p.searchAsYouType = true;
    p.focusGrid = true;
    return p;
}

PickListProfile dcld()
{
    PickListProfile p = base(QStringLiteral("TFormdcld"), QStringLiteral("车辆查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("请输入车牌号");
    p.columns = {col("cphm", "车牌号", 160), col("pz", "皮重", 120)};
    p.search = [](Query &q, const QString &text) {
        // Chosen inside the search, not when the profile is built, so a changed setting takes
        // effect at the next search.
        const QString table = Session::OwnFleetVehicles ? QStringLiteral("w_clxxb") : QStringLiteral("w_wdclxxb");
        containsSearch(table, {QStringLiteral("cphm")}, QStringLiteral("cphm"))(q, text);
    };
    p.searchButton = QStringLiteral("BitBtn3");
    p.confirmButton = QStringLiteral("BitBtn1");
    p.cancelButton = QStringLiteral("BitBtn2");
    p.confirmCaption = QStringLiteral("确定");
    p.focusGrid = true;
    p.centred = false;
    p.position = QPoint(260, 140);
    return p;
}

PickListProfile dcypxx()
{
    PickListProfile p = base(QStringLiteral("TFormdcypxx"), QStringLiteral("油品信息查询"), QStringLiteral("qty"));
    p.columns = {col("nr", "油品名称", 240)};
    // The typed text is ignored: the list is always the s_fzb rows whose bz equals the fixed word
    // bound below.
    p.search = [](Query &q, const QString &) {
        q.close();
        q.setSql(QStringLiteral("select * from s_fzb where %1 order by nr").arg(Dialect::ciEquals("bz", ":bz")));
        q.bind(":bz", QStringLiteral("油品名称"));
    };
    p.searchOnShow = true;
    p.searchButton.clear();
    p.confirmButton = QStringLiteral("BitBtn1");
    p.cancelButton = QStringLiteral("BitBtn2");
    p.confirmCaption = QStringLiteral("确定");
    p.focusGrid = true;
    p.wheelStepsRows = false;
    p.size = QSize(360, 400);
    return p;
}

PickListProfile dcpjgys()
{
    PickListProfile p = base(QStringLiteral("TFormdcpjgys"), QStringLiteral("供应商查询或司机查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("请输入供应商或司机名");
    p.columns = {col("gysbh", "供应商编号", 120), col("gysmc", "供应商名称(或司机姓名)", 240), col("lxr", "联系人", 120)};
    p.search = [](Query &q, const QString &text) {
        QString where = Dialect::ciLike("gysmc", ":gysmc");
        // Read once per search, so the condition and the binding below agree on whether :lx
        // exists.
        const QString kind = Session::SupplierKindFilter;
        if (!kind.isEmpty())
            where = QLatin1Char('(') + where + QStringLiteral(") and ") + Dialect::ciEquals("lx", ":lx");
        // The SQL must be set before :lx is bound. With an empty kind the filter is the name
        // condition alone; otherwise it is "(name condition) and lx equals :lx".
        setContainsSearch(q, QStringLiteral("select * from w_gysmcb where %1 order by gysmc").arg(where),
                          {QStringLiteral("gysmc")}, text);
        if (!kind.isEmpty())
            q.bind(":lx", kind);
    };
    p.focusGrid = true;
    p.frameless = true;
    return p;
}

PickListProfile dcsp()
{
    PickListProfile p = base(QStringLiteral("TFormdcsp"), QStringLiteral("气体信息查询"), QStringLiteral("qdcsp"));
    p.prompt = QStringLiteral("输入气体名称或编号");
    p.columns = {col("spbh", "气体编号", 120), col("spmc", "气体名称", 240)};
    // A row can match on xhgg alone, a column the grid does not show.
    p.search = containsSearch(QStringLiteral("s_spmcb"), {QStringLiteral("spmc"), QStringLiteral("xhgg")},
                              QStringLiteral("spbh, spmc"));
    p.rowsRequired = true;
    p.focusGrid = true;
    return p;
}

PickListProfile dcgysxx()
{
    PickListProfile p = base(QStringLiteral("TFormdcgysxx"), QStringLiteral("供应商信息查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("请输入供应商或联系人");
    p.columns = {col("gysbh", "供应商编号", 120), col("gysmc", "供应商名称", 240), col("lxr", "联系人", 120)};
    p.search = containsSearch(QStringLiteral("q_gyshzb"),
                              {QStringLiteral("gysmc"), QStringLiteral("lxr"), QStringLiteral("gysbh")},
                              QStringLiteral("gysbh, gysmc"));
    p.focusGrid = true;
    return p;
}

PickListProfile byClass(const QString &className)
{
    // Holds the functions, not finished profiles, so every call hands out a fresh profile the
    // caller may change. A new profile must be added here for byClass to find it.
    static const QVector<std::function<PickListProfile()>> all = {dckh, dcryxx, dcld, dcypxx, dcpjgys, dcsp, dcgysxx};
    for (const auto &f : all) {
        PickListProfile p = f();
        if (p.className == className)
            return p;
    }
    // The name must match exactly, case included; an unknown one throws instead of giving an empty
    // profile.
    throw std::invalid_argument(("no pick list " + className).toStdString());
}

Query query(const PickListProfile &p) { return Query(p.queryName, Tdbhouse::adoacccon); }

void runSearch(const PickListProfile &p, Query &q, const QString &text)
{
    p.search(q, text);
    q.open();
}
}
