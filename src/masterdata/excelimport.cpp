#include "masterdata/excelimport.h"
#include "admin/session.h"
#include "common/helpers.h"
#include "common/typedvalues.h"
#include "data/columnlimits.h"
#include "data/dbhouse.h"
#include "masterdata/employeestore.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include "data/rowbatches.h"
#include "data/storedcodes.h"
#include "masterdata/partystore.h"
#include "masterdata/pricestore.h"
#include "platform/workbook.h"
#include <cmath>

namespace ExcelImport {

const QString SampleFolder = QStringLiteral("导入模板");

const QVector<Member> &members()
{
    static const QVector<Member> m = {
        {Kind::Gas, "TFormdrcpxx", "导入气体信息", "导入气体记录", "气体记录导入格式", "气体记录.xls",
         {"气体编号", "气体名称", "所属公司", "备注说明"}, {0}, "qspxxcx",
         "s_spmcb", {"spbh", "spmc", "ssgs", "bzsm"}},
        {Kind::Supplier, "TFormdrgysxx", "导入供货商记录", "导入供货商记录", "供货商记录导入格式", "供货商记录.xls",
         {"供货商编号", "供货商名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"}, {0}, "qkhzlcx",
         "q_gyshzb", {"gysbh", "gysmc", "lxr", "lxdh", "addr", "qcqkje", "bzsm"}},
        {Kind::SupplierOwed, "TFormdrgysxx", "导入供货商记录", "导入欠瓶记录", "供货商记录导入格式", "供货商欠瓶记录.xls",
         {"供货商编号", "供货商名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"}, {0, 2}, "qsty",
         "q_gysmxb", {"gysbh", "gysmc", "spbh", "spmc", "xhgg", "dw", "qcqsl"}},
        {Kind::Employee, "TFormdrygxx", "员工信息导入", "导入员工记录", "员工记录导入格式", "员工记录.xls",
         {"员工编号", "员工姓名", "联系电话", "职务", "基本工资", "入职日期", "备注说明"}, {0}, "qygcx",
         "jf_ygb", {"ygbh", "ygxm", "lxdh", "zw", "jbgz", "rzdrq", "bzsm"}},
        {Kind::Price, "TFormdrjg", "导入价格记录", "导入价格记录", "价格记录导入格式", "价格记录.xls",
         {"客户编号", "客户名称", "客户还是供货商", "气体编号", "气体名称", "单位", "单价", "备注"}, {0, 3, 2}, "qsty",
         "q_khspjgb", {"khbh", "khmc", "bz", "spbh", "spmc", "dw", "dj", "bzsm"}},
        {Kind::Customer, "TFormdrkhxx", "导入客户记录", "导入客户列表", "客户记录导入格式", "客户记录.xls",
         {"客户编号", "客户名称", "联系人", "联系电话", "地址", "期初欠款金额", "备注说明"}, {0}, "qkhzlcx",
         "q_khhzb", {"khbh", "khmc", "lxr", "lxdh", "addr", "qcqkje", "bzsm"}},
        {Kind::CustomerOwed, "TFormdrkhxx", "导入客户记录", "导入客户欠瓶记录", "客户记录导入格式", "客户欠瓶记录.xls",
         {"客户编号", "客户名称", "气体编号", "气体名称", "型号规格", "单位", "期初欠瓶数量"}, {0, 2}, "qsty",
         "q_khmxb", {"khbh", "khmc", "spbh", "spmc", "xhgg", "dw", "qcqsl"}},
    };
    return m;
}

const Member &member(Kind kind)
{
    for (const Member &m : members())
        if (m.kind == kind)
            return m;
    return members().first();
}

double number(const QString &text)
{
    double v = 0;
    return ReadTypedNumber(text, &v) ? v : 0.0;
}

QDate date(const QString &text, const QDate &today)
{
    QDate d;
    return ReadTypedDate(text, &d) ? d : today;
}

QString successMessage(const Result &r)
{
    QString text = QStringLiteral("导入成功！共导入 %1 条记录，跳过 %2 条（关键列或名称为空）").arg(r.imported).arg(r.skipped);
    if (!r.skippedRows.isEmpty()) {
        QStringList rows;
        for (int i = 0; i < r.skippedRows.size() && i < 10; ++i)
            rows << QString::number(r.skippedRows[i]);
        text += QStringLiteral("：第%1行%2").arg(rows.join(QStringLiteral("、")),
                                               r.skippedRows.size() > 10 ? QStringLiteral("等") : QString());
    }
    return text + QStringLiteral("。");
}

namespace {
// The codes of the stored records of one table by the key the code lookups compare
// (Dialect::ciKey), read once for an import: a workbook code names the record whose key
// it shares and is written as that record's code; a new code is kept as the workbook
// has it, and later rows of the same record follow its first spelling.
class StoredCodes {
public:
    StoredCodes(const QString &table, const QString &column)
    {
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("select %1 as code, %2 as ckey from %3 order by iid")
                     .arg(column, Dialect::ciKey(column), table));
        q.scan({QStringLiteral("code"), QStringLiteral("ckey")}, [&](const QVariantList &row) {
            const QString key = row.at(1).toString();
            if (!m_codes.contains(key))
                m_codes.insert(key, row.at(0).toString());
        });
    }
    // `key`: the code's key (::StoredCodes::keys).
    QString resolve(const QString &code, const QString &key)
    {
        const auto it = m_codes.constFind(key);
        if (it != m_codes.constEnd())
            return *it;
        m_codes.insert(key, code);
        return code;
    }

private:
    QHash<QString, QString> m_codes;
};

void writeGas(const QStringList &c)
{
    Query up(QStringLiteral("qup"), Tdbhouse::adoacccon);
    up.setSql(QStringLiteral("delete from s_spmcb where ") + Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":spbh")));
    up.bind(QStringLiteral(":spbh"), c[0]);
    up.exec();
    Query ins(QStringLiteral("qins"), Tdbhouse::adoacccon);
    ins.setSql(QStringLiteral("insert into s_spmcb (spbh, spmc, bzsm, ssgs, dw) values (:spbh, :spmc, :bzsm, :ssgs, :dw)"));
    ins.bind(QStringLiteral(":spbh"), c[0]);
    ins.bind(QStringLiteral(":spmc"), c[1]);
    ins.bind(QStringLiteral(":bzsm"), c[3]);
    ins.bind(QStringLiteral(":ssgs"), c[2]);
    ins.bind(QStringLiteral(":dw"), QStringLiteral("吨"));
    ins.exec();
}

PartyStore::Header partyHeader(const QStringList &c)
{
    PartyStore::Header h;
    h.code = c[0];
    h.name = c[1];
    h.contact = c[2];
    h.phone = c[3];
    h.address = c[4];
    h.openingDebt = number(c[5]);
    h.remark = c[6];
    return h;
}

// The party's row of that gas gets the new opening count (its document counters stay);
// without one, a row is inserted.
void writeOwed(PartyStore::Party p, const QStringList &c)
{
    const PartyStore::Tables &t = PartyStore::tables(p);
    const QVariant size = p == PartyStore::Party::Customer ? PartyStore::cylinderSizeParam(c[4]) : QVariant(c[4]);
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    const QString pair = Dialect::ciEquals(t.code, QStringLiteral(":code")) + QStringLiteral(" and ")
        + Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":spbh"));
    q.setSql(QStringLiteral("select count(*) as n from %1 where %2").arg(t.owed, pair));
    q.bind(QStringLiteral(":code"), c[0]);
    q.bind(QStringLiteral(":spbh"), c[2]);
    q.open();
    const bool exists = q.value(QStringLiteral("n")).toInt() > 0;
    q.close();
    Query w(exists ? QStringLiteral("qup") : QStringLiteral("qins"), Tdbhouse::adoacccon);
    w.setSql(exists ? QStringLiteral("update %1 set spmc = :spmc, xhgg = :xhgg, dw = :dw, qcqsl = :qcqsl, %2 = :name "
                                     "where %3").arg(t.owed, t.name, pair)
                    : QStringLiteral("insert into %1 (%3, spbh, spmc, xhgg, dw, qcqsl, %2) "
                                     "values (:code, :spbh, :spmc, :xhgg, :dw, :qcqsl, :name)").arg(t.owed, t.name, t.code));
    w.bind(QStringLiteral(":code"), c[0]);
    w.bind(QStringLiteral(":name"), c[1]);
    w.bind(QStringLiteral(":spbh"), c[2]);
    w.bind(QStringLiteral(":spmc"), c[3]);
    w.bind(QStringLiteral(":xhgg"), size);
    w.bind(QStringLiteral(":dw"), c[5]);
    w.bind(QStringLiteral(":qcqsl"), number(c[6]));
    w.exec();
}

// `today`: the date of joining when the sheet has none that reads as a date.
Employee employee(const QStringList &c, const QDate &today = QDate::currentDate())
{
    Employee e;
    e.ygbh = c[0];
    e.ygxm = c[1];
    e.pyzjh = GetPinyinInitials(c[1]);
    e.lxdh = c[2];
    e.zw = c[3];
    e.jbgz = number(c[4]);
    e.rzdrq = date(c[5], today);
    e.bzsm = c[6];
    return e;
}

Price price(const QStringList &c)
{
    Price p;
    p.khbh = c[0];
    p.khmc = c[1];
    p.bz = c[2];
    p.spbh = c[3];
    p.spmc = c[4];
    p.xhgg = QString();
    p.dw = c[5];
    p.dj = number(c[6]);
    p.bzsm = c[7];
    return p;
}

// What the schema declares of each column of the member's layout, A first.
const QVector<ColumnLimits::Column> &columnLimits(const Member &m)
{
    static QHash<int, QVector<ColumnLimits::Column>> byKind;
    auto it = byKind.find(int(m.kind));
    if (it == byKind.end()) {
        QVector<ColumnLimits::Column> limits;
        for (const QString &field : m.fields)
            limits << ColumnLimits::column(Schema::Kind::Business, m.table, field);
        it = byKind.insert(int(m.kind), limits);
    }
    return *it;
}

// The refusal of one cell: its sheet row, column and title, then what is wrong with it.
DbError cellError(const Member &m, int sheetRow, int col, const QString &problem)
{
    return DbError(QStringLiteral("第%1行%2列（%3）：%4本次导入没有保存任何数据。")
                       .arg(sheetRow).arg(QChar(QLatin1Char('A' + col))).arg(m.columns[col], problem));
}

// Every cell of a row fits its column: a text no longer than the column's declared length,
// a number below the bound of stored amounts.
void checkCells(const Member &m, const QStringList &cells, int sheetRow)
{
    const QVector<ColumnLimits::Column> &limits = columnLimits(m);
    for (int col = 0; col < cells.size() && col < limits.size(); ++col) {
        const ColumnLimits::Column &c = limits[col];
        QString problem;
        double read = 0;
        if (c.number && !ReadTypedNumber(cells[col], &read) && TypedNumberOutOfBounds(cells[col]))
            problem = TypedNumberProblem(m.columns[col], cells[col]);
        else if (c.length > 0 && cells[col].size() > c.length && ColumnLimits::characters(cells[col]) > c.length)
            problem = ColumnLimits::textProblem(m.columns[col], c.length, ColumnLimits::characters(cells[col]));
        if (!problem.isEmpty())
            throw cellError(m, sheetRow, col, problem);
    }
}

// The member's write rule for one row, as a single save writes it.
void write(Kind kind, const QStringList &c)
{
    switch (kind) {
    case Kind::Gas: writeGas(c); break;
    case Kind::Supplier: PartyStore::save(PartyStore::Party::Supplier, partyHeader(c)); break;
    case Kind::Customer: PartyStore::save(PartyStore::Party::Customer, partyHeader(c)); break;
    case Kind::SupplierOwed: writeOwed(PartyStore::Party::Supplier, c); break;
    case Kind::Employee: EmployeeStore::add(employee(c)); break;
    case Kind::Price: PriceStore::replace(price(c)); break;
    case Kind::CustomerOwed: writeOwed(PartyStore::Party::Customer, c); break;
    }
}

// A named record's code as a stored record of its key spells it (the first by iid); the code
// itself when none is stored.
QString storedCode(const Member &m, const QString &code)
{
    Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
    q.setSql(QStringLiteral("select %1 from %2 where %3 order by iid")
                 .arg(m.fields.first(), m.table, Dialect::ciEquals(m.fields.first(), QStringLiteral(":code"))));
    q.bind(QStringLiteral(":code"), code);
    q.open();
    return q.isEmpty() ? code : q.value(0, 0).toString();
}

bool namedRecords(Kind kind)
{
    return kind == Kind::Gas || kind == Kind::Supplier || kind == Kind::Employee || kind == Kind::Customer;
}

// The key of a row as the index of its table holds it, in the order of the member's key
// columns: codes compared without regard to case and trailing blanks, the kind of a price
// as stored.
QString keyPart(const Member &m, int column)
{
    const QString &field = m.fields[column];
    return field == QLatin1String("bz") ? field : Dialect::ciKey(field);
}
QStringList keyParts(const Member &m)
{
    QStringList parts;
    for (int k : m.keys)
        parts << keyPart(m, k);
    return parts;
}
const QChar KeySeparator(0x1f);

// The columns a batch writes and each row's values for them, as the member's single save
// writes them.
QStringList batchColumns(Kind kind)
{
    switch (kind) {
    case Kind::Gas: return {"spbh", "spmc", "bzsm", "ssgs", "dw"};
    case Kind::Employee: return {"ygbh", "ygxm", "pyzjh", "lxr", "lxdh", "rzdrq", "zw", "jbgz", "bzsm"};
    case Kind::Price: return {"khbh", "khmc", "bz", "spbh", "spmc", "xhgg", "dw", "dj", "bzsm"};
    case Kind::SupplierOwed:
    case Kind::CustomerOwed: {
        const PartyStore::Tables &t = PartyStore::tables(kind == Kind::CustomerOwed ? PartyStore::Party::Customer
                                                                                    : PartyStore::Party::Supplier);
        return {t.code, "spbh", "spmc", "xhgg", "dw", "qcqsl", t.name};
    }
    case Kind::Supplier:
    case Kind::Customer: break;
    }
    return {};
}
QVariantList batchValues(Kind kind, const QStringList &c, const QDate &today)
{
    switch (kind) {
    case Kind::Gas: return {c[0], c[1], c[3], c[2], QStringLiteral("吨")};
    case Kind::Employee: {
        const Employee e = employee(c, today);
        return {e.ygbh, e.ygxm, e.pyzjh, e.lxr, e.lxdh, Dialect::dateParam(e.rzdrq), e.zw, e.jbgz, e.bzsm};
    }
    case Kind::Price: {
        const Price p = price(c);
        return {p.khbh, p.khmc, p.bz, p.spbh, p.spmc, p.xhgg, p.dw, p.dj, p.bzsm};
    }
    case Kind::SupplierOwed: return {c[0], c[2], c[3], c[4], c[5], number(c[6]), c[1]};
    case Kind::CustomerOwed: return {c[0], c[2], c[3], PartyStore::cylinderSizeParam(c[4]), c[5], number(c[6]), c[1]};
    case Kind::Supplier:
    case Kind::Customer: break;
    }
    return {};
}

// The batch statements of the import's transaction: each text prepared once, its values
// bound one row after another.
PreparedStatement &batchStatement(const QString &sql) { return PreparedStatements::ofTransaction(Tdbhouse::adoacccon).prepare(sql); }

// The rows of the member's table by their key (key -> iids), read once for an import and
// kept up to date with the rows its batches write.
class StoredKeys {
public:
    explicit StoredKeys(const Member &m) : m_table(m.table), m_parts(keyParts(m)) { reread(); }
    void reread()
    {
        m_rows.clear();
        Query q(QStringLiteral("qcx"), Tdbhouse::adoacccon);
        q.setSql(QStringLiteral("select iid, %1 from %2").arg(aliasedParts(), m_table));
        QStringList fields{QStringLiteral("iid")};
        for (int i = 0; i < m_parts.size(); ++i)
            fields << QStringLiteral("k%1").arg(i);
        q.scan(fields, [&](const QVariantList &row) { remember(row); });
    }
    bool contains(const QString &key) const { return m_rows.contains(key); }
    QVariantList take(const QString &key) { return m_rows.take(key); }
    // A row written by the import: its iid followed by its key's parts (aliasedParts).
    void remember(const QVariantList &row)
    {
        QStringList key;
        for (int i = 1; i < row.size(); ++i)
            key << row.at(i).toString();
        m_rows[key.join(KeySeparator)] << row.at(0);
    }
    // A key now stored, its iid not needed.
    void add(const QString &key) { m_rows[key]; }
    // "lower(rtrim(khbh)) as k0, ...": the key's parts as the index holds them.
    QString aliasedParts() const
    {
        QStringList out;
        for (int i = 0; i < m_parts.size(); ++i)
            out << m_parts[i] + QStringLiteral(" as k%1").arg(i);
        return out.join(QStringLiteral(", "));
    }

private:
    QString m_table;
    QStringList m_parts;
    QHash<QString, QVariantList> m_rows;
};

// Rows that replace the stored rows of their key (delete, then insert); the rows a batch
// inserts are remembered by their key, so a later batch replaces them too.
void replaceByKey(const Member &m, const QVector<QVariantList> &values, const QStringList &keys, int from, int n,
                  StoredKeys &stored)
{
    QVariantList iids;
    for (int i = from; i < from + n; ++i)
        iids << stored.take(keys[i]);
    RowBatches::deleteByIid(m.table, iids);
    PreparedStatement &w = batchStatement(RowBatches::valuesInsert(m.table, batchColumns(m.kind), n)
                                          + QStringLiteral(" returning iid, ") + stored.aliasedParts());
    w.run(RowBatches::flat(values, from, n));
    const Rows inserted = w.rows();
    for (const QVariantList &row : inserted.values())
        stored.remember(row);
}

// Opening owed-cylinder rows: a party's stored row of the gas gets the new values (its
// document counters stay), otherwise a row is inserted; one statement a batch, a plain
// insert when none of its keys is stored.
void upsertOwed(const Member &m, const QVector<QVariantList> &values, const QStringList &keys, int from, int n,
                StoredKeys &stored)
{
    bool anyStored = false;
    for (int i = from; i < from + n && !anyStored; ++i)
        anyStored = stored.contains(keys[i]);
    const QStringList columns = batchColumns(m.kind);
    QString sql = RowBatches::valuesInsert(m.table, columns, n);
    if (anyStored) {
        QStringList sets;
        for (const QString &c : columns.mid(2))
            sets << QStringLiteral("%1 = excluded.%1").arg(c);
        sql += QStringLiteral(" on conflict (%1) do update set %2")
                   .arg(keyParts(m).join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
    }
    PreparedStatement &w = batchStatement(sql);
    w.run(RowBatches::flat(values, from, n));
    w.affected();
    for (int i = from; i < from + n; ++i)
        stored.add(keys[i]);
}

// Each row's key, as the index of the member's table holds it.
QStringList rowKeys(const Member &m, const QVector<QStringList> &rows)
{
    QStringList texts;
    for (const QStringList &c : rows)
        for (int k : m.keys)
            texts << c[k];
    const QStringList folded = ::StoredCodes::keys(texts);   // in the order of `texts`
    QVector<bool> asTyped;   // a key part compared as it stands (the kind of a price)
    for (int k : m.keys)
        asTyped << (m.fields[k] == QLatin1String("bz"));
    QStringList keys;
    keys.reserve(rows.size());
    for (int r = 0, at = 0; r < rows.size(); ++r) {
        QString key;
        for (int i = 0; i < m.keys.size(); ++i, ++at) {
            if (i)
                key += KeySeparator;
            key += asTyped[i] ? texts[at] : folded[at];
        }
        keys << key;
    }
    return keys;
}

// Writes the rows read from the sheet (their named records' codes resolved) as the member's
// single save one row after another would, a batch of rows at a time.
void writeRows(Kind kind, const QVector<QStringList> &rows, const QStringList &keys, int *failed,
               const std::function<void(int)> &progress)
{
    const Member &m = member(kind);
    if (kind == Kind::Customer || kind == Kind::Supplier) {
        QVector<PartyStore::Header> headers;
        for (const QStringList &c : rows)
            headers << partyHeader(c);
        PartyStore::saveMany(kind == Kind::Customer ? PartyStore::Party::Customer : PartyStore::Party::Supplier, headers,
                             QDate::currentDate(), failed, progress);
        return;
    }
    QVector<QVariantList> values;
    values.reserve(rows.size());
    const QDate today = QDate::currentDate();   // once: the clock's time zone is read each time
    for (const QStringList &c : rows)
        values << batchValues(kind, c, today);
    StoredKeys stored(m);
    RowBatches::Writer w;
    w.one = [&](int i) { write(kind, rows[i]); };
    w.reread = [&] { stored.reread(); };
    if (kind == Kind::SupplierOwed || kind == Kind::CustomerOwed)
        w.batch = [&](int from, int n) { upsertOwed(m, values, keys, from, n, stored); };
    else
        w.batch = [&](int from, int n) { replaceByKey(m, values, keys, from, n, stored); };
    RowBatches::write(keys, w, failed, progress);
}
}

QVector<QPair<int, ::StoredCodes::Kind>> NamedCodes::namedColumns(const QStringList &cells) const
{
    using K = ::StoredCodes::Kind;
    QVector<QPair<int, K>> named;   // column, kind of record its code names
    switch (m_kind) {
    case Kind::Price:
        if (cells.value(2) == PriceStore::Customer)
            named.append({0, K::Customer});
        else if (cells.value(2) == PriceStore::Supplier)
            named.append({0, K::Supplier});
        named.append({3, K::Gas});
        break;
    case Kind::SupplierOwed: named = {{0, K::Supplier}, {2, K::Gas}}; break;
    case Kind::CustomerOwed: named = {{0, K::Customer}, {2, K::Gas}}; break;
    default: break;
    }
    return named;
}

void NamedCodes::check(const QStringList &cells, int sheetRow)
{
    for (const auto &[col, kind] : namedColumns(cells)) {
        const QString code = cells.value(col);
        QSet<QString> &seen = m_seen[int(kind)];
        if (seen.contains(code))
            continue;
        seen.insert(code);
        m_named.append({kind, code, sheetRow, col});
    }
}

const NamedCodes::Named *NamedCodes::lookUpAll()
{
    using K = ::StoredCodes::Kind;
    const Named *first = nullptr;
    for (K kind : {K::Customer, K::Supplier, K::Gas}) {
        QVector<const Named *> of;
        QStringList codes;
        for (const Named &n : std::as_const(m_named))
            if (n.kind == kind) {
                of << &n;
                codes << n.code;
            }
        if (codes.isEmpty())
            continue;
        const QStringList held = ::StoredCodes::holdAll(kind, codes);
        for (int i = 0; i < of.size(); ++i) {
            if (!held[i].isEmpty())
                m_stored[int(kind)].insert(codes[i], held[i]);
            else if (!first || of[i]->sheetRow < first->sheetRow
                     || (of[i]->sheetRow == first->sheetRow && of[i]->column < first->column))
                first = of[i];
        }
    }
    return first;
}

void NamedCodes::lookUp() { lookUpAll(); }

void NamedCodes::spellAsStored(QStringList &cells) const
{
    for (const auto &[col, kind] : namedColumns(cells))
        cells[col] = m_stored[int(kind)].value(cells[col], cells[col]);
}

void NamedCodes::verify()
{
    if (const Named *first = lookUpAll())
        throw cellError(member(m_kind), first->sheetRow, first->column,
                        QStringLiteral("%1“%2”没有登记。").arg(::StoredCodes::fieldName(first->kind), first->code));
}

namespace {
// A row is named only for a fault of its own: a lock another workstation held or a full disk
// says nothing about the row.
DbError atRow(int sheetRow, const DbError &e)
{
    if (e.kind() == DbError::Kind::Conflict || e.kind() == DbError::Kind::DiskFull)
        return e;
    return DbError(QStringLiteral("第%1行：%2").arg(sheetRow).arg(e.text()), e.kind());
}

// The table whose keys an import replaces.
QString keyTable(Kind kind)
{
    switch (kind) {
    case Kind::Gas: return QStringLiteral("s_spmcb");
    case Kind::Supplier: return PartyStore::tables(PartyStore::Party::Supplier).header;
    case Kind::SupplierOwed: return PartyStore::tables(PartyStore::Party::Supplier).owed;
    case Kind::Employee: return QStringLiteral("jf_ygb");
    case Kind::Price: return QStringLiteral("q_khspjgb");
    case Kind::Customer: return PartyStore::tables(PartyStore::Party::Customer).header;
    case Kind::CustomerOwed: return PartyStore::tables(PartyStore::Party::Customer).owed;
    }
    return QString();
}

// The tables whose statistics an import of many rows leaves behind.
QStringList statisticsTables(Kind kind)
{
    if (kind == Kind::Customer || kind == Kind::Supplier) {
        const PartyStore::Tables &t = PartyStore::tables(kind == Kind::Customer ? PartyStore::Party::Customer
                                                                                 : PartyStore::Party::Supplier);
        return {t.header, t.opening};
    }
    return {keyTable(kind)};
}
}

Result run(const Workbook &book, Kind kind, const std::function<void(int, int)> &progress)
{
    const Member &m = member(kind);
    const int total = std::max(0, book.rowCount() - 1);
    Result r;
    Transaction t(Tdbhouse::adoacccon);
    // Another workstation importing into the same table waits until this import has ended,
    // then finds its rows stored and replaces them; so a key already taken is this sheet's own.
    t.lockTable(keyTable(kind));
    // The whole sheet is read and checked before anything is written.
    const bool records = namedRecords(kind);
    NamedCodes named(kind);
    QVector<QStringList> rows;
    QVector<int> sheetRows;
    // The cells of the member's columns only, looked up one by one: a sheet holds them sparsely.
    for (int row = 1; row < book.rowCount(); ++row) {
        QStringList cells;
        cells.reserve(m.columns.size());
        for (int c = 0; c < m.columns.size(); ++c)
            cells << book.cell(row, c);
        bool keyed = true;
        for (int k : m.keys)
            if (cells[k].isEmpty())
                keyed = false;
        // A named record is stored only with its name: without one, no list shows it.
        if (records)
            keyed = keyed && !cells[1].isEmpty();
        if (!keyed) {
            ++r.skipped;
            r.skippedRows << row + 1;
            continue;
        }
        checkCells(m, cells, row + 1);
        named.check(cells, row + 1);
        rows << cells;
        sheetRows << row + 1;
    }
    named.verify();
    for (QStringList &cells : rows)
        named.spellAsStored(cells);
    r.imported = rows.size();
    if (rows.isEmpty()) {
        t.commit();
        return r;
    }
    const QStringList keys = rowKeys(m, rows);
    if (records) {
        // A named record's key is its code's.
        StoredCodes codes(m.table, m.fields.first());
        for (int i = 0; i < rows.size(); ++i)
            rows[i][0] = codes.resolve(rows[i][0], keys[i]);
    }
    int failed = -1;
    try {
        int told = 0;
        writeRows(kind, rows, keys, &failed, [&](int done) {
            for (; progress && told < done; ++told)   // each row, by its place in the sheet
                progress(sheetRows[told] - 1, total);
        });
    } catch (const DbError &e) {
        if (failed < 0 || failed >= sheetRows.size())
            throw;
        throw atRow(sheetRows[failed], e);
    }
    t.commit();
    if (rows.size() >= RowBatches::StatisticsRows)
        RowBatches::refreshStatistics(statisticsTables(kind));
    return r;
}

void writeRow(Kind kind, QStringList cells)
{
    Transaction t(Tdbhouse::adoacccon);
    if (namedRecords(kind))
        cells[0] = storedCode(member(kind), cells[0]);
    NamedCodes named(kind);
    named.check(cells, 0);
    named.lookUp();
    named.spellAsStored(cells);
    write(kind, cells);
    t.commit();
}

}
