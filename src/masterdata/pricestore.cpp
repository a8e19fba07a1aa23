/*
 * Reads and writes the price rows of q_khspjgb and builds the statements for the price list and
 * its party and gas picks. One key, party code plus gas code plus kind, runs through the duplicate
 * check, the lookup and the import's replace, so all three agree on which row is meant. Add and
 * update open a transaction, require the codes, look for a duplicate, write and commit, in that
 * order, and a collision repeats the whole sequence. The three set... functions prepare a query
 * and leave opening it to the caller.
 */
#include "masterdata/pricestore.h"
#include "data/dbhouse.h"
#include "data/collision.h"
#include "data/storedcodes.h"
#include "data/dialect.h"
#include "masterdata/picklists.h"

namespace PriceStore {
namespace {
// The key of a price as its index holds it: party and gas codes compared without regard
// to case and trailing blanks, the kind as stored.
QString keyCondition()
{
    // A statement built on this fragment must bind :khbh, :spbh and :bz itself; exists, replace
    // and lookup do so right after setSql.
    return Dialect::ciEquals(QStringLiteral("khbh"), QStringLiteral(":khbh")) + QStringLiteral(" and ")
        + Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":spbh")) + QStringLiteral(" and bz = :bz");
}
}

// These two texts are also the values held in the bz column, and requireCodes and setPartyPick
// branch on them. Changing one would cut the code off from the rows already stored.
const QString Customer = QStringLiteral("客户");
const QString Supplier = QStringLiteral("供货商");
const QString DuplicateMessage = QStringLiteral("存在相同的记录，不能再保存！");

// The gas and kind parts are optional, and their placeholders are bound under the same conditions
// that add them to the text. With party "A1", an empty gas and kind "所有", the statement holds just
// the party condition and the order, and :p is the one value bound.
void setListQuery(Query &q, const QString &party, const QString &gas, const QString &kind)
{
    // The brackets keep the code-or-name pair together. SQL binds "and" tighter than "or", so
    // without them the gas and kind filters would apply to the name half alone.
    QString sql = QStringLiteral("select * from q_khspjgb where (") + Dialect::ciLike(QStringLiteral("khbh"), QStringLiteral(":p"))
        + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":p")) + QStringLiteral(")");
    if (!gas.isEmpty())
        sql += QStringLiteral(" and (") + Dialect::ciLike(QStringLiteral("spbh"), QStringLiteral(":g")) + QStringLiteral(" or ")
            + Dialect::ciLike(QStringLiteral("spmc"), QStringLiteral(":g")) + QStringLiteral(")");
    // Worked out once because both the statement text and the later bind depend on it.
    const bool byKind = !kind.isEmpty() && kind != QStringLiteral("所有");
    if (byKind)
        sql += QStringLiteral(" and bz = :bz");
    sql += QStringLiteral(" order by khbh, bz");
    q.setSql(sql);
    q.bind(QStringLiteral(":p"), Dialect::likeContains(party));
    if (!gas.isEmpty())
        q.bind(QStringLiteral(":g"), Dialect::likeContains(gas));
    if (byKind)
        q.bind(QStringLiteral(":bz"), kind);
}

// The excluded id lets an edit keep its own key. When row 7 is saved with a new price but the same
// party, gas and kind, "iid <> 7" leaves it out, the count is 0 and the save goes on.
bool exists(const QString &khbh, const QString &spbh, const QString &bz, int exceptIid)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select count(*) as n from q_khspjgb where ") + keyCondition() + QStringLiteral(" and iid <> :iid"));
    q.bind(QStringLiteral(":khbh"), khbh);
    q.bind(QStringLiteral(":spbh"), spbh);
    q.bind(QStringLiteral(":bz"), bz);
    q.bind(QStringLiteral(":iid"), exceptIid);
    q.open();
    // A count gives one row even when nothing matches, so the value is read without testing for an
    // empty result.
    const bool found = q.value(QStringLiteral("n")).toInt() > 0;
    q.close();
    return found;
}

// The insert and the update use the same nine placeholders and share this binding, so a new column
// has to be added here and in both statements. The row id is not among them; update binds it
// separately.
static void bindFields(Query &q, const Price &p)
{
    q.bind(QStringLiteral(":khbh"), p.khbh);
    q.bind(QStringLiteral(":khmc"), p.khmc);
    q.bind(QStringLiteral(":bz"), p.bz);
    q.bind(QStringLiteral(":spbh"), p.spbh);
    q.bind(QStringLiteral(":spmc"), p.spmc);
    q.bind(QStringLiteral(":xhgg"), p.xhgg);
    q.bind(QStringLiteral(":dw"), p.dw);
    q.bind(QStringLiteral(":dj"), p.dj);
    q.bind(QStringLiteral(":bzsm"), p.bzsm);
}

// Checks nothing and opens no transaction: add and replace call it inside theirs, once the key is
// known to be free.
static void insert(const Price &p)
{
    Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
    ins.setSql(QStringLiteral("insert into q_khspjgb (khbh, khmc, bz, spbh, spmc, xhgg, dw, dj, bzsm) "
                              "values (:khbh, :khmc, :bz, :spbh, :spmc, :xhgg, :dw, :dj, :bzsm)"));
    bindFields(ins, p);
    ins.exec();
}

// The party of a customer's or a supplier's price and the gas of every price are stored
// ones, held until the save ends.
static void requireCodes(const Price &p)
{
    // A kind that is neither of the two skips the party check, and then just the gas code has to
    // be stored.
    if (p.bz == Customer)
        StoredCodes::require(StoredCodes::Kind::Customer, p.khbh);
    else if (p.bz == Supplier)
        StoredCodes::require(StoredCodes::Kind::Supplier, p.khbh);
    StoredCodes::require(StoredCodes::Kind::Gas, p.spbh);
}

// A second workstation's add of the same party, gas and kind at the same moment makes this
// one run again, and it then finds that price stored.
void add(const Price &p)
{
    // The transaction is created inside the repeated block, so a rerun starts a new one and checks
    // codes and duplicates again instead of trusting the first attempt's answers.
    RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        requireCodes(p);
        if (exists(p.khbh, p.spbh, p.bz))
            throw DbError(DuplicateMessage);
        insert(p);
        t.commit();
    });
}

// Another workstation's replace of the same price at the same moment makes this one run
// again, and it then replaces what that one stored.
void replace(const Price &p)
{
    RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
        // Deleting by key first makes a duplicate check needless and also covers the case where no
        // price is stored yet. A stored "a1 " gives way to an imported "A1". The insert names no
        // iid, so the new row does not take over the old row's id.
        up.setSql(QStringLiteral("delete from q_khspjgb where ") + keyCondition());
        up.bind(QStringLiteral(":khbh"), p.khbh);
        up.bind(QStringLiteral(":spbh"), p.spbh);
        up.bind(QStringLiteral(":bz"), p.bz);
        up.exec();
        insert(p);
        t.commit();
    });
}

// The key columns are rewritten too, so an edit can move a price to another party, gas or kind.
// Passing iid to exists refuses the move when a different row already holds that key.
void update(int iid, const Price &p)
{
    RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        requireCodes(p);
        if (exists(p.khbh, p.spbh, p.bz, iid))
            throw DbError(DuplicateMessage);
        Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
        up.setSql(QStringLiteral("update q_khspjgb set khbh = :khbh, khmc = :khmc, spbh = :spbh, spmc = :spmc, xhgg = :xhgg, "
                                 "dw = :dw, dj = :dj, bz = :bz, bzsm = :bzsm where iid = :iid"));
        bindFields(up, p);
        up.bind(QStringLiteral(":iid"), iid);
        up.exec();
        t.commit();
    });
}

// A single statement by row id, so there are no steps to group in a transaction.
void remove(int iid)
{
    Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
    up.setSql(QStringLiteral("delete from q_khspjgb where iid = :iid"));
    up.bind(QStringLiteral(":iid"), iid);
    up.exec();
}

// An empty result means that no price is stored, which the caller can tell apart from a stored
// price of 0.
std::optional<double> lookup(const QString &khbh, const QString &spbh, const QString &bz)
{
    Query q(QStringLiteral("qlsh"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select dj from q_khspjgb where ") + keyCondition());
    q.bind(QStringLiteral(":khbh"), khbh);
    q.bind(QStringLiteral(":spbh"), spbh);
    q.bind(QStringLiteral(":bz"), bz);
    q.open();
    std::optional<double> r;
    if (!q.isEmpty())
        r = q.value(0, QStringLiteral("dj")).toDouble();
    q.close();
    return r;
}

// Each searched column has its own placeholder, and the list after the statement must name them
// all so that they receive the same text. Anything other than Customer searches the suppliers.
void setPartyPick(Query &q, const QString &kind, const QString &text)
{
    if (kind == Customer)
        PickLists::setContainsSearch(q,
                                     QStringLiteral("select * from q_khhzb where ") + Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":khmc"))
                                         + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("khbh"), QStringLiteral(":khbh"))
                                         + QStringLiteral(" order by khbh, khmc"),
                                     {QStringLiteral(":khmc"), QStringLiteral(":khbh")}, text);
    else
        PickLists::setContainsSearch(q,
                                     QStringLiteral("select * from q_gyshzb where ") + Dialect::ciLike(QStringLiteral("gysmc"), QStringLiteral(":gysmc"))
                                         + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("lxr"), QStringLiteral(":lxr"))
                                         + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("gysbh"), QStringLiteral(":gysbh"))
                                         + QStringLiteral(" order by gysbh, gysmc"),
                                     {QStringLiteral(":gysmc"), QStringLiteral(":lxr"), QStringLiteral(":gysbh")}, text);
}

// Works like the party pick: the three names in the list have to match the placeholders in the
// statement.
void setGasPick(Query &q, const QString &text)
{
    PickLists::setContainsSearch(q,
                                 QStringLiteral("select * from s_spmcb where ") + Dialect::ciLike(QStringLiteral("spmc"), QStringLiteral(":spmc"))
                                     + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("xhgg"), QStringLiteral(":xhgg"))
                                     + QStringLiteral(" or ") + Dialect::ciLike(QStringLiteral("spbh"), QStringLiteral(":spbh"))
                                     + QStringLiteral(" order by spbh, spmc"),
                                 {QStringLiteral(":spmc"), QStringLiteral(":xhgg"), QStringLiteral(":spbh")}, text);
}
}
