/*
 * Copies the statement in the local work tables to the tables of the same names on the main
 * connection, and searches, edits, deletes and prints the stored copies. A summary row in x_cwhzb
 * owns the x_cwmxb lines whose hzid is its iid. Saving reads the local tables once, then replaces
 * any earlier copy in one transaction that can be repeated. Replacing, deleting and printing lock
 * the summary row before they touch its lines. The search functions return SQL and bound values
 * separately, and the two must be used together.
 */
#include "finance/savedstatements.h"
#include "common/typedvalues.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "data/query.h"
#include "data/preparedstatements.h"
#include "masterdata/picklists.h"

namespace SavedStatements {

namespace {
// A null that still has the type double, so a missing amount is bound as a numeric NULL and stays
// distinct from 0.
const QVariant kNoNumber{QMetaType(QMetaType::Double)};

// The literal "" is empty but not null. A null QString would be bound as NULL.
QString txt(const QVariant &v) { return v.isNull() ? QStringLiteral("") : v.toString(); }
QVariant number(const QVariant &v) { return v.isNull() ? kNoNumber : QVariant(v.toDouble()); }
QVariant date(const QVariant &v) { return Dialect::dateParam(Dialect::toDate(v)); }
// Edited amounts are passed on as decimals, without the detour through double that number() takes.
QVariant amount(const std::optional<Decimal> &d) { return d ? d->toVariant() : kNoNumber; }

// The columns copied from the work tables, as they are named on both sides.
const QStringList kSummaryText = {"khbh", "khmc", "lxr", "lxdh", "czhm", "zdr", "bzsm"};
const QStringList kSummaryDates = {"ksrq", "jsrq", "dzrq"};
const QStringList kSummaryAmounts = {"sqje", "bqxsje", "bqfkje", "bqjyje"};
const QStringList kLineText = {"khbh", "khmc", "strdrq", "djh", "spmc", "xhgg", "dw", "bzsm"};
const QStringList kLineDates = {"drq", "ksrq", "jsrq"};
const QStringList kLineNumbers = {"sl", "dj", "je", "yfkje", "qkje"};

// Takes only the listed columns, so the local iid and zdjh are not carried over. Nulls become ""
// in text columns and remain NULL in number columns.
QVariantMap copied(const Rows::Row &row, const QStringList &text, const QStringList &dates, const QStringList &numbers)
{
    QVariantMap out;
    for (const QString &c : text)
        out.insert(c, txt(row.value(c)));
    for (const QString &c : dates)
        out.insert(c, date(row.value(c)));
    for (const QString &c : numbers)
        out.insert(c, number(row.value(c)));
    return out;
}

// The colon before %3 serves the first column and the separator supplies the others: columns a and
// b give "(a, b) values (:a, :b)". The list must not be empty.
QString insertSql(const QString &table, const QStringList &columns)
{
    return QStringLiteral("insert into %1 (%2) values (:%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                   columns.join(QStringLiteral(", :")));
}

// Party code and both period dates together identify a stored statement.
const QString kSamePeriod = QStringLiteral("khbh = :khbh and ksrq = :ksrq and jsrq = :jsrq");
const QString kSameStatement = QStringLiteral("select iid from x_cwhzb where ") + kSamePeriod;

// Needs a transaction opened by the caller, so that the lines and their summary disappear together
// or not at all.
void removeWith(PreparedStatements &st, const QVariant &iid)
{
    st.exec(QStringLiteral("delete from x_cwmxb where hzid = :iid"), {{"iid", iid}});
    st.exec(QStringLiteral("delete from x_cwhzb where iid = :iid"), {{"iid", iid}});
}

// One complete attempt, which takes effect only at the commit. It leaves its arguments unchanged,
// so it can be run again with the same data.
qint64 saveOnce(const QVariantMap &summary, const QVector<QVariantMap> &lines, const StatementStore::Progress &progress)
{
    Transaction t(Tdbhouse::adoacccon);
    PreparedStatements st(Tdbhouse::adoacccon);
    const QVariantMap key = {{"khbh", summary.value("khbh")}, {"ksrq", summary.value("ksrq")}, {"jsrq", summary.value("jsrq")}};
    // The earlier copy of this party and period, locked, then removed with its lines.
    for (const Rows::Row &old : st.lock(QStringLiteral("x_cwhzb"), kSamePeriod, key))
        removeWith(st, old.value("iid"));
    QVariantMap head = summary;
    // zdjh is not among the copied columns and is added here as empty text.
    head.insert("zdjh", QStringLiteral(""));
    st.exec(insertSql(QStringLiteral("x_cwhzb"), head.keys()), head);
    // The database assigns the iid, so it is read back by the key. The earlier copies are already
    // gone, which leaves the new row as the match.
    const QVariant hzid = st.scalar(kSameStatement, key);
    const int total = int(lines.size());
    int done = 0;
    // Each line is a copy, since hzid belongs to this attempt and must not get into the caller's
    // data.
    for (QVariantMap line : lines) {
        line.insert("hzid", hzid);
        st.exec(insertSql(QStringLiteral("x_cwmxb"), line.keys()), line);
        // The callback may be empty. Three lines report 1 of 3 up to 3 of 3, the last before the
        // commit; a repeated attempt counts from 1 again.
        if (progress)
            progress(++done, total);
    }
    t.commit();
    return hzid.toLongLong();
}
}

qint64 saveCurrent(const StatementStore::Progress &progress)
{
    PreparedStatements local(Tdbhouse::bdado);
    const Rows sums = local.select(QStringLiteral("select * from x_cwhzb order by iid"));
    // Without a local summary nothing is written, and 0 tells the caller so.
    if (sums.isEmpty())
        return 0;
    const QVariantMap summary = copied(sums.first(), kSummaryText, kSummaryDates, kSummaryAmounts);
    QVector<QVariantMap> lines;
    // pxdrq is not copied, so its order is kept only by the sequence of the inserts; the stored
    // lines are later read by iid.
    for (const Rows::Row &row : local.select(QStringLiteral("select * from x_cwmxb order by pxdrq, iid")))
        lines << copied(row, kLineText, kLineDates, kLineNumbers);
    // Another workstation saved the same party and period first (PostgreSQL lets both find
    // no copy): run again, there is one to replace now.
    return RetryCollisions([&] { return saveOnce(summary, lines, progress); });
}

// Returns an empty text on success. `out` is written only after both dates were read, so a failed
// check leaves the previous search intact. The name may be empty.
QString checkSearch(const QString &name, const QString &fromText, const QString &toText, Search *out)
{
    if (fromText.trimmed().isEmpty())
        return QStringLiteral("账期开始日期不能为空！");
    if (toText.trimmed().isEmpty())
        return QStringLiteral("截止日期不能为空！");
    QDate from, to;
    if (!ReadTypedDate(fromText.trimmed(), &from))
        return QStringLiteral("“%1”不是有效的日期，请按“年-月-日”输入账期开始日期！").arg(fromText.trimmed());
    if (!ReadTypedDate(toText.trimmed(), &to))
        return QStringLiteral("“%1”不是有效的日期，请按“年-月-日”输入截止日期！").arg(toText.trimmed());
    out->name = name;
    out->from = from;
    out->to = to;
    return QString();
}

// Only the start of a statement's period is compared. A search from 2024-01-01 to 2024-01-31 finds
// one running from 2024-01-15 to 2024-02-14, but not one that began on 2023-12-20.
QString summariesSql()
{
    return QStringLiteral("select * from x_cwhzb where ") + Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":khmc"))
           + QStringLiteral(" and ksrq >= :ksrq1 and ksrq <= :ksrq2 order by iid");
}

// The keys are the placeholder names of summariesSql() without the colon. Both dates must be
// valid, which checkSearch() ensures.
QVariantMap summaryBinds(const Search &s)
{
    return {{QStringLiteral("khmc"), Dialect::likeContains(s.name)},
            {QStringLiteral("ksrq1"), Dialect::dateParam(s.from)},
            {QStringLiteral("ksrq2"), Dialect::dateParam(s.to)}};
}

QString linesSql() { return QStringLiteral("select * from x_cwmxb where hzid = :hzid order by iid"); }

void setCustomerSearch(Query &q, const QString &text)
{
    // The two conditions stand alone here; a further one joined by "and" would need parentheses
    // around them.
    PickLists::setContainsSearch(q, QStringLiteral("select * from w_khmcb where ") + Dialect::ciLike("khmc", ":khmc")
                                        + QStringLiteral(" or ") + Dialect::ciLike("pyzjh", ":pyzjh")
                                        + QStringLiteral(" order by khmc"),
                                 {QStringLiteral("khmc"), QStringLiteral("pyzjh")}, text);
}

bool remove(qint64 summaryIid)
{
    Transaction t(Tdbhouse::adoacccon);
    PreparedStatements st(Tdbhouse::adoacccon);
    const QVariantMap id = {{"iid", summaryIid}};
    // Locking the row first makes a simultaneous save, delete or print of this statement wait. If
    // the row is already gone, nothing has been changed and false is returned.
    if (st.select(QStringLiteral("select iid from x_cwhzb where iid = :iid") + st.forUpdate(), id).isEmpty())
        return false;
    removeWith(st, summaryIid);
    t.commit();
    return true;
}

// An empty field is accepted and stays without a value, which updateLine() stores as NULL, not as
// 0. `out` is filled only when all three texts are good.
QString checkLine(const QString &je, const QString &yfkje, const QString &qkje, const QString &bzsm, LineValues *out,
                  int *badField)
{
    static const QStringList labels = {QStringLiteral("销售金额"), QStringLiteral("已收款金额"), QStringLiteral("余额（欠款）")};
    // Same order as `labels` and `values`; the index is also what `badField` reports, so 1 means
    // yfkje.
    const QString texts[] = {je.trimmed(), yfkje.trimmed(), qkje.trimmed()};
    std::optional<Decimal> values[3];
    for (int i = 0; i < 3; ++i) {
        if (texts[i].isEmpty())
            continue;
        Decimal d;
        // Only receives the result of the number test; the value kept is the decimal.
        double check = 0;
        // A number as the amount fields take it, held as the decimal typed.
        if (!ReadTypedNumber(texts[i], &check) || !Decimal::parse(texts[i], &d)) {
            if (badField)
                *badField = i;
            return TypedNumberProblem(labels[i], texts[i]);
        }
        values[i] = d;
    }
    out->je = values[0];
    out->yfkje = values[1];
    out->qkje = values[2];
    out->bzsm = bzsm;
    return QString();
}

// False means no row has that iid any more, for example because the statement was saved again and
// its lines were inserted anew.
bool updateLine(qint64 lineIid, const LineValues &v)
{
    PreparedStatements st(Tdbhouse::adoacccon);
    return st.exec(QStringLiteral("update x_cwmxb set je = :je, yfkje = :yfkje, qkje = :qkje, bzsm = :bzsm where iid = :iid"),
                   {{"je", amount(v.je)},
                    {"yfkje", amount(v.yfkje)},
                    {"qkje", amount(v.qkje)},
                    {"bzsm", v.bzsm.isNull() ? QStringLiteral("") : v.bzsm},
                    {"iid", lineIid}})
           > 0;
}

// Works in two steps: read and mark the stored statement, then write the local print tables. The
// inner block ends the first transaction, and with it the row lock, before the local one begins.
bool fillPrint(qint64 summaryIid, const StatementStore::PrintValues &v)
{
    StatementStore::PrintHead h;
    QVector<QVariantList> rows;
    {
        Transaction t(Tdbhouse::adoacccon);
        PreparedStatements st(Tdbhouse::adoacccon);
        const QVariantMap id = {{"hzid", summaryIid}};
        const Rows sums = st.select(
            QStringLiteral("select khbh, khmc, lxr, lxdh, ksrq, jsrq from x_cwhzb where iid = :hzid") + st.forUpdate(), id);
        if (sums.isEmpty())
            return false;
        const Rows::Row s = sums.first();
        h.khbh = txt(s.value("khbh"));
        h.khmc = txt(s.value("khmc"));
        h.lxr = txt(s.value("lxr"));
        h.lxdh = txt(s.value("lxdh"));
        h.ksrq = Dialect::toDate(s.value("ksrq"));
        h.jsrq = Dialect::toDate(s.value("jsrq"));
        // One page: the key of the statement's first line with a document number.
        const Rows first = st.select(
            QStringLiteral("select djh from x_cwmxb where hzid = :hzid and djh <> '' order by iid limit 1"), id);
        // A first document number of A12 gives the key A12_1; if no line has one, the key is just
        // _1.
        h.key = (first.isEmpty() ? QString() : first.first().value("djh").toString()) + QStringLiteral("_1");
        // Comes before the lines are read, so that the rows below already carry the new zdjh.
        st.exec(QStringLiteral("update x_cwmxb set zdjh = :zdjh where hzid = :hzid"), {{"zdjh", h.key}, {"hzid", summaryIid}});
        // The values go to writePrintTables by position, so their order matters. Party code and
        // name come from the summary, not from the line.
        for (const Rows::Row &l : st.select(QStringLiteral("select strdrq, djh, spmc, xhgg, dw, sl, dj, je, bzsm, zdjh, yfkje, "
                                                             "qkje from x_cwmxb where hzid = :hzid order by iid"),
                                              id))
            rows << QVariantList{l.value("strdrq"), l.value("djh"), h.khbh, h.khmc, l.value("spmc"), l.value("xhgg"),
                                 l.value("dw"), l.value("sl"), l.value("dj"), l.value("je"), l.value("bzsm"),
                                 l.value("zdjh"), l.value("yfkje"), l.value("qkje"), QVariant()};
        t.commit();
    }
    // If this part fails, the zdjh written above remains; another run simply sets it again.
    Transaction t(Tdbhouse::bdado);
    StatementStore::writePrintTables(rows, h, v, StatementStore::PrintAmounts::AsSaved);
    t.commit();
    return true;
}
}
