/*
 * Checks typed payments and expenses, stores them, and builds the queries behind their lists,
 * totals and pick lists. Both saves run their own check first, which looks for blank fields and
 * then converts amount and date; a problem is thrown as DbError before a statement is built.
 * Vehicle payments become a journal row and go through the journal's insert, list, total and
 * delete, while other expenses have their own SQL on w_qtkzb. The pick list profiles only store a
 * search function, which later sets the SQL and the bound values on the query it is given.
 */
#include "finance/payments.h"
#include "admin/session.h"
#include "common/typedvalues.h"
#include "data/dbhouse.h"
#include "data/dberror.h"
#include "data/dialect.h"
#include "documents/fieldmapping.h"
#include "masterdata/mastersave.h"

namespace {
const QString kDateProblem = QStringLiteral("登记日期“%1”不是有效的日期，请按2024-03-05的样式输入！");

// The amount and the date as typed; the message names the field.
PaymentProblem convert(const QString &amountTitle, const QString &amountText, const QString &dateText, double *amount,
                       QDate *date)
{
    // The amount is converted before the date, so when both are unreadable the message is about
    // the amount. If the date then fails, `amount` may already be written; callers use the two
    // outputs only when the returned problem is empty.
    if (!ReadTypedNumber(amountText, amount))
        return {TypedNumberProblem(amountTitle, amountText), PaymentProblem::Amount};
    if (!ReadTypedDate(dateText, date))
        return {kDateProblem.arg(dateText), PaymentProblem::Date};
    // An empty problem has no message, so it tests as false and means success.
    return {};
}

// Spaces alone count as blank. Only a copy is trimmed, so the text that is stored keeps its
// spaces.
bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// "select * from <table> where c1 like :c1 or c2 like :c2 order by <order>", all bound to text.
void containsSearch(Query &q, const QString &table, const QStringList &columns, const QString &orderBy,
                    const QString &text)
{
    QStringList parts;
    // Each column name is also its placeholder name: cphm and sscd give a condition on :cphm, then
    // " or ", then one on :sscd. That is why the same column list is passed on for the binding.
    for (const QString &c : columns)
        parts << Dialect::ciLike(c, QLatin1Char(':') + c);
    // table, columns and order are fixed names of this file, never input
    PickLists::setContainsSearch(
        q, QStringLiteral("select * from %1 where %2 order by %3").arg(table, parts.join(QStringLiteral(" or ")), orderBy),
        columns, text);
}

}

// ---------------------------------------------------------------- vehicle payments

namespace VehiclePayments {

// Reports the first problem only. The blank tests come before the conversion, so an empty field
// gets its own message instead of the one for unreadable text. Party, plate and transport document
// are not tested.
PaymentProblem check(const Entry &e, double *amount, QDate *date)
{
    if (blank(e.summary))
        return {QStringLiteral("摘要不能为空！"), PaymentProblem::Summary};
    if (blank(e.dateText))
        return {QStringLiteral("登记日期不能为空！"), PaymentProblem::Date};
    if (blank(e.amountText))
        return {QStringLiteral("支出金额不能为空！"), PaymentProblem::Amount};
    if (blank(e.settlement))
        return {QStringLiteral("结账方式不能为空！"), PaymentProblem::Settlement};
    return convert(QStringLiteral("支出金额"), e.amountText, e.dateText, amount, date);
}

// Fills the row from values already checked and converted. The transport document goes into both
// qkdh and ysdjh; sgdh, lxdh and bzsm have no source in the entry and keep their defaults.
MoneyJournal::Row row(const Entry &e, double amount, const QDate &date, const QString &operatorCode)
{
    MoneyJournal::Row r;
    r.zddh = e.number;
    r.qkdh = e.transportNo;
    r.zy = e.summary;
    r.hkje = amount;
    r.djrq = date;
    r.czy = operatorCode;
    r.khmc = e.partyName;
    r.bz = MoneyJournal::payments().bz;
    // The party's name stands in for a code here. save() therefore passes no party kind to
    // insertNumbered, whose lookup would require khbh to name a stored customer or supplier.
    r.khbh = e.partyName;
    r.skfs = e.settlement;
    r.cphm = e.plate;
    r.ysdjh = e.transportNo;
    return r;
}

QString save(const Entry &e)
{
    double amount = 0;
    QDate date;
    // The condition is true when the problem has a message. `amount` and `date` are usable only
    // after this line.
    if (const PaymentProblem p = check(e, &amount, &date))
        throw DbError(p.message);
    // The returned number can differ from e.number, so callers should show this one.
    return MoneyJournal::insertNumbered(row(e, amount, date, Session::CurrentOperatorCode));
}

void setListQuery(Query &q, const MoneyJournal::Filter &f) { MoneyJournal::setListQuery(q, MoneyJournal::payments(), f); }

QString total(const MoneyJournal::Filter &f) { return MoneyJournal::total(MoneyJournal::payments(), f); }

// Only the iid is passed on, without a kind, so it has to come from a row of the payments list.
void remove(int iid) { MoneyJournal::remove(iid); }

} // namespace VehiclePayments

// ---------------------------------------------------------------- other expenses

namespace OtherExpenses {

namespace {
// Shared by list and total so that both cover the same rows. The zy condition is always present,
// which lets each optional one start with " and ". With only `from` and a plate set, the
// placeholders are :zy, :dfrom and :cphm.
QString where(const Filter &f)
{
    // The optional conditions are fixed fragments; every value is bound.
    QString w = Dialect::ciLike(QStringLiteral("zy"), QStringLiteral(":zy"));
    if (f.from.isValid())
        w += QStringLiteral(" and drq >= :dfrom");
    if (f.to.isValid())
        w += QStringLiteral(" and drq <= :dto");
    if (!f.plate.isEmpty())
        w += QStringLiteral(" and ") + Dialect::ciLike(QStringLiteral("cphm"), QStringLiteral(":cphm"));
    return w;
}

// Repeats the tests of where() so that exactly the placeholders in the text get a value. A
// condition added to one function must be added to the other.
void bindFilter(Query &q, const Filter &f)
{
    q.bind(QStringLiteral(":zy"), Dialect::likeContains(f.item));
    if (f.from.isValid())
        q.bind(QStringLiteral(":dfrom"), Dialect::dateParam(f.from));
    if (f.to.isValid())
        q.bind(QStringLiteral(":dto"), Dialect::dateParam(f.to));
    if (!f.plate.isEmpty())
        q.bind(QStringLiteral(":cphm"), Dialect::likeContains(f.plate));
}
}

void setListQuery(Query &q, const Filter &f)
{
    q.setSql(QStringLiteral("select * from w_qtkzb where ") + where(f) + QStringLiteral(" order by iid"));
    bindFilter(q, f);
}

QString total(const Filter &f)
{
    // Fetches the single amounts and leaves the adding to SumAmounts instead of using sum() in
    // SQL. The order of the rows does not matter, so none is given.
    Query q(QStringLiteral("qsum"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select je from w_qtkzb where ") + where(f));
    bindFilter(q, f);
    return SumAmounts(q);
}

PaymentProblem check(const Entry &e, double *amount, QDate *date)
{
    // The item is stored in zy and is reported as Summary, as the enum has no separate value for
    // it.
    if (blank(e.item))
        return {QStringLiteral("开支项目不能为空！"), PaymentProblem::Summary};
    if (blank(e.dateText))
        return {QStringLiteral("登记日期不能为空！"), PaymentProblem::Date};
    if (blank(e.amountText))
        return {QStringLiteral("开支金额不能为空！"), PaymentProblem::Amount};
    return convert(QStringLiteral("开支金额"), e.amountText, e.dateText, amount, date);
}

void save(const Entry &e)
{
    double amount = 0;
    QDate date;
    // Must stay ahead of the insert, which binds the converted date and amount rather than the
    // typed texts.
    if (const PaymentProblem p = check(e, &amount, &date))
        throw DbError(p.message);
    Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("insert into w_qtkzb (drq, zy, je, bzsm, cphm, ysdjh) values (:drq, :zy, :je, :bzsm, :cphm, :ysdjh)"));
    q.bind(QStringLiteral(":drq"), Dialect::dateParam(date));
    q.bind(QStringLiteral(":zy"), FieldMapping::text(e.item));
    q.bind(QStringLiteral(":je"), amount);
    q.bind(QStringLiteral(":bzsm"), FieldMapping::text(e.remark));
    q.bind(QStringLiteral(":cphm"), FieldMapping::text(e.plate));
    q.bind(QStringLiteral(":ysdjh"), FieldMapping::text(e.transportNo));
    q.exec();
}

void remove(int iid) { MasterSave::deleteByIid(QStringLiteral("w_qtkzb"), iid); }

} // namespace OtherExpenses

// ---------------------------------------------------------------- pick lists

namespace TransportPicks {

void setOutsideFleetSearch(Query &q, const QString &text)
{
    containsSearch(q, QStringLiteral("w_wdclxxb"), {QStringLiteral("cphm"), QStringLiteral("sscd")}, QStringLiteral("cphm"), text);
}

// Also matches pyzjh, which dcwxc() does not show as a column, so a listed row need not contain
// the text in its visible name.
void setRepairShopSearch(Query &q, const QString &text)
{
    containsSearch(q, QStringLiteral("w_wxcmcb"), {QStringLiteral("wxcmc"), QStringLiteral("pyzjh")}, QStringLiteral("wxcmc"), text);
}

void setPartsSupplierSearch(Query &q, const QString &text)
{
    containsSearch(q, QStringLiteral("w_gysmcb"), {QStringLiteral("gysmc")}, QStringLiteral("gysmc"), text);
}

void setFuelStationSearch(Query &q, const QString &text)
{
    containsSearch(q, QStringLiteral("w_jyzmcb"), {QStringLiteral("jyzmc")}, QStringLiteral("jyzmc"), text);
}

void setDocumentSearch(Query &q, const QString &text)
{
    containsSearch(q, QStringLiteral("w_yshzb"), {QStringLiteral("cphm"), QStringLiteral("djh")}, QStringLiteral("cphm"), text);
}

void setLineSearch(Query &q, const QString &text, const QDate &from, const QDate &to)
{
    // The parentheses are needed because "and" binds tighter than "or". Without them the period
    // would limit only the djh matches, and a row matching by cphm would appear whatever its date.
    QString sql = QStringLiteral("select * from w_ysmxb where (") + Dialect::ciLike(QStringLiteral("cphm"), QStringLiteral(":cphm"))
                  + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("djh"), QStringLiteral(":djh")) + QLatin1Char(')');
    if (from.isValid())
        sql += QStringLiteral(" and djrq >= :dfrom");
    if (to.isValid())
        sql += QStringLiteral(" and djrq <= :dto");
    // This call sets the statement text, so the period dates are bound after it, under the same
    // validity tests that added their placeholders.
    PickLists::setContainsSearch(q, sql + QStringLiteral(" order by djh, iid"), {QStringLiteral("cphm"), QStringLiteral("djh")}, text);
    if (from.isValid())
        q.bind(QStringLiteral(":dfrom"), Dialect::dateParam(from));
    if (to.isValid())
        q.bind(QStringLiteral(":dto"), Dialect::dateParam(to));
}

PickListProfile dcwxc()
{
    using T = GridColumn::Type;
    PickListProfile p = PickLists::base(QStringLiteral("TFormdcwxc"), QStringLiteral("维修厂查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("请输入维修厂名");
    p.columns = {{"wxcmc", "维修厂名称", T::Text, {}, 300}};
    p.search = setRepairShopSearch;
    p.focusGrid = true;
    return p;
}

PickListProfile dcjyzxx()
{
    using T = GridColumn::Type;
    PickListProfile p = PickLists::base(QStringLiteral("TFormdcjyzxx"), QStringLiteral("加油站信息查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("请输入加油站名称");
    p.columns = {{"jyzmc", "加油站名称", T::Text, {}, 300}};
    p.search = setFuelStationSearch;
    return p;
}

PickListProfile dcysxx(std::function<QPair<QDate, QDate>()> period)
{
    using T = GridColumn::Type;
    PickListProfile p = PickLists::base(QStringLiteral("TFormdcysxx"), QStringLiteral("运输单信息查询"), QStringLiteral("qty"));
    p.prompt = QStringLiteral("输入车牌号或运输单号");
    p.columns = {{"xh", "序号", T::Integer, {}, 50},
                 {"djh", "运输单号", T::Text, {}, 130},
                 {"cphm", "车牌号", T::Text, {}, 100},
                 {"zhdd", "装货地点", T::Text, {}, 130},
                 {"xhdd", "卸货地点", T::Text, {}, 130},
                 {"srje", "运输金额", T::Float, GridColumn::Money, 90},
                 {"yskje", "已收款金额", T::Float, GridColumn::Money, 90},
                 {"wskje", "未收款金额", T::Float, GridColumn::Money, 90},
                 {"djrq", "登记日期", T::Date, {}, 90},
                 {"nf", "年份", T::Integer, {}, 50},
                 {"yf", "月份", T::Integer, {}, 50},
                 {"qtsm", "其他说明", T::Text, {}, 150}};
    // `period` is captured by value because the search runs after this function has returned. It
    // is called at each search, so changed dates take effect without a new profile. It must not be
    // an empty function, since calling one throws.
    p.search = [period](Query &q, const QString &text) {
        const auto [from, to] = period();
        setLineSearch(q, text, from, to);
    };
    p.size = QSize(1174, 595);
    return p;
}
}
