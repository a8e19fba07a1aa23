/*
 * Lists and stores fuel stations through the shared MasterSave steps, with the station name itself
 * as the key. A save therefore replaces whatever is stored under that name, while a removal goes
 * by the iid of one row.
 */
#include "masterdata/fuelstations.h"
#include "masterdata/mastersave.h"
#include "masterdata/picklists.h"
#include "common/helpers.h"
#include "data/dbhouse.h"
#include "data/dialect.h"

namespace FuelStations {
namespace {
const QString Table = QStringLiteral("w_jyzmcb");
const QString Key = QStringLiteral("jyzmc");
}

void setListQuery(Query &q, const QString &contains)
{
    PickLists::setContainsSearch(q,
                                 QStringLiteral("select * from w_jyzmcb where %1 or %2 order by jyzmc")
                                     .arg(Dialect::ciLike("jyzmc", ":jyzmc"), Dialect::ciLike("pyzjh", ":pyzjh")),
                                 {QStringLiteral("jyzmc"), QStringLiteral("pyzjh")}, contains);
}

bool exists(const QString &name) { return MasterSave::existsByKey(Table, Key, name); }

bool save(const QString &name, const QString &phone)
{
    // Asked before the replace: afterwards the name is stored in either case, and a new station
    // would be reported as a change.
    const bool existed = exists(name);
    MasterSave::replaceByKey(Table, Key, name,
                             {{QStringLiteral("jyzmc"), name},
                              {QStringLiteral("pyzjh"), GetPinyinInitials(name)},
                              {QStringLiteral("lxdh"), phone}});
    return existed;
}

void remove(qint64 iid) { MasterSave::deleteByIid(Table, iid); }
}
