/*
 * Records receipts and payments in one table, dd_hkb, told apart by the bz value of a Profile.
 * List and total share where() and bindFilter(). save() checks the typed entry, builds a Row and
 * passes it to insertNumbered(), which settles the number and inserts within a transaction that is
 * retried on collisions. For printing, previewRow() works from a typed entry and reprintRow() from
 * a stored row; both yield a PrintRow that fillPrintTable() writes through a separate connection.
 */
#include "finance/moneyjournal.h"
#include "data/storedcodes.h"
#include "admin/session.h"
#include "data/query.h"
#include "platform/decimal.h"
#include "common/helpers.h"
#include "common/numbering.h"
#include "common/typedvalues.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "documents/fieldmapping.h"
#include "masterdata/mastersave.h"

namespace MoneyJournal {

namespace {
// bz and the customer name are conditions for any filter; the period ends and the vehicle are
// added only when set. bindFilter() must follow the same tests.
QString where(const Filter &f)
{
    // The optional period ends are fixed fragments; every value is bound.
    QString w = QStringLiteral("bz = :bz and ") + Dialect::ciLike(QStringLiteral("khmc"), QStringLiteral(":khmc"));
    if (f.from.isValid())
        w += QStringLiteral(" and djrq >= :dfrom");
    if (f.to.isValid())
        w += QStringLiteral(" and djrq <= :dto");
    // Plate or transport number: one condition of the chain, so its "or" stays in brackets.
    if (!f.vehicle.isEmpty())
        w += QStringLiteral(" and (") + Dialect::ciLike(QStringLiteral("cphm"), QStringLiteral(":cphm")) + QStringLiteral(" or ")
             + Dialect::ciLike(QStringLiteral("ysdjh"), QStringLiteral(":ysdjh")) + QLatin1Char(')');
    return w;
}

void bindFilter(Query &q, const Profile &p, const Filter &f)
{
    q.bind(QStringLiteral(":bz"), p.bz);
    q.bind(QStringLiteral(":khmc"), Dialect::likeContains(f.name));
    if (f.from.isValid())
        q.bind(QStringLiteral(":dfrom"), Dialect::dateParam(f.from));
    if (f.to.isValid())
        q.bind(QStringLiteral(":dto"), Dialect::dateParam(f.to));
    if (!f.vehicle.isEmpty()) {
        // One search text fills both placeholders, so a row matches when either column contains
        // it.
        q.bind(QStringLiteral(":cphm"), Dialect::likeContains(f.vehicle));
        q.bind(QStringLiteral(":ysdjh"), Dialect::likeContains(f.vehicle));
    }
}

bool numberTaken(const QString &number)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select count(*) as expr1000 from dd_hkb where zddh = :zddh"));
    q.bind(QStringLiteral(":zddh"), number);
    q.open();
    // count(*) returns one row even when nothing matches, so reading cell 0, 0 needs no check for
    // an empty result.
    const bool taken = q.value(0, 0).toInt() > 0;
    q.close();
    return taken;
}

void insertRow(const Row &r)
{
    Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("insert into dd_hkb (zddh, sgdh, qkdh, zy, hkje, djrq, czy, lxdh, khmc, bz, bzsm, khbh, skfs, cphm, ysdjh) "
                            "values (:zddh, :sgdh, :qkdh, :zy, :hkje, :djrq, :czy, :lxdh, :khmc, :bz, :bzsm, :khbh, :skfs, :cphm, :ysdjh)"));
    q.bind(QStringLiteral(":zddh"), FieldMapping::text(r.zddh));
    q.bind(QStringLiteral(":sgdh"), FieldMapping::text(r.sgdh));
    q.bind(QStringLiteral(":qkdh"), FieldMapping::text(r.qkdh));
    q.bind(QStringLiteral(":zy"), FieldMapping::text(r.zy));
    q.bind(QStringLiteral(":hkje"), r.hkje);
    q.bind(QStringLiteral(":djrq"), Dialect::dateParam(r.djrq));
    q.bind(QStringLiteral(":czy"), FieldMapping::text(r.czy));
    q.bind(QStringLiteral(":lxdh"), FieldMapping::text(r.lxdh));
    q.bind(QStringLiteral(":khmc"), FieldMapping::text(r.khmc));
    q.bind(QStringLiteral(":bz"), FieldMapping::text(r.bz));
    q.bind(QStringLiteral(":bzsm"), FieldMapping::text(r.bzsm));
    q.bind(QStringLiteral(":khbh"), FieldMapping::text(r.khbh));
    q.bind(QStringLiteral(":skfs"), FieldMapping::text(r.skfs));
    q.bind(QStringLiteral(":cphm"), FieldMapping::text(r.cphm));
    q.bind(QStringLiteral(":ysdjh"), FieldMapping::text(r.ysdjh));
    q.exec();
}
}

// Returns the number the row was really stored under, which can differ from the one asked for.
// Without a party the check of khbh is skipped.
QString insertNumbered(Row row, std::optional<StoredCodes::Kind> party)
{
    // A number stored by another workstation meanwhile is never written over: the row goes
    // under the next free number. The unique index settles a race between the check and the
    // insert; the save then runs again and finds the number taken.
    const QString wanted = row.zddh.trimmed();
    return RetryCollisions([&] {
        Transaction t(Tdbhouse::adoacccon);
        // Inside the transaction and the retry, so the party code is checked again on each
        // attempt.
        if (party)
            StoredCodes::require(*party, row.khbh);
        // "||" binds tighter than "?:", so an empty or taken number leads to a generated one. If
        // "5" is wanted and free, "5" is used; if it is taken, the next cash number is. `wanted`
        // stays unchanged while row.zddh is overwritten, so every attempt starts from the number
        // asked for.
        row.zddh = wanted.isEmpty() || numberTaken(wanted) ? GetNextCashNo() : wanted;
        insertRow(row);
        t.commit();
        return row.zddh;
    });
}

const Profile &receipts()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may keep the reference.
    static const Profile p{Kind::Receipt, QStringLiteral("应收款"), QStringLiteral("客户编号不能为空！")};
    return p;
}

const Profile &payments()
{
    static const Profile p{Kind::Payment, QStringLiteral("应付款"), QStringLiteral("供货商编号不能为空！")};
    return p;
}

// Blank text gives an invalid date, which where() and bindFilter() treat as an open end of the
// period.
QDate filterDate(const QString &text)
{
    return text.trimmed().isEmpty() ? QDate() : FieldMapping::parseDate(text);
}

void setListQuery(Query &q, const Profile &p, const Filter &f)
{
    q.setSql(QStringLiteral("select * from dd_hkb where ") + where(f) + QStringLiteral(" order by zddh"));
    bindFilter(q, p, f);
}

QString total(const Profile &p, const Filter &f)
{
    Query q(QStringLiteral("qsum"), Tdbhouse::adoacccon);
    // Uses the same conditions as the list but fetches single amounts, leaving the addition to
    // SumAmounts() instead of the database.
    q.setSql(QStringLiteral("select hkje from dd_hkb where ") + where(f));
    bindFilter(q, p, f);
    return SumAmounts(q);
}

// All four required fields are tested for emptiness before any is parsed: with the amount "abc"
// and no party code, the missing code is reported. The amount is parsed before the date, so it may
// be set although the date fails. Use both outputs only when no problem is returned.
Problem check(const Profile &p, const Entry &e, double *amount, QDate *date)
{
    if (e.summary.trimmed().isEmpty())
        return {QStringLiteral("摘要不能为空！"), Problem::Summary};
    if (e.dateText.trimmed().isEmpty())
        return {QStringLiteral("登记日期不能为空！"), Problem::Date};
    if (e.amountText.trimmed().isEmpty())
        return {QStringLiteral("收款金额不能为空！"), Problem::Amount};
    if (e.partyCode.trimmed().isEmpty())
        return {p.codeMissing, Problem::Code};
    if (!ReadTypedNumber(e.amountText, amount))
        return {TypedNumberProblem(QStringLiteral("收款金额"), e.amountText), Problem::Amount};
    if (!ReadTypedDate(e.dateText, date))
        return {QStringLiteral("登记日期“%1”不是有效的日期，请按2024-03-05的样式输入！").arg(e.dateText), Problem::Date};
    return {};
}

QString save(const Profile &p, const Entry &e)
{
    double amount = 0;
    QDate date;
    if (const Problem pr = check(p, e, &amount, &date))
        throw DbError(pr.message);
    // Columns of dd_hkb that the entry does not cover, such as skfs and cphm, keep the defaults of
    // Row.
    Row r;
    r.zddh = e.number;
    r.sgdh = e.manualNo;
    r.zy = e.summary;
    r.hkje = amount;
    r.djrq = date;
    r.czy = Session::CurrentOperatorName;
    r.khmc = e.partyName;
    r.bz = p.bz;
    r.khbh = e.partyCode;
    // The profile decides whether the party code is checked as a customer or as a supplier.
    return insertNumbered(r, p.kind == Kind::Receipt ? StoredCodes::Kind::Customer : StoredCodes::Kind::Supplier);
}

void remove(int iid) { MasterSave::deleteByIid(QStringLiteral("dd_hkb"), iid); }

// Stores nothing. The entry must pass the same checks as a receipt being saved, but the number is
// shown as typed; insertNumbered() may still assign another one on saving.
PrintRow previewRow(const Entry &e, const QString &settlementKind)
{
    double amount = 0;
    QDate date;
    if (const Problem pr = check(receipts(), e, &amount, &date))
        throw DbError(pr.message);
    PrintRow r;
    r.zddh = e.number;
    r.sgdh = e.manualNo;
    r.zy = e.summary;
    r.hkje = amount;
    r.djrq = date;
    r.khmc = e.partyName;
    r.skfs = settlementKind;
    // Made from the typed text, whereas reprintRow() has only the stored number and turns that
    // into text first.
    r.jedx = MoneyToChineseCapitals(e.amountText);
    return r;
}

PrintRow reprintRow(const QVariantMap &stored)
{
    // A column absent from the map yields an invalid QVariant, which becomes empty text or 0
    // rather than an error.
    auto v = [&](const char *f) { return stored.value(QString::fromLatin1(f)); };
    PrintRow r;
    r.zddh = v("zddh").toString();
    r.sgdh = v("sgdh").toString();
    r.zy = v("zy").toString();
    r.hkje = v("hkje").toDouble();
    r.djrq = Dialect::toDate(v("djrq"));
    r.khmc = v("khmc").toString();
    // insertRow() stores no amount in words, so it is worked out again from hkje.
    r.jedx = MoneyToChineseCapitals(ShortestNumberText(r.hkje));
    return r;
}

void fillPrintTable(const PrintRow &r)
{
    // Delete and insert form one transaction: after the commit the table holds just this row, and
    // if the insert fails the previous content remains.
    Transaction t(Tdbhouse::bdado);
    Query up(QStringLiteral("qupbd"), Tdbhouse::bdado);
    up.setSql(QStringLiteral("delete from dd_hkbdy"));
    up.exec();
    Query q(QStringLiteral("qinsbd"), Tdbhouse::bdado);
    q.setSql(QStringLiteral("insert into dd_hkbdy (zddh, sgdh, qkdh, zy, hkje, djrq, czy, lxdh, khmc, bz, bzsm, khbh, skfs, jedx) "
                            "values (:zddh, :sgdh, :qkdh, :zy, :hkje, :djrq, :czy, :lxdh, :khmc, :bz, :bzsm, :khbh, :skfs, :jedx)"));
    const QString empty(QLatin1String(""));
    q.bind(QStringLiteral(":zddh"), FieldMapping::text(r.zddh));
    q.bind(QStringLiteral(":sgdh"), FieldMapping::text(r.sgdh));
    q.bind(QStringLiteral(":qkdh"), empty);
    q.bind(QStringLiteral(":zy"), FieldMapping::text(r.zy));
    q.bind(QStringLiteral(":hkje"), r.hkje);
    q.bind(QStringLiteral(":djrq"), Dialect::dateParam(r.djrq));
    q.bind(QStringLiteral(":czy"), FieldMapping::text(Session::CurrentOperatorName));
    q.bind(QStringLiteral(":lxdh"), empty);
    q.bind(QStringLiteral(":khmc"), FieldMapping::text(r.khmc));
    // The print row is marked as a receipt whatever it was built from, since PrintRow is not asked
    // for a kind.
    q.bind(QStringLiteral(":bz"), receipts().bz);
    q.bind(QStringLiteral(":bzsm"), empty);
    q.bind(QStringLiteral(":khbh"), empty);
    q.bind(QStringLiteral(":skfs"), FieldMapping::text(r.skfs));
    q.bind(QStringLiteral(":jedx"), FieldMapping::text(r.jedx));
    q.exec();
    t.commit();
}

QStringList settlementKinds()
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    // The table is filtered by bz, so only the entries of this one kind are returned, sorted by
    // nr. No match gives an empty list.
    q.setSql(QStringLiteral("select nr from s_fzb where bz = :bz order by nr"));
    q.bind(QStringLiteral(":bz"), QStringLiteral("结账方式"));
    q.open();
    QStringList kinds;
    for (int r = 0; r < q.rowCount(); ++r)
        kinds.append(q.value(r, 0).toString());
    q.close();
    return kinds;
}

} // namespace MoneyJournal
