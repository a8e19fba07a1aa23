/*
 * Checks, stores and removes filling records (q_czb) and keeps two stock counters in step with
 * them. Typed texts go through validate and read to become a Record, which save writes. Saving and
 * removing each lock the stored row first, then change the record and the counters in one
 * transaction on the business connection, and are run through RetryCollisions. The counters see a
 * record as a single line built by moveRow, whether it comes from the form or the table. Printing
 * is separate: stagePrint fills two tables on another connection.
 */
#include "documents/filling.h"
#include "documents/documentlist.h"
#include "data/preparedstatements.h"
#include "documents/stockcounters.h"
#include "common/numbering.h"
#include "common/typedvalues.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "data/storedcodes.h"
#include <algorithm>

namespace Filling {
namespace {
using T = FieldMap::Type;

// q_qtkcb.czsl by gas: never created here.
CounterEffect bulkTons()
{
    CounterEffect e;
    e.table = QStringLiteral("q_qtkcb");
    e.column = QStringLiteral("czsl");
    e.keys = {{QStringLiteral("spbh"), QStringLiteral("spbh"), true}};
    e.quantity = QStringLiteral("czqsl");
    return e;
}

// q_qtpkcb.czpsl by gas and size: the row is created with every counter 0 when missing.
CounterEffect fullCylinders()
{
    CounterEffect e;
    e.table = QStringLiteral("q_qtpkcb");
    e.column = QStringLiteral("czpsl");
    e.keys = {{QStringLiteral("spbh"), QStringLiteral("spbh"), true}, {QStringLiteral("xhgg"), QStringLiteral("xhgg"), false}};
    e.quantity = QStringLiteral("czpsl");
    e.createMissing = true;
    // Sources starting with "r." read the moved line; those without a source are constants. czpsl
    // starts at 0 because the move itself puts the quantity on, so a starting value here would be
    // counted twice.
    e.createColumns = {{QStringLiteral("spbh"), QStringLiteral("r.spbh"), T::Text},
                       {QStringLiteral("spmc"), QStringLiteral("r.spmc"), T::Text},
                       {QStringLiteral("xhgg"), QStringLiteral("r.xhgg"), T::Number},
                       {QStringLiteral("czpsl"), QString(), T::Number, 0.0},
                       {QStringLiteral("xspsl"), QString(), T::Number, 0.0},
                       {QStringLiteral("kcpsl"), QString(), T::Number, 0.0},
                       {QStringLiteral("ssgs"), QString(), T::Text, QString()}};
    return e;
}

// The counter moves of a filling record: both counters, taken off for the stored record and
// put on for the new one.
const QVector<CounterEffect> &effects()
{
    static const QVector<CounterEffect> e{bulkTons(), fullCylinders()};
    return e;
}

// The gas, size and quantities of a record as the counters read them: a line of its own.
QVariantList moveRow(const QVariant &code, const QVariant &name, const QVariant &size, const QVariant &tons, const QVariant &count)
{
    // The order must match the column names in moveLines. Converting here gives stored and typed
    // records the same types, so both sides of a move look alike.
    return {code.toString(), name.toString(), size.toDouble(), tons.toDouble(), count.toDouble()};
}

QVariantList storedRow(const QVariantMap &stored)
{
    // Uses the tons and count as stored, not worked out again, so that undoing takes off the
    // recorded amounts.
    return moveRow(stored.value("spbh"), stored.value("spmc"), stored.value("xhgg"), stored.value("czqsl"), stored.value("czpsl"));
}

// The record's line, or none.
ServerLines moveLines(const QVector<QVariantList> &rows = {})
{
    return {{QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("czqsl"), QStringLiteral("czpsl")},
            rows};
}

// Locks the stored record and returns it; empty when not stored.
QVariantMap lockStored(PreparedStatements &st, const QString &number)
{
    const auto rows = st.lock(QStringLiteral("q_czb"), QStringLiteral("djh = :djh"), {{"djh", number}});
    return rows.first().toMap();
}
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not
// 0.30000000000000004.
QString numberText(double v) { return QString::number(v, 'g', 15); }

// Size 40 and count 25 give 40 * 25 / 1000, so "1". When either box is blank, "0" or unreadable,
// the tons already shown are kept.
QString tonsText(const QString &sizeText, const QString &countText, const QString &current)
{
    const QString s = sizeText.trimmed(), c = countText.trimmed();
    if (s.isEmpty() || c.isEmpty() || s == QLatin1String("0") || c == QLatin1String("0"))
        return current;
    double size = 0, count = 0;
    if (!ReadTypedNumber(s, &size) || !ReadTypedNumber(c, &count))
        return current;
    return numberText(size * count / 1000.0);
}

// Returns the first problem found, or an empty Check. A count or tons text that is no number
// passes here: read reports the count and does not look at the tons text at all.
Check validate(Texts &t)
{
    if (t.date.trimmed().isEmpty())
        return {QStringLiteral("日期不能为空！")};
    if (t.gasCode.trimmed().isEmpty())
        return {QStringLiteral("气体编号不能为空！")};
    if (t.gasName.trimmed().isEmpty())
        return {QStringLiteral("气体名称不能为空！")};
    double count = 0;
    if (t.count.trimmed().isEmpty() || (ReadTypedNumber(t.count, &count) && count == 0))
        return {QStringLiteral("充装数量不能为空！"), true};
    // Changes the caller's text too, so a blank box becomes "0" and is then refused by the next
    // test.
    if (t.tons.trimmed().isEmpty())
        t.tons = QStringLiteral("0");
    double tons = 0;
    if (ReadTypedNumber(t.tons, &tons) && tons == 0)
        return {QStringLiteral("充装吨数不能为0")};
    return {};
}

// Works on a local record and copies it out at the end, so a failure leaves *r as it was and sets
// *error. The copy replaces the whole record, and operatorName is not among the fields filled, so
// the caller must set it afterwards.
bool read(const Texts &t, Record *r, QString *error)
{
    Record x;
    x.number = t.number.trimmed();
    x.gasCode = t.gasCode;
    x.gasName = t.gasName;
    x.remark = t.remark;
    if (!ReadTypedDate(t.date.trimmed(), &x.date)) {
        *error = QStringLiteral("日期“%1”不是有效的日期，请按2024-03-05的样式输入！").arg(t.date);
        return false;
    }
    if (t.size.trimmed().isEmpty() || !ReadTypedNumber(t.size, &x.size)) {
        *error = TypedNumberProblem(QStringLiteral("规格"), t.size);
        return false;
    }
    if (!ReadTypedNumber(t.count, &x.count)) {
        *error = TypedNumberProblem(QStringLiteral("充装数量"), t.count);
        return false;
    }
    // The tons stored are those of the size and count stored, whatever the box still shows.
    x.tons = x.size * x.count / 1000.0;
    // This also catches a size of 0, which validate does not test: size 0 with count 10 gives 0
    // tons.
    if (x.tons == 0) {
        *error = QStringLiteral("充装吨数不能为0");
        return false;
    }
    if (!NumberInBounds(x.tons)) {
        *error = NumberBoundProblem(QStringLiteral("充装吨数"), x.tons);
        return false;
    }
    *r = x;
    return true;
}

// One attempt at a save. The record is taken by value, so a new number chosen in a failed attempt
// does not carry over into the next one.
static SaveResult saveOnce(Record r, const QString &loadedNumber)
{
    SaveResult res;
    Transaction t(Tdbhouse::adoacccon);
    PreparedStatements st(Tdbhouse::adoacccon);
    // Locked before deciding anything, so the row cannot change between this look and the delete
    // or the counter move.
    const QVariantMap stored = lockStored(st, r.number);
    StoredCodes::require(StoredCodes::Kind::Gas, r.gasCode);
    QVector<QVariantList> taken;
    // A stored row is replaced only if the form was opened on that number. With "A1" stored,
    // loadedNumber "A1" means a change, while an empty one means the number was taken and another
    // is needed. If nothing is stored under the number, neither branch runs and the record is
    // simply inserted.
    if (!stored.isEmpty() && r.number == loadedNumber.trimmed()) {
        res.mode = Mode::Change;
        taken << storedRow(stored);
        st.exec(QStringLiteral("delete from q_czb where djh = :djh"), {{"djh", r.number}});
    } else if (!stored.isEmpty()) {
        // Another dialog stored a record under this number meanwhile: never touch it.
        const QString next = GetNextFillingNo();
        if (next.isEmpty())
            throw DbError(QStringLiteral("充装单号%1已经存在！").arg(r.number));
        // Unlike the error above, this one is marked Duplicate: the number was lost in a race,
        // which another run with a fresh number can settle.
        if (!lockStored(st, next).isEmpty())   // stored right after the generator looked
            throw DbError(QStringLiteral("充装单号%1已经存在！").arg(next), DbError::Kind::Duplicate);
        r.number = next;
        res.renumbered = true;
    }
    res.number = r.number;

    // For a change the old row has already been deleted, so the same number can be inserted again.
    st.exec(QStringLiteral("insert into q_czb (djh, drq, spbh, spmc, xhgg, czpsl, czqsl, bzsm, czy) "
                           "values (:djh, :drq, :spbh, :spmc, :xhgg, :czpsl, :czqsl, :bzsm, :czy)"),
            {{"djh", r.number}, {"drq", Dialect::dateParam(r.date)}, {"spbh", r.gasCode}, {"spmc", r.gasName},
             {"xhgg", r.size}, {"czpsl", r.count}, {"czqsl", r.tons}, {"bzsm", r.remark}, {"czy", r.operatorName}});
    // Old and new amounts go in one call: changing 10 cylinders to 12 of the same gas and size
    // leaves czpsl 2 higher. For a new record the first list is empty.
    StockCounters::move(st, effects(), moveLines(taken), moveLines({moveRow(r.gasCode, r.gasName, r.size, r.tons, r.count)}));
    t.commit();
    return res;
}

SaveResult save(Record r, const QString &loadedNumber)
{
    // Trimmed before the lock so that the lookup, the comparison with the loaded number and the
    // stored value all use the same text.
    r.number = r.number.trimmed();
    if (r.number.isEmpty())
        throw DbError(QStringLiteral("充装单号不能为空！"));
    // A number another workstation's save took meanwhile: run again, it then takes the next.
    return RetryCollisions([&] { return saveOnce(r, loadedNumber); });
}

static bool removeOnce(const QString &number)
{
    Transaction t(Tdbhouse::adoacccon);
    PreparedStatements st(Tdbhouse::adoacccon);
    const QVariantMap stored = lockStored(st, number);
    if (stored.isEmpty())
        return false;
    // With the stored record as the old side and no new side, its amounts are only taken off. They
    // come from the locked row, not from the form, so unsaved edits have no effect.
    StockCounters::move(st, effects(), moveLines({storedRow(stored)}), moveLines());
    st.exec(QStringLiteral("delete from q_czb where djh = :djh"), {{"djh", number}});
    t.commit();
    return true;
}

bool remove(const QString &number)
{
    return RetryCollisions([&] { return removeOnce(number); });
}

void setListQuery(Query &q, const QString &name, const QDate &from, const QDate &to)
{
    DocumentList::setTableQuery(q, QStringLiteral("q_czb"), QStringLiteral("spmc"), {name, from, to}, QStringLiteral("djh, spmc"));
}

// Clears both print tables and writes one row to each, so they hold a single record at a time. The
// columns are reused for filling data: the record number goes into khmc as well as ddbh, the tons
// into dj, and in tb_khb the gas name into lxr. Whatever reads these tables depends on that
// layout.
void stagePrint(const Texts &t, const QDate &date, const QString &operatorName, const QString &companyName,
                const QString &companyPhone, const QString &companyAddress)
{
    Transaction tr(Tdbhouse::bdado);
    PreparedStatements st(Tdbhouse::bdado);
    st.exec(QStringLiteral("delete from tb_khb"));
    st.exec(QStringLiteral("delete from tb_mxb"));
    double tons = 0;
    // Only the tons are converted to a number; size and count are bound as the text typed.
    ReadTypedNumber(t.tons, &tons);
    st.exec(QStringLiteral("insert into tb_mxb (ddbh, khbh, khmc, khdz, khpyzjh, lxr, lxdh, ywy, spbh, spmc, xhgg, sppyzjh, dw, "
                           "ddsl, dj, ddje, czy, drq, bzsm, yjsl, wjsl, ddzt, jhdj, zdjh, ixh, scrq, qx, qxdw, yxrq, ph, pzwh, "
                           "ljjpsl, fhkpsl) values (:ddbh, '', :khmc, '', '', '', '', '', :spbh, :spmc, :xhgg, '', '', :ddsl, "
                           ":dj, 0, :czy, :drq, :bzsm, 0, 0, '', 0, '1', 0, :scrq, '0', '', :yxrq, '', '', 0, 0)"),
            {{"ddbh", t.number}, {"khmc", t.number}, {"spbh", t.gasCode}, {"spmc", t.gasName}, {"xhgg", t.size},
             {"ddsl", t.count}, {"dj", tons}, {"czy", operatorName}, {"drq", Dialect::dateParam(date)}, {"bzsm", t.remark},
             {"scrq", Dialect::dateParam(QDate())}, {"yxrq", Dialect::dateParam(QDate())}});
    st.exec(QStringLiteral("insert into tb_khb (ddbh, khbh, khmc, khdz, pyzjh, lxr, lxdh, ywy, ddsl, ddje, drq, czy, bzsm, htbh, "
                           "ddzt, zdjh, jedx, gsmc, gsdh, gsdz, yfkje, qkje) values (:ddbh, '', :khmc, '', '', :lxr, '', '', "
                           ":ddsl, 0, :drq, :czy, :bzsm, '', '', '1', '', :gsmc, :gsdh, :gsdz, 0, 0)"),
            {{"ddbh", t.number}, {"khmc", t.number}, {"lxr", t.gasName}, {"ddsl", t.count}, {"drq", Dialect::dateParam(date)},
             {"czy", operatorName}, {"bzsm", t.remark}, {"gsmc", companyName}, {"gsdh", companyPhone}, {"gsdz", companyAddress}});
    // The deletes and both inserts take effect together, so the previous contents are not lost if
    // an insert fails.
    tr.commit();
}
}
