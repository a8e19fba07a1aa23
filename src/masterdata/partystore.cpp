#include "masterdata/partystore.h"
#include "data/storedcodes.h"
#include "common/numbering.h"
#include "data/collision.h"
#include "admin/session.h"
#include "data/dbhouse.h"
#include "data/dberror.h"
#include "data/dialect.h"
#include "data/rowbatches.h"
#include "data/schema.h"
#include "masterdata/pricestore.h"
#include <QLocale>
#include <algorithm>
#include <limits>

namespace PartyStore {

const QString CustomerOpeningGas = QStringLiteral("客户期初欠款");
const QString SupplierOpeningGas = QStringLiteral("供应商期初欠款");

namespace {
// The document counters of q_khmxb: moved by sales, recovery and rental return.
const QStringList &customerCounters()
{
    static const QStringList c{QStringLiteral("ljmpsl"), QStringLiteral("ljkpsl"), QStringLiteral("ljjpsl"),
                               QStringLiteral("xssl"), QStringLiteral("hssl"), QStringLiteral("hjsl"),
                               QStringLiteral("dqsl")};
    return c;
}

// "coalesce(a, 0) <> 0 or coalesce(b, 0) <> 0 ...": a row that documents have moved.
QString countersMovedCondition()
{
    QStringList parts;
    for (const QString &c : customerCounters())
        parts << QStringLiteral("coalesce(%1, 0) <> 0").arg(c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString codeEquals(const Tables &t, const QString &param) { return Dialect::ciEquals(t.code, param); }

QVariant sizeParam(Party p, const QString &model)
{
    if (p == Party::Customer)
        return cylinderSizeParam(model);
    return model;
}

// The party's row for one gas, or 0.
int owedRowFor(Party p, const QString &partyCode, const QString &gasCode, int exceptIid = 0)
{
    const Tables &t = tables(p);
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select iid from %1 where %2 and %3 and iid <> :except order by iid")
                 .arg(t.owed, codeEquals(t, QStringLiteral(":code")), Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":gas"))));
    q.bind(QStringLiteral(":code"), partyCode);
    q.bind(QStringLiteral(":gas"), gasCode);
    q.bind(QStringLiteral(":except"), exceptIid);
    q.open();
    return q.isEmpty() ? 0 : q.value(0, 0).toInt();
}

// The values an owed row is written with: party, gas and opening count.
void bindOwedValues(Query &q, Party p, const QString &partyCode, const QString &partyName, const OwedRow &r)
{
    q.bind(QStringLiteral(":code"), partyCode);
    q.bind(QStringLiteral(":name"), partyName);
    q.bind(QStringLiteral(":gas"), r.gasCode);
    q.bind(QStringLiteral(":gasname"), r.gasName);
    q.bind(QStringLiteral(":size"), sizeParam(p, r.model));
    q.bind(QStringLiteral(":unit"), r.unit);
    q.bind(QStringLiteral(":count"), r.count);
}

void insertOwedRow(Party p, const QString &partyCode, const QString &partyName, const OwedRow &r)
{
    const Tables &t = tables(p);
    Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("insert into %1 (%2, %3, spbh, spmc, xhgg, dw, qcqsl, ljmpsl, ljkpsl, ljjpsl) "
                            "values (:code, :name, :gas, :gasname, :size, :unit, :count, 0, 0, 0)")
                 .arg(t.owed, t.code, t.name));
    bindOwedValues(q, p, partyCode, partyName, r);
    q.exec();
}

// Sets the party and gas columns and the opening count of one row; counters untouched.
void setOwedRow(Party p, int iid, const QString &partyCode, const QString &partyName, const OwedRow &r)
{
    const Tables &t = tables(p);
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("update %1 set %2 = :code, %3 = :name, spbh = :gas, spmc = :gasname, xhgg = :size, "
                            "dw = :unit, qcqsl = :count where iid = :iid")
                 .arg(t.owed, t.code, t.name));
    bindOwedValues(q, p, partyCode, partyName, r);
    q.bind(QStringLiteral(":iid"), iid);
    q.exec();
}

void insertOpeningLine(Party p, const Header &h, const QDate &saveDay)
{
    const Tables &t = tables(p);
    Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
    if (p == Party::Customer) {
        q.setSql(QStringLiteral("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, dw, sl, dj, je, lx) "
                                "values ('', :drq, :code, :name, :gas, :gasname, :size, '', 1, :dj, :je, :lx)"));
        q.bind(QStringLiteral(":size"), QVariant(QMetaType(QMetaType::Double)));
        q.bind(QStringLiteral(":lx"), QStringLiteral("销售"));
    } else {
        q.setSql(QStringLiteral("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, xhgg, dw, rkmpsl, fhkpsl, "
                                "je, ljjpsl, bzsm, czy, dj) "
                                "values ('', :drq, :code, :name, :gas, :gasname, '', '', 1, 0, :je, 0, '', :czy, :dj)"));
        q.bind(QStringLiteral(":czy"), Session::CurrentOperatorName);
    }
    q.bind(QStringLiteral(":drq"), Dialect::dateParam(openingDebtDate(saveDay)));
    q.bind(QStringLiteral(":code"), h.code);
    q.bind(QStringLiteral(":name"), h.name);
    q.bind(QStringLiteral(":gas"), t.openingGas);
    q.bind(QStringLiteral(":gasname"), t.openingGas);
    q.bind(QStringLiteral(":dj"), h.openingDebt);
    q.bind(QStringLiteral(":je"), h.openingDebt);
    q.exec();
}

// Deletes the party's rows of one table (of the opening table: only its opening-debt line).
void deleteByCode(Party p, const QString &table, const QString &code)
{
    const Tables &t = tables(p);
    const bool opening = table == t.opening;
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("delete from %1 where %2%3")
                 .arg(table, codeEquals(t, QStringLiteral(":code")), opening ? QStringLiteral(" and spbh = :gas") : QString()));
    q.bind(QStringLiteral(":code"), code);
    if (opening)
        q.bind(QStringLiteral(":gas"), t.openingGas);
    q.exec();
}

// Removes the opening count of the rows the condition selects: rows documents have moved
// keep their counters with opening count 0, the others go.
void clearOpeningRows(Party p, const QString &condition, const QString &param, const QVariant &value)
{
    const Tables &t = tables(p);
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    const QString where = condition.isEmpty() ? QStringLiteral("1 = 1") : condition;
    if (p == Party::Customer) {
        q.setSql(QStringLiteral("update %1 set qcqsl = 0 where %2 and %3").arg(t.owed, where, countersMovedCondition()));
        if (!param.isEmpty())
            q.bind(param, value);
        q.exec();
        q.setSql(QStringLiteral("delete from %1 where %2 and not %3").arg(t.owed, where, countersMovedCondition()));
    } else {
        q.setSql(QStringLiteral("delete from %1 where %2").arg(t.owed, where));
    }
    if (!param.isEmpty())
        q.bind(param, value);
    q.exec();
}

void checkHeader(const Header &h)
{
    if (h.code.trimmed().isEmpty() || h.name.trimmed().isEmpty())
        throw DbError(QStringLiteral("编号和名称不能为空！"));
}

// "(:code, :name, ...)" for one header row: its placeholders, each ending in `suffix`.
QString headerValues(const QString &suffix)
{
    return QStringLiteral("(:code%1, :name%1, :contact%1, :phone%1, :addr%1, :debt%1, :remark%1)").arg(suffix);
}

// "insert into <header> (...) values " before the rows' placeholders.
QString headerInsert(const Tables &t)
{
    return QStringLiteral("insert into %1 (%2, %3, lxr, lxdh, addr, qcqkje, bzsm) values ").arg(t.header, t.code, t.name);
}

void bindHeader(Query &q, const Header &h, const QString &suffix)
{
    q.bind(QStringLiteral(":code") + suffix, h.code);
    q.bind(QStringLiteral(":name") + suffix, h.name);
    q.bind(QStringLiteral(":contact") + suffix, h.contact);
    q.bind(QStringLiteral(":phone") + suffix, h.phone);
    q.bind(QStringLiteral(":addr") + suffix, h.address);
    q.bind(QStringLiteral(":debt") + suffix, h.openingDebt);
    q.bind(QStringLiteral(":remark") + suffix, h.remark);
}

// A code's key as the code index compares it, lower(rtrim(code)), for the codes of
// ASCII letters. Where an engine folds other letters as well, two codes can differ here
// and be one party there: the unique code index then refuses the batch, and saveMany()
// writes it again one party at a time.
QString codeKey(const QString &code) { return Dialect::asciiCiKey(code); }

// What a batch replaces, read once for a whole import, so that no batch searches a table
// by a list of codes (PostgreSQL would rather scan the table for a long list).
struct Stored {
    QHash<QString, QVariant> parties;            // code key -> iid of its row
    QMultiHash<QString, QVariant> openingLines;  // code key -> iid of its opening-debt line
    bool openingRead = false;                    // read when a batch first replaces a party

    // iid and key of each row the select names as "iid" and "ckey".
    template<typename Hash>
    static void read(Hash &into, const QString &sql, const QString &gas = QString())
    {
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql(sql);
        if (!gas.isNull())
            q.bind(QStringLiteral(":gas"), gas);
        q.scan({QStringLiteral("iid"), QStringLiteral("ckey")},
               [&](const QVariantList &row) { into.insert(row.at(1).toString(), row.at(0)); });
    }
    explicit Stored(Party p)
    {
        const Tables &t = tables(p);
        read(parties, QStringLiteral("select iid, lower(rtrim(%1)) as ckey from %2").arg(t.code, t.header));
    }
    void readOpeningLines(Party p)
    {
        if (openingRead)
            return;
        const Tables &t = tables(p);
        read(openingLines, QStringLiteral("select iid, lower(rtrim(%1)) as ckey from %2 where spbh = :gas").arg(t.code, t.opening),
             t.openingGas);
        openingRead = true;
    }
};

// Replaces the parties of one batch, whose keys differ from each other, with a few statements.
void writeBatch(Party p, const QVector<Header> &rows, const QStringList &keys, Stored &stored, const QDate &saveDay)
{
    const Tables &t = tables(p);
    const int n = rows.size();
    // The stored ones lose their row and opening-debt line first, as save() does.
    QVariantList iids, lines;
    for (const QString &k : keys) {
        const auto it = stored.parties.constFind(k);
        if (it == stored.parties.constEnd())
            continue;
        iids << *it;
        stored.readOpeningLines(p);
        lines << stored.openingLines.values(k);
        stored.parties.remove(k);
        stored.openingLines.remove(k);
    }
    RowBatches::deleteByIid(t.header, iids);
    RowBatches::deleteByIid(t.opening, lines);
    // Every value has a placeholder of its own: the SQLite driver binds a repeated name in
    // time that grows with the square of the values.
    QStringList values;
    for (int i = 0; i < n; ++i)
        values << headerValues(QString::number(i));
    Query w(QStringLiteral("qins"), Tdbhouse::adoacccon);
    w.setSql(headerInsert(t) + values.join(QStringLiteral(", ")) + QStringLiteral(" returning iid, lower(rtrim(%1))").arg(t.code));
    for (int i = 0; i < n; ++i)
        bindHeader(w, rows[i], QString::number(i));
    w.open();
    iids.clear();
    for (const QVariantList &row : w.rows()) {
        iids << row.at(0);
        stored.parties.insert(row.at(1).toString(), row.at(0));
    }
    // Their opening-debt lines, as insertOpeningLine() writes one, from the rows just written:
    // the range of their iids (one run, unless another workstation wrote between) and their
    // codes as written. PostgreSQL reads a range from the index whatever its statistics say
    // of the table, but may scan the table for a long list of iids.
    qint64 lo = std::numeric_limits<qint64>::max(), hi = std::numeric_limits<qint64>::min();
    for (const QVariant &v : iids) {
        lo = std::min(lo, v.toLongLong());
        hi = std::max(hi, v.toLongLong());
    }
    QVariantList codes;
    for (const Header &h : rows)
        codes << h.code;
    const QString written = QStringLiteral("iid >= :lo and iid <= :hi and %1 in %2")
                                .arg(t.code, RowBatches::placeholders(QStringLiteral(":c"), codes.size()));
    if (p == Party::Customer) {
        w.setSql(QStringLiteral("insert into q_xszlcwb (djh, drq, khbh, khmc, spbh, spmc, xhgg, dw, sl, dj, je, lx) "
                                "select '', :drq, khbh, khmc, :gas, :gasname, null, '', 1, qcqkje, qcqkje, :lx "
                                "from q_khhzb where %1 order by iid returning iid, lower(rtrim(khbh))").arg(written));
        w.bind(QStringLiteral(":lx"), QStringLiteral("销售"));
    } else {
        w.setSql(QStringLiteral("insert into q_rkmxb (djh, drq, gysbh, gysmc, spbh, spmc, xhgg, dw, rkmpsl, fhkpsl, "
                                "je, ljjpsl, bzsm, czy, dj) "
                                "select '', :drq, gysbh, gysmc, :gas, :gasname, '', '', 1, 0, qcqkje, 0, '', :czy, qcqkje "
                                "from q_gyshzb where %1 order by iid returning iid, lower(rtrim(gysbh))").arg(written));
        w.bind(QStringLiteral(":czy"), Session::CurrentOperatorName);
    }
    w.bind(QStringLiteral(":drq"), Dialect::dateParam(openingDebtDate(saveDay)));
    w.bind(QStringLiteral(":gas"), t.openingGas);
    w.bind(QStringLiteral(":gasname"), t.openingGas);
    RowBatches::bindList(w, QStringLiteral(":c"), codes);
    w.bind(QStringLiteral(":lo"), lo);
    w.bind(QStringLiteral(":hi"), hi);
    w.open();
    if (stored.openingRead)
        for (const QVariantList &row : w.rows())
            stored.openingLines.insert(row.at(1).toString(), row.at(0));
}

int count(const QString &sql, const QString &param, const QVariant &value)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(sql);
    q.bind(param, value);
    q.open();
    return q.value(0, 0).toInt();
}
}

const Tables &tables(Party p)
{
    static const Tables customer{QStringLiteral("q_khhzb"), QStringLiteral("q_khmxb"), QStringLiteral("khbh"),
                                 QStringLiteral("khmc"), QStringLiteral("q_xszlcwb"), CustomerOpeningGas};
    static const Tables supplier{QStringLiteral("q_gyshzb"), QStringLiteral("q_gysmxb"), QStringLiteral("gysbh"),
                                 QStringLiteral("gysmc"), QStringLiteral("q_rkmxb"), SupplierOpeningGas};
    return p == Party::Customer ? customer : supplier;
}

QDate openingDebtDate(const QDate &saveDay) { return saveDay.addDays(-365); }

QVariant cylinderSizeParam(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !qIsFinite(v))
        return QVariant(QMetaType(QMetaType::Double));
    return v;
}

QString storedName(Party p, const QString &code)
{
    const Tables &t = tables(p);
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select %1 from %2 where %3 order by iid").arg(t.name, t.header, codeEquals(t, QStringLiteral(":code"))));
    q.bind(QStringLiteral(":code"), code);
    q.open();
    if (q.isEmpty())
        return QString();
    const QString name = q.value(0, 0).toString();
    return name.isNull() ? QStringLiteral("") : name;
}

bool exists(Party p, const QString &code) { return !storedName(p, code).isNull(); }

Saved save(Party p, const Header &h, const OwedRow *owed, const QDate &saveDay, const QString &proposed)
{
    checkHeader(h);
    if (owed && owed->gasCode.trimmed().isEmpty())
        throw DbError(QStringLiteral("商品编号不能为空！"));
    const Tables &t = tables(p);
    const StoredCodes::Kind kind = p == Party::Customer ? StoredCodes::Kind::Customer : StoredCodes::Kind::Supplier;
    const bool handedOut = Numbering::isHandedOut(h.code, proposed);
    return RetryCollisions([&] {
        Transaction tr(Tdbhouse::adoacccon);
        // A code the dialog handed out: the saves writing the table take turns with this one
        // (PostgreSQL; an SQLite transaction holds its whole file), so the next free code it
        // looks for is never one that another new party is being stored under at that moment.
        // Many new parties at once would otherwise find their code taken run after run.
        if (handedOut)
            tr.lockTable(t.header);
        Header stored = h;
        stored.code = Numbering::freeMasterCode(p == Party::Customer ? Numbering::Master::Customer : Numbering::Master::Supplier,
                                                h.code, proposed);
        // The stored party first, then the gas the owed row names.
        StoredCodes::lockForDelete(kind, stored.code);
        if (owed)
            StoredCodes::require(StoredCodes::Kind::Gas, owed->gasCode);
        Saved saved{exists(p, stored.code), stored.code};
        // The code handed out for a new party, stored by another workstation since it was
        // looked at: run again, and the next free code is taken.
        if (saved.existed && handedOut)
            throw DbError(QStringLiteral("编号%1已被其他工作站使用").arg(stored.code), DbError::Kind::Duplicate);
        if (saved.existed) {
            deleteByCode(p, t.header, stored.code);
            deleteByCode(p, t.opening, stored.code);
        }
        Query q(QStringLiteral("qins"), Tdbhouse::adoacccon);
        q.setSql(headerInsert(t) + headerValues(QString()));
        bindHeader(q, stored, QString());
        q.exec();
        insertOpeningLine(p, stored, saveDay);
        if (owed) {
            const int iid = owedRowFor(p, stored.code, owed->gasCode);
            if (iid)
                setOwedRow(p, iid, stored.code, stored.name, *owed);
            else
                insertOwedRow(p, stored.code, stored.name, *owed);
        }
        tr.commit();
        return saved;
    });
}

void saveMany(Party p, const QVector<Header> &rows, const QDate &saveDay, int *failedRow,
              const std::function<void(int)> &progress)
{
    for (int i = 0; i < rows.size(); ++i) {
        try {
            checkHeader(rows[i]);
        } catch (const DbError &) {
            if (failedRow)
                *failedRow = i;
            throw;
        }
    }
    Transaction tr(Tdbhouse::adoacccon);
    QStringList keys;
    for (const Header &h : rows)
        keys << codeKey(h.code);
    Stored stored(p);
    RowBatches::Writer w;
    w.batch = [&](int from, int n) { writeBatch(p, rows.mid(from, n), keys.mid(from, n), stored, saveDay); };
    w.one = [&](int i) { save(p, rows[i], nullptr, saveDay); };
    w.reread = [&] { stored = Stored(p); };
    RowBatches::write(keys, w, failedRow, progress);
    tr.commit();
}

QString updateOwedRow(Party p, int iid, const QString &partyCode, const QString &partyName, const OwedRow &row)
{
    if (row.gasCode.trimmed().isEmpty())
        return QStringLiteral("商品编号不能为空！");
    const Tables &t = tables(p);
    Transaction tr(Tdbhouse::adoacccon);
    StoredCodes::require(p == Party::Customer ? StoredCodes::Kind::Customer : StoredCodes::Kind::Supplier, partyCode);
    StoredCodes::require(StoredCodes::Kind::Gas, row.gasCode);
    // A refusal writes nothing; its transaction ends as done, so an enclosing one goes on.
    if (owedRowFor(p, partyCode, row.gasCode, iid)) {
        tr.commit();
        return p == Party::Customer ? QStringLiteral("该客户已有这种气体的欠瓶记录，请修改那一行！")
                                    : QStringLiteral("该供应商已有这种商品的欠瓶记录，请修改那一行！");
    }
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select spbh, %1 as moved from %2 where iid = :iid")
                 .arg(p == Party::Customer ? QStringLiteral("case when %1 then 1 else 0 end").arg(countersMovedCondition())
                                           : QStringLiteral("0"),
                      t.owed));
    q.bind(QStringLiteral(":iid"), iid);
    q.open();
    if (q.isEmpty()) {
        tr.commit();
        return QStringLiteral("这条记录已经不存在了！");
    }
    const QString oldGas = q.str(QStringLiteral("spbh"));
    const bool moved = q.value(QStringLiteral("moved")).toInt() != 0;
    const bool sameGas = oldGas.trimmed().compare(row.gasCode.trimmed(), Qt::CaseInsensitive) == 0;
    if (moved && !sameGas) {
        Query u(QStringLiteral("qup"), Tdbhouse::adoacccon);
        u.setSql(QStringLiteral("update %1 set qcqsl = 0 where iid = :iid").arg(t.owed));
        u.bind(QStringLiteral(":iid"), iid);
        u.exec();
        insertOwedRow(p, partyCode, partyName, row);
    } else {
        setOwedRow(p, iid, partyCode, partyName, row);
    }
    tr.commit();
    return QString();
}

void deleteOwedRow(Party p, int iid)
{
    Transaction tr(Tdbhouse::adoacccon);
    clearOpeningRows(p, QStringLiteral("iid = :iid"), QStringLiteral(":iid"), iid);
    tr.commit();
}

void deleteAllOwedRows(Party p)
{
    Transaction tr(Tdbhouse::adoacccon);
    clearOpeningRows(p, QString(), QString(), QVariant());
    tr.commit();
}

QStringList customerReferences(const QString &code)
{
    struct Ref {
        const char *table;
        const char *what;
        const char *extra;        // further condition, on the column named in `needs`
        const char *needs;
    };
    static const Ref refs[] = {
        {"q_xshzb", "销售单", nullptr, nullptr},
        {"q_xsmxb", "销售单", nullptr, nullptr},
        {"q_xszlcwb", "销售单", "spbh <> :gas", "spbh"},
        {"q_zlhzb", "回收单", nullptr, nullptr},
        {"q_zlmxb", "回收单", nullptr, nullptr},
        {"q_ghhzb", "归还单", nullptr, nullptr},
        {"q_ghmxb", "归还单", nullptr, nullptr},
        {"dd_hkb", "收款记录", "bz = :bz", "bz"},
    };
    // Tables are looked up first, so a table that does not (yet) name customers is skipped.
    const QMap<QString, QStringList> columns = Schema::describe(Tdbhouse::adoacccon, dbhouse->businessEngine());
    QStringList found;
    for (const Ref &r : refs) {
        const QString table = QString::fromLatin1(r.table);
        const QStringList cols = columns.value(table);
        if (!cols.contains(QStringLiteral("khbh")))
            continue;
        QString sql = QStringLiteral("select count(*) from %1 where %2").arg(table, Dialect::ciEquals(QStringLiteral("khbh"), QStringLiteral(":code")));
        const bool extra = r.extra && cols.contains(QString::fromLatin1(r.needs));
        if (extra)
            sql += QStringLiteral(" and ") + QString::fromLatin1(r.extra);
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql(sql);
        q.bind(QStringLiteral(":code"), code);
        if (extra) {
            q.bind(QStringLiteral(":gas"), CustomerOpeningGas);
            q.bind(QStringLiteral(":bz"), QStringLiteral("应收款"));
        }
        q.open();
        const QString what = QString::fromUtf8(r.what);
        if (q.value(0, 0).toInt() > 0 && !found.contains(what))
            found << what;
    }
    return found;
}

QString deleteParty(Party p, const QString &code)
{
    const Tables &t = tables(p);
    Transaction tr(Tdbhouse::adoacccon);
    // A save naming the party waits for the delete, or the delete for the save and then
    // sees what it stored.
    StoredCodes::lockForDelete(p == Party::Customer ? StoredCodes::Kind::Customer : StoredCodes::Kind::Supplier, code);
    if (p == Party::Customer) {
        const QStringList refs = customerReferences(code);
        if (!refs.isEmpty()) {
            tr.commit();
            return QStringLiteral("该客户已有%1，不能删除！").arg(refs.join(QStringLiteral("、")));
        }
    }
    deleteByCode(p, t.opening, code);
    deleteByCode(p, t.owed, code);
    // Its prices go with it: a later party given the same code must not sell at them.
    Query q(QStringLiteral("qup"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("delete from q_khspjgb where %1 and bz = :kind")
                 .arg(Dialect::ciEquals(QStringLiteral("khbh"), QStringLiteral(":code"))));
    q.bind(QStringLiteral(":code"), code);
    q.bind(QStringLiteral(":kind"), p == Party::Customer ? PriceStore::Customer : PriceStore::Supplier);
    q.exec();
    deleteByCode(p, t.header, code);
    tr.commit();
    return QString();
}

void openList(Query &q, Party p, const QString &nameText, const QString &phoneText)
{
    const Tables &t = tables(p);
    QString sql = QStringLiteral("select * from %1 where %2").arg(t.header, Dialect::ciLike(t.name, QStringLiteral(":name")));
    if (!phoneText.isEmpty())
        sql += QStringLiteral(" and ") + Dialect::ciLike(QStringLiteral("lxdh"), QStringLiteral(":phone"));
    sql += QStringLiteral(" order by %1, %2").arg(t.code, t.name);
    q.setSql(sql);
    q.bind(QStringLiteral(":name"), Dialect::likeContains(nameText));
    if (!phoneText.isEmpty())
        q.bind(QStringLiteral(":phone"), Dialect::likeContains(phoneText));
    q.open();
}

void openOwedRows(Query &q, Party p, const QString &code, bool openingOnly)
{
    const Tables &t = tables(p);
    q.setSql(QStringLiteral("select * from %1 where %2%3 order by iid")
                 .arg(t.owed, codeEquals(t, QStringLiteral(":code")),
                      openingOnly ? QStringLiteral(" and qcqsl <> 0") : QString()));
    q.bind(QStringLiteral(":code"), code);
    q.open();
}

void openGasPick(Query &q, const QString &text)
{
    q.setSql(QStringLiteral("select * from s_spmcb where %1 or %2 order by spbh, spmc")
                 .arg(Dialect::ciLike(QStringLiteral("spmc"), QStringLiteral(":name")),
                      Dialect::ciLike(QStringLiteral("xhgg"), QStringLiteral(":model"))));
    q.bind(QStringLiteral(":name"), Dialect::likeContains(text));
    q.bind(QStringLiteral(":model"), Dialect::likeContains(text));
    q.open();
}
}
