#include "masterdata/excelimport.h"
#include "admin/session.h"
#include "common/helpers.h"
#include "common/typedvalues.h"
#include "data/columnlimits.h"
#include "data/dbhouse.h"
#include "masterdata/employeestore.h"
#include "data/dialect.h"
#include "data/storedcodes.h"
#include "masterdata/partystore.h"
#include "masterdata/pricestore.h"
#include "platform/workbook.h"
#include <cmath>
#include <optional>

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
        Query &q = dbhouse->q(QStringLiteral("qcx"));
        q.setSql(QStringLiteral("select %1 as code, %2 as ckey from %3 order by iid")
                     .arg(column, Dialect::ciKey(column), table));
        q.scan({QStringLiteral("code"), QStringLiteral("ckey")}, [&](const QVariantList &row) {
            const QString key = row.at(1).toString();
            if (!m_codes.contains(key))
                m_codes.insert(key, row.at(0).toString());
        });
    }
    QString resolve(const QString &code)
    {
        const QString key = keyOf(code);
        const auto it = m_codes.constFind(key);
        if (it != m_codes.constEnd())
            return *it;
        m_codes.insert(key, code);
        return code;
    }

private:
    // Letters beyond ASCII are folded by the engine itself, as its lookups fold them.
    static QString keyOf(const QString &code)
    {
        if (Dialect::isAscii(code))
            return Dialect::asciiCiKey(code);
        Query &q = dbhouse->q(QStringLiteral("qcx"));
        q.setSql(QStringLiteral("select %1 as ckey").arg(Dialect::ciKey(QStringLiteral(":code"))));
        q.bind(QStringLiteral(":code"), code);
        q.open();
        const QString key = q.value(QStringLiteral("ckey")).toString();
        q.close();
        return key;
    }
    QHash<QString, QString> m_codes;
};

Query &qup() { return dbhouse->q(QStringLiteral("qup")); }
Query &qins() { return dbhouse->q(QStringLiteral("qins")); }

void writeGas(const QStringList &c)
{
    qup().setSql(QStringLiteral("delete from s_spmcb where ") + Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":spbh")));
    qup().bind(QStringLiteral(":spbh"), c[0]);
    qup().exec();
    qins().setSql(QStringLiteral("insert into s_spmcb (spbh, spmc, bzsm, ssgs, dw) values (:spbh, :spmc, :bzsm, :ssgs, :dw)"));
    qins().bind(QStringLiteral(":spbh"), c[0]);
    qins().bind(QStringLiteral(":spmc"), c[1]);
    qins().bind(QStringLiteral(":bzsm"), c[3]);
    qins().bind(QStringLiteral(":ssgs"), c[2]);
    qins().bind(QStringLiteral(":dw"), QStringLiteral("吨"));
    qins().exec();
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
    Query &q = dbhouse->q(QStringLiteral("qcx"));
    const QString pair = Dialect::ciEquals(t.code, QStringLiteral(":code")) + QStringLiteral(" and ")
        + Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":spbh"));
    q.setSql(QStringLiteral("select count(*) as n from %1 where %2").arg(t.owed, pair));
    q.bind(QStringLiteral(":code"), c[0]);
    q.bind(QStringLiteral(":spbh"), c[2]);
    q.open();
    const bool exists = q.value(QStringLiteral("n")).toInt() > 0;
    q.close();
    Query &w = exists ? qup() : qins();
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

void writeEmployee(const QStringList &c)
{
    Employee e;
    e.ygbh = c[0];
    e.ygxm = c[1];
    e.pyzjh = GetPinyinInitials(c[1]);
    e.lxdh = c[2];
    e.zw = c[3];
    e.jbgz = number(c[4]);
    e.rzdrq = date(c[5]);
    e.bzsm = c[6];
    EmployeeStore::add(e);
}

void writePrice(const QStringList &c)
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
    PriceStore::replace(p);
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
    for (int col = 0; col < cells.size() && col < m.fields.size(); ++col) {
        const ColumnLimits::Column c = ColumnLimits::column(Schema::Kind::Business, m.table, m.fields[col]);
        QString problem;
        if (c.number && TypedNumberOutOfBounds(cells[col]))
            problem = TypedNumberProblem(m.columns[col], cells[col]);
        else if (c.length > 0 && cells[col].size() > c.length && ColumnLimits::characters(cells[col]) > c.length)
            problem = ColumnLimits::textProblem(m.columns[col], c.length, ColumnLimits::characters(cells[col]));
        if (!problem.isEmpty())
            throw cellError(m, sheetRow, col, problem);
    }
}

void write(Kind kind, const QStringList &c)
{
    switch (kind) {
    case Kind::Gas: writeGas(c); break;
    case Kind::Supplier:
    case Kind::Customer: break;   // written together by run()
    case Kind::SupplierOwed: writeOwed(PartyStore::Party::Supplier, c); break;
    case Kind::Employee: writeEmployee(c); break;
    case Kind::Price: writePrice(c); break;
    case Kind::CustomerOwed: writeOwed(PartyStore::Party::Customer, c); break;
    }
}
}

void NamedCodes::check(const QStringList &cells, int sheetRow)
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
    default: return;
    }
    for (const auto &[col, kind] : named) {
        const QString code = cells.value(col);
        const QString key = QString::number(int(kind)) + QLatin1Char('\x1f') + code;
        if (m_held.contains(key))
            continue;
        if (!::StoredCodes::hold(kind, code))
            throw cellError(member(m_kind), sheetRow, col,
                            QStringLiteral("%1“%2”没有登记。").arg(::StoredCodes::fieldName(kind), code));
        m_held.insert(key);
    }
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
    // Customers and suppliers are written together once the sheet is read.
    const bool parties = kind == Kind::Customer || kind == Kind::Supplier;
    QVector<PartyStore::Header> headers;
    QVector<int> headerRows;
    const bool records = m.kind == Kind::Gas || m.kind == Kind::Supplier || m.kind == Kind::Employee
                         || m.kind == Kind::Customer;
    std::optional<StoredCodes> codes;
    NamedCodes named(kind);
    for (int row = 1; row < book.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < m.columns.size(); ++col)
            cells << book.cell(row, col);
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
        ++r.imported;
        if (records) {
            if (!codes)
                codes.emplace(m.table, m.fields.first());
            cells[0] = codes->resolve(cells[0]);
        }
        if (parties) {
            headers << partyHeader(cells);
            headerRows << row + 1;
            continue;
        }
        try {
            write(kind, cells);
        } catch (const DbError &e) {
            throw atRow(row + 1, e);
        }
        if (progress)
            progress(row, total);
    }
    const PartyStore::Party party = kind == Kind::Customer ? PartyStore::Party::Customer : PartyStore::Party::Supplier;
    if (parties && !headers.isEmpty()) {
        int failed = -1;
        try {
            int told = 0;
            PartyStore::saveMany(party, headers, QDate::currentDate(), &failed, [&](int done) {
                for (; progress && told < done; ++told)   // each row, as the other imports tell it
                    progress(headerRows[told] - 1, total);
            });
        } catch (const DbError &e) {
            if (failed < 0 || failed >= headerRows.size())
                throw;
            throw atRow(headerRows[failed], e);
        }
    }
    t.commit();
    if (parties && headers.size() >= PartyStore::StatisticsRows)
        PartyStore::refreshStatistics(party);
    return r;
}

}
