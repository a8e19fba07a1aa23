#include "masterdata/gasnames.h"
#include "masterdata/mastersave.h"
#include "masterdata/picklists.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "common/numbering.h"
#include "data/collision.h"

namespace GasNames {
const char *const Unit = "吨";

namespace {
const QString Table = QStringLiteral("s_spmcb");

MasterSave::Row values(const GasNameFields &f)
{
    // converted before anything is written
    const double n[6] = {MasterSave::typedNumber(f.qcmpsl), MasterSave::typedNumber(f.qckpsl),
                         MasterSave::typedNumber(f.mptcje), MasterSave::typedNumber(f.kptcje),
                         MasterSave::typedNumber(f.sx),     MasterSave::typedNumber(f.xx)};
    return {{QStringLiteral("spmc"), f.spmc},     {QStringLiteral("xhgg"), f.xhgg},
            {QStringLiteral("dw"), QString::fromUtf8(Unit)},
            {QStringLiteral("qcmpsl"), n[0]},     {QStringLiteral("qckpsl"), n[1]},
            {QStringLiteral("mptcje"), n[2]},     {QStringLiteral("kptcje"), n[3]},
            {QStringLiteral("sx"), n[4]},         {QStringLiteral("xx"), n[5]},
            {QStringLiteral("bzsm"), f.bzsm},     {QStringLiteral("ssgs"), f.ssgs}};
}
}

void setListQuery(Query &q, const QString &nameContains)
{
    PickLists::setContainsSearch(
        q, QStringLiteral("select * from s_spmcb where %1 order by spbh, spmc").arg(Dialect::ciLike("spmc", ":spmc")),
        {QStringLiteral("spmc")}, nameContains);
}

void setAllByNameQuery(Query &q)
{
    q.close();
    q.setSql(QStringLiteral("select * from s_spmcb order by spmc"));
}

const char *const DuplicateMessage = "存在相同记录！";

QString checkNew(const GasNameFields &f, const QString &proposed)
{
    if (f.spbh.isEmpty())
        return QStringLiteral("商品编号不能为空！");
    if (f.spmc.isEmpty())
        return QStringLiteral("商品名称不能为空！");
    MasterSave::Row probe = values(f);   // a number that cannot be read stops here
    Q_UNUSED(probe);
    const bool own = Numbering::isHandedOut(f.spbh, proposed);
    if (!own && MasterSave::existsByKey(Table, QStringLiteral("spbh"), f.spbh))
        return QString::fromUtf8(DuplicateMessage);
    return QString();
}

QString insert(const GasNameFields &f, const QString &proposed)
{
    MasterSave::Row row = values(f);
    // Run again when another workstation's insert of the code got in the way: it is then
    // stored, and this one is refused or takes the next free code.
    const bool handedOut = Numbering::isHandedOut(f.spbh, proposed);
    return RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        // A code handed out: new gases are stored one after the other (see PartyStore::save).
        if (handedOut)
            t.lockTable(Table);
        const QString code = Numbering::freeMasterCode(Numbering::Master::Gas, f.spbh, proposed);
        // The code handed out, stored by another workstation since it was looked at: run
        // again, and the next free code is taken.
        if (MasterSave::existsByKey(Table, QStringLiteral("spbh"), code))
            throw DbError(QString::fromUtf8(DuplicateMessage), handedOut ? DbError::Kind::Duplicate : DbError::Kind::Other);
        MasterSave::Row stored = row;
        stored.prepend({QStringLiteral("spbh"), code});
        MasterSave::insertRow(Table, stored);
        t.commit();
        return code;
    });
}

void update(const QString &spbh, const GasNameFields &f)
{
    MasterSave::updateByKey(Table, QStringLiteral("spbh"), spbh, values(f));
}

void remove(qint64 iid) { MasterSave::deleteByIid(Table, iid); }

QStringList units() { return MasterSave::distinctValues(Table, QStringLiteral("dw")); }
QStringList companies() { return MasterSave::distinctValues(Table, QStringLiteral("ssgs")); }
}
