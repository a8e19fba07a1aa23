#include "documents/rentalreturns.h"
#include "data/preparedstatements.h"
#include "common/helpers.h"
#include <QHash>
#include <QVector>
#include <cmath>

namespace RentalReturns {
namespace {
QString gasKey(const QVariant &v) { return v.toString().trimmed().toLower(); }
}

double returnedCount(const QVector<double> &quantities)
{
    // Counts are typed with a few decimals at most: add them as whole millionths so that
    // 1.2 + 1.3 is exactly 2.5 and rounds to 2.
    long long micro = 0;
    for (double q : quantities)
        micro += std::llround(q * 1e6);
    return RoundDecimals(Decimals(0), double(micro) / 1e6);
}

bool hasReturns(PreparedStatements &st, const QString &rental)
{
    if (rental.trimmed().isEmpty())
        return false;
    return st.scalar(QStringLiteral("select count(*) from q_ghmxb where zldjh = :zldjh"), {{"zldjh", rental}}).toInt() > 0;
}

void lockRentals(PreparedStatements &st, QStringList rentals)
{
    rentals.removeIf([](const QString &n) { return n.trimmed().isEmpty(); });
    rentals.sort();
    rentals.removeDuplicates();
    for (const QString &n : rentals)
        st.lock(QStringLiteral("q_zlhzb"), QStringLiteral("djh = :djh"), {{"djh", n}});
}

void recompute(PreparedStatements &st, const QString &rental)
{
    if (rental.trimmed().isEmpty())
        return;
    // The rental header locked (PostgreSQL; SQLite writes one at a time anyway): a second
    // return against the same rental document waits here and then reads the returns
    // committed meanwhile.
    lockRentals(st, {rental});
    QHash<QString, QVector<double>> returned;
    for (const Rows::Row &r : st.select(QStringLiteral("select spbh, sl from q_ghmxb where zldjh = :zldjh order by iid"),
                                          {{"zldjh", rental}}))
        returned[gasKey(r.value(QStringLiteral("spbh")))].append(r.value(QStringLiteral("sl")).toDouble());
    const QString update = QStringLiteral("update q_zlmxb set ghsl = :ghsl, wghsl = :wghsl where iid = :iid");
    for (const Rows::Row &l : st.select(QStringLiteral("select iid, spbh, sl from q_zlmxb where djh = :djh order by iid"),
                                          {{"djh", rental}})) {
        const auto it = returned.constFind(gasKey(l.value(QStringLiteral("spbh"))));
        const double back = it == returned.constEnd() ? 0.0 : returnedCount(*it);
        st.exec(update, {{"ghsl", back}, {"wghsl", l.value(QStringLiteral("sl")).toDouble() - back}, {"iid", l.value(QStringLiteral("iid"))}});
    }
}
}
