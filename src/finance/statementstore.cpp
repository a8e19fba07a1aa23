#include "finance/statementstore.h"
#include "common/typedvalues.h"
#include "data/dbhouse.h"
#include "data/dialect.h"
#include "data/preparedstatements.h"
#include "data/rowbatches.h"
#include "masterdata/picklists.h"
#include <map>
#include <memory>

namespace StatementStore {

namespace {
using Kind = StatementLine::Kind;

QString txt(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
QVariant amount(const std::optional<Decimal> &d) { return d ? d->toVariant() : QVariant(QMetaType(QMetaType::Double)); }
QVariant number(const std::optional<double> &d) { return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::Double)); }
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void execLocal(const QString &sql) { PreparedStatement(Tdbhouse::bdado, sql).run(); }

QString sizeText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The sizes the run reads row after row, mostly one of a few, each converted once as
// sizeText gives it.
class SizeTexts {
public:
    QString size(const QVariant &v)
    {
        if (v.typeId() != QMetaType::Double)
            return sizeText(v);
        const double x = v.toDouble();
        if (!m_sized || x != m_size) {   // a NaN is never stored: every number is checked before
            m_size = x;
            m_sizeText = sizeText(v);
            m_sized = true;
        }
        return m_sizeText;
    }

private:
    bool m_sized = false;
    double m_size = 0;
    QString m_sizeText;
};

// Party codes compare case-insensitively and without trailing blanks: the rows of every party
// are grouped by Dialect::ciKey of their code, and one party's rows are read by the indexed
// comparison with :code.
QString oneParty(const QString &column) { return Dialect::ciEquals(column, QStringLiteral(":code")); }

// The source rows up to the end, in one statement: the sale lines (s 0), the return lines
// (s 1) and the payments (s 2), each read in the order of its index (party key, date, number,
// iid) and merged in that order, so that the rows of a party follow each other, every source
// is read once and the rows arrive while they are read (PostgreSQL may read the tables
// straight through and sort them on the server, when it finds that cheaper). Columns: s, code, d (date), n (number), iid, spmc, x (a sale's size),
// dw, q (quantity), dj, a (amount), t (a sale's kind, a return's size, a payment's remark).
// `party` empty: every party; else the condition on the party column.
using PartyCondition = std::function<QString(const QString &column)>;
QString sourcesSql(const StatementProfile &p, const PartyCondition &party)
{
    auto where = [&](const QString &column) {
        return party ? QStringLiteral(" and ") + party(column) : QString();
    };
    QString sql = QStringLiteral("select 0 as s, %1 as code, drq as d, djh as n, iid, spmc, xhgg as x, dw, %2 as q, dj, "
                                 "je as a, %3 as t from %4 where drq <= :jsrq%5")
                      .arg(Dialect::ciKey(p.linesParty), p.linesQuantity, p.linesKind.isEmpty() ? QStringLiteral("''") : p.linesKind,
                           p.linesTable, where(p.linesParty));
    if (p.hasReturns)
        sql += QStringLiteral(" union all select 1, %1, drq, djh, iid, spmc, null, dw, thsl, dj, thje, xhgg from q_xsthmxb "
                              "where drq <= :jsrq%2")
                   .arg(Dialect::ciKey(QStringLiteral("khbh")), where(QStringLiteral("khbh")));
    // "not (djrq > :jsrq)" is "djrq <= :jsrq" in a form SQLite does not read through the index
    // of (bz, djrq): that index would give the rows by date, to be sorted in full.
    sql += QStringLiteral(" union all select 2, %1, djrq, zddh, iid, null, null, null, null, null, hkje, zy from dd_hkb "
                          "where bz = :bz and not (djrq > :jsrq)%2 order by code, d, n, iid")
               .arg(Dialect::ciKey(QStringLiteral("khbh")), where(QStringLiteral("khbh")));
    return sql;
}

// Runs the sources statement up to `end` with the party's values and hands each row to the
// sources of its party key, the parties one after another in the order of their keys. With a
// valid `start`, a row before it comes with its date and amount only: all the statement takes
// of it is its part of the opening balance.
template <typename F>
void readSources(const StatementProfile &p, PreparedStatement &s, const QVariantMap &values, const QDate &start,
                 const QDate &end, F &&sink)
{
    s.bind("jsrq", Dialect::dateParam(end)).bind("bz", p.journalKind);
    for (auto it = values.begin(); it != values.end(); ++it)
        s.bind(it.key(), it.value());
    PreparedStatement &q = s.run();
    SizeTexts sizes;
    while (q.next()) {
        const int source = q.value(0).toInt();
        StatementSources &to = sink(q.value(1).toString());
        const QDate date = Dialect::toDate(q.value(2));
        if (start.isValid() && date.isValid() && date < start) {
            const double amount = q.value(10).toDouble();
            if (source == 0) {
                StatementSale r;
                r.drq = date;
                r.je = amount;
                to.sales.push_back(std::move(r));
            } else if (source == 1) {
                StatementReturn r;
                r.drq = date;
                r.thje = amount;
                to.returns.push_back(std::move(r));
            } else {
                StatementPayment r;
                r.djrq = date;
                r.hkje = amount;
                to.payments.push_back(std::move(r));
            }
            continue;
        }
        if (source == 2) {
            StatementPayment r;
            r.iid = q.value(4).toLongLong();
            r.zddh = q.value(3).toString();
            r.djrq = date;
            r.hkje = q.value(10).toDouble();
            r.zy = q.value(11).toString();
            to.payments.push_back(std::move(r));
            continue;
        }
        auto line = [&](auto &r) {
            r.iid = q.value(4).toLongLong();
            r.drq = date;
            r.djh = q.value(3).toString();
            r.spmc = q.value(5).toString();
            r.dw = q.value(7).toString();
            r.dj = q.value(9).toDouble();
        };
        if (source == 0) {
            StatementSale r;
            line(r);
            r.xhgg = sizes.size(q.value(6));
            r.sl = q.value(8).toDouble();
            r.je = q.value(10).toDouble();
            r.lx = q.value(11).toString();
            to.sales.push_back(std::move(r));
        } else {
            StatementReturn r;
            line(r);
            r.xhgg = sizes.size(q.value(11));
            r.thsl = q.value(8).toDouble();
            r.thje = q.value(10).toDouble();
            to.returns.push_back(std::move(r));
        }
    }
    q.finish();
}

// The columns of a work line, in the order LineWriter::add takes their values.
const QStringList kLineColumns = {"khbh", "khmc",   "drq",   "strdrq", "djh",  "spmc", "xhgg",
                                  "dw",   "sl",     "dj",    "je",     "yfkje", "qkje", "bzsm",
                                  "ksrq", "jsrq",   "pxdrq", "khbhxs", "ye",   "zdjh"};

// The work lines of a run, in the order added: a statement of kBatch lines inserts them as
// they come, the last ones go in a few statements when the run is written out (flush). One
// insert per line would cost more than the line.
class LineWriter {
public:
    static constexpr int kBatch = 50;
    LineWriter() { m_values.reserve(kBatch * kLineColumns.size()); }

    void add(std::initializer_list<QVariant> line)
    {
        Q_ASSERT(qsizetype(line.size()) == kLineColumns.size());
        for (const QVariant &v : line)
            m_values.append(v);
        if (m_values.size() == kBatch * kLineColumns.size()) {
            insert(kBatch).run(m_values);
            m_values.clear();
        }
    }

    void flush()
    {
        const qsizetype n = kLineColumns.size();
        qsizetype at = 0;
        for (const int rows : RowBatches::chunks(int(m_values.size() / n), kBatch)) {
            insert(rows).run(m_values.mid(at, rows * n));
            at += rows * n;
        }
        m_values.clear();
    }

private:
    // The insert of that many lines, prepared on its first use.
    PreparedStatement &insert(int rows)
    {
        std::unique_ptr<PreparedStatement> &s = m_inserts[rows];
        if (!s)
            s = std::make_unique<PreparedStatement>(Tdbhouse::bdado,
                                                    RowBatches::valuesInsert(QStringLiteral("x_cwmxb"), kLineColumns, rows));
        return *s;
    }

    std::map<int, std::unique_ptr<PreparedStatement>> m_inserts;
    QVariantList m_values;   // the lines not inserted yet, one after the other
};

const QString kInsertSummary = QStringLiteral(
    "insert into x_cwhzb (khbh, khmc, lxr, lxdh, czhm, ksrq, jsrq, sqje, bqxsje, bqfkje, bqjyje, dzrq, zdr, zdjh, "
    "bzsm, sqye, ye) values (:khbh, :khmc, :e, :e, :e, :ksrq, :jsrq, :sqje, :bqxsje, :bqfkje, :bqjyje, :dzrq, :zdr, "
    ":e, :e, :sqye, :ye)");

void emptyWorkTables()
{
    execLocal(QStringLiteral("delete from x_cwmxb"));
    execLocal(QStringLiteral("delete from x_cwhzb"));
}

void writeWith(LineWriter &lineIns, PreparedStatement &sumIns, const Party &party, const QDate &start, const QDate &end,
               const Statement &s, const RunValues &v, bool allParties)
{
    const QVariant ksrq = Dialect::dateParam(start), jsrq = Dialect::dateParam(end);
    const QString code = txt(party.code), name = txt(party.name), empty = QStringLiteral("");
    const QVariant codeValue(code), nameValue(name), emptyValue(empty), noText(QMetaType(QMetaType::QString));
    for (const StatementLine &l : s.lines) {
        const bool summaryLine = l.isSummaryLine();
        // The opening, subtotal and total lines carry no name; the one-party statement
        // no code either, the all-parties statement keeps its code in khbh only.
        lineIns.add({summaryLine && !allParties ? emptyValue : codeValue,             // khbh
                     summaryLine ? emptyValue : nameValue,                             // khmc
                     Dialect::dateParam(l.drq),                                        // drq
                     txt(l.strdrq), txt(l.djh), txt(l.spmc), txt(l.xhgg), txt(l.dw),   // strdrq .. dw
                     number(l.sl), number(l.dj),                                       // sl, dj
                     amount(l.je), amount(l.yfkje), amount(l.qkje),                    // je, yfkje, qkje
                     txt(l.bzsm),                                                      // bzsm
                     ksrq, jsrq, Dialect::dateParam(l.pxdrq),                          // ksrq, jsrq, pxdrq
                     allParties ? (summaryLine ? emptyValue : codeValue) : noText,     // khbhxs
                     amount(l.ye),                                                     // ye
                     emptyValue});                                                     // zdjh
    }
    const StatementSummary &m = s.summary;
    std::optional<Decimal> sqje, sqye, bqjyje, ye;
    if (allParties) {
        sqje = m.opening.sign() < 0 ? Decimal() : m.opening;
        sqye = m.opening.sign() < 0 ? -m.opening : Decimal();
        bqjyje = m.closing.sign() < 0 ? Decimal() : m.closing;
        ye = m.closing.sign() < 0 ? -m.closing : Decimal();
    } else {
        sqje = m.openingDebt;
        bqjyje = m.closing;
    }
    sumIns.bind("khbh", code)
        .bind("khmc", name)
        .bind("e", empty)
        .bind("ksrq", ksrq)
        .bind("jsrq", jsrq)
        .bind("sqje", amount(sqje))
        .bind("bqxsje", m.sales.toVariant())
        .bind("bqfkje", m.payments.toVariant())
        .bind("bqjyje", amount(bqjyje))
        .bind("dzrq", Dialect::dateParam(v.today))
        .bind("zdr", txt(v.operatorName))
        .bind("sqye", amount(sqye))
        .bind("ye", amount(ye))
        .run();
}
}

QString checkPeriod(const QDate &start, const QDate &end)
{
    // The sources are read up to the end: a start after it would leave the rows between
    // the two out of the opening balance.
    return start > end ? kStartAfterEnd : QString();
}

QString check(const StatementProfile &p, bool needCode, const QString &code, const QString &startText,
              const QString &endText, Request *out)
{
    if (needCode && code.trimmed().isEmpty())
        return p.emptyCodeMessage;
    if (startText.trimmed().isEmpty())
        return QStringLiteral("账期开始日期不能为空！");
    if (endText.trimmed().isEmpty())
        return QStringLiteral("账期截止日期不能为空！");
    QDate start, end;
    if (!ReadTypedDate(startText.trimmed(), &start))
        return QStringLiteral("“%1”不是有效的日期，请按“年-月-日”输入账期开始日期！").arg(startText.trimmed());
    if (!ReadTypedDate(endText.trimmed(), &end))
        return QStringLiteral("“%1”不是有效的日期，请按“年-月-日”输入账期截止日期！").arg(endText.trimmed());
    if (const QString problem = checkPeriod(start, end); !problem.isEmpty())
        return problem;
    out->party.code = code;
    out->start = start;
    out->end = end;
    return QString();
}

StatementSources readParty(const StatementProfile &p, const QString &code, const QDate &end)
{
    StatementSources out;
    PreparedStatement s(Tdbhouse::adoacccon, sourcesSql(p, oneParty));
    readSources(p, s, {{QStringLiteral("code"), code}}, QDate(), end, [&](const QString &) -> StatementSources & { return out; });
    return out;
}

QVector<Party> readParties(const StatementProfile &p)
{
    // In the order of their keys: the order the run of all parties reads their rows in.
    PreparedStatement s(Tdbhouse::adoacccon, QStringLiteral("select %1, %2, %3 as code from %4 order by code, %1, %2")
                                        .arg(p.partyCode, p.partyName, Dialect::ciKey(p.partyCode), p.partyTable));
    PreparedStatement &q = s.run();
    QVector<Party> out;
    while (q.next())
        out << Party{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

QString storedCode(const StatementProfile &p, const QString &code)
{
    PreparedStatement s(Tdbhouse::adoacccon, QStringLiteral("select %1 from %2 where %3").arg(p.partyCode, p.partyTable, oneParty(p.partyCode)));
    s.bind("code", code);
    PreparedStatement &q = s.run();
    return q.next() ? q.value(0).toString() : code;
}

qint64 g_peakRows = 0;

qint64 peakSourceRows() { return g_peakRows; }

void writeParty(const StatementProfile &, const Party &party, const QDate &start, const QDate &end, const Statement &s,
                const RunValues &v, bool allParties)
{
    LineWriter lineIns;
    PreparedStatement sumIns(Tdbhouse::bdado, kInsertSummary);
    writeWith(lineIns, sumIns, party, start, end, s, v, allParties);
    lineIns.flush();
}

Statement runParty(const StatementProfile &p, const Request &r, const RunValues &v, const Progress &progress)
{
    if (const QString problem = checkPeriod(r.start, r.end); !problem.isEmpty())
        throw DbError(problem);
    if (progress)
        progress(10, 100);
    // The statement of the party the code names, under its stored code.
    const Party party{storedCode(p, r.party.code), r.party.name};
    const StatementSources src = readParty(p, party.code, r.end);
    if (progress)
        progress(50, 100);
    const Statement s = StatementEngine::compute(p, {party.code, party.name, r.start, r.end, v.today}, src);
    Transaction t(Tdbhouse::bdado);
    emptyWorkTables();
    if (progress)
        progress(70, 100);
    writeParty(p, party, r.start, r.end, s, v, false);
    if (progress)
        progress(100, 100);
    t.commit();
    return s;
}

int runAll(const StatementProfile &p, const QDate &start, const QDate &end, const RunValues &v, const Progress &progress)
{
    if (const QString problem = checkPeriod(start, end); !problem.isEmpty())
        throw DbError(problem);
    const QVector<Party> parties = readParties(p);
    QHash<QString, int> partyOf;   // key -> place in `parties`
    for (int i = 0; i < parties.size(); ++i)
        partyOf.insert(parties[i].key, i);
    const int total = int(parties.size()) + 1;
    if (progress)
        progress(0, total);
    g_peakRows = 0;
    Transaction t(Tdbhouse::bdado);
    emptyWorkTables();
    LineWriter lineIns;
    PreparedStatement sumIns(Tdbhouse::bdado, kInsertSummary);
    // One pass over the sources, in the order of the parties' keys: the rows of a party are
    // gathered, its statement computed and written, and its rows let go of before the next
    // party's, so that what the run holds follows its largest party rather than the period.
    // Rows of a code that names no party are left aside.
    int next = 0;   // the next party to write
    StatementSources rows;
    qint64 held = 0;
    auto writeUpTo = [&](int last) {   // the parties before `last`, then `last` with the rows held
        for (; next <= last && next < parties.size(); ++next) {
            const Party &party = parties[next];
            const Statement s = StatementEngine::compute(p, {party.code, party.name, start, end, v.today},
                                                         next == last ? rows : StatementSources());
            writeWith(lineIns, sumIns, party, start, end, s, v, true);
            if (progress)
                progress(next + 2, total);
        }
    };
    int current = -1;   // the party whose rows are held
    QString currentKey;
    StatementSources none;
    PreparedStatement sources(Tdbhouse::adoacccon, sourcesSql(p, {}));
    readSources(p, sources, {}, start, end, [&](const QString &code) -> StatementSources & {
        if (current >= 0 && code == currentKey) {   // the next row of the party held
            g_peakRows = qMax(g_peakRows, ++held);
            return rows;
        }
        const auto it = partyOf.constFind(code);
        if (it == partyOf.constEnd()) {
            none = StatementSources();
            return none;
        }
        if (*it != current) {
            if (*it < current)
                throw DbError(QStringLiteral("对账数据没有按客户顺序读出（%1）").arg(code));
            if (current >= 0)
                writeUpTo(current);
            rows = StatementSources();
            held = 0;
            current = *it;
            currentKey = code;
        }
        g_peakRows = qMax(g_peakRows, ++held);
        return rows;
    });
    writeUpTo(current);
    rows = StatementSources();
    writeUpTo(int(parties.size()) - 1);
    lineIns.flush();
    t.commit();
    return int(parties.size());
}

void clearWorkTables()
{
    Transaction t(Tdbhouse::bdado);
    emptyWorkTables();
    t.commit();
}

QString summarySql(Filter f)
{
    const QString where = f == Filter::Owing ? QStringLiteral(" where bqjyje > 0")
                          : f == Filter::Settled ? QStringLiteral(" where bqjyje <= 0") : QString();
    return QStringLiteral("select * from x_cwhzb%1 order by iid").arg(where);
}

QString partyLinesSql() { return QStringLiteral("select * from x_cwmxb where khbh = :khbh order by iid"); }
QString linesSql() { return QStringLiteral("select * from x_cwmxb order by pxdrq, iid"); }
QString entryOrderLinesSql() { return QStringLiteral("select * from x_cwmxb order by iid"); }

void setPartySearch(Query &q, StatementProfile::Side side, const QString &text)
{
    if (side == StatementProfile::Side::Receivable)
        PickLists::setContainsSearch(q, QStringLiteral("select * from q_khhzb where ") + Dialect::ciLike("khmc", ":khmc")
                                            + QStringLiteral(" order by khbh, khmc"),
                                     {QStringLiteral("khmc")}, text);
    else
        PickLists::setContainsSearch(q, QStringLiteral("select * from q_gyshzb where ") + Dialect::ciLike("gysmc", ":gysmc")
                                            + QStringLiteral(" or ") + Dialect::ciLike("lxr", ":lxr") + QStringLiteral(" or ")
                                            + Dialect::ciLike("gysbh", ":gysbh") + QStringLiteral(" order by gysbh, gysmc"),
                                     {QStringLiteral("gysmc"), QStringLiteral("lxr"), QStringLiteral("gysbh")}, text);
}

QString assignPageKey()
{
    execLocal(QStringLiteral("update x_cwmxb set zdjh = ''"));
    PreparedStatement first(Tdbhouse::bdado, QStringLiteral("select djh from x_cwmxb where djh <> '' order by pxdrq, iid limit 1"));
    PreparedStatement &q = first.run();
    const QString key = (q.next() ? q.value(0).toString() : QString()) + QStringLiteral("_1");
    PreparedStatement set(Tdbhouse::bdado, QStringLiteral("update x_cwmxb set zdjh = :zdjh"));
    set.bind("zdjh", key).run();
    return key;
}

void writePrintTables(const QVector<QVariantList> &rows, const PrintHead &h, const PrintValues &v, PrintAmounts amounts)
{
    execLocal(QStringLiteral("delete from tb_khb"));
    execLocal(QStringLiteral("delete from tb_mxb"));
    const QVariant today = Dialect::dateParam(v.today);
    const QVariant noNumber(QMetaType(QMetaType::Double));
    const bool rounded = amounts == PrintAmounts::Rounded;
    auto money = [&](const QVariant &x) {
        if (x.isNull())
            return noNumber;
        return rounded ? rd2(Decimal::fromVariant(x)).toVariant() : QVariant(x.toDouble());
    };
    PreparedStatement ins(Tdbhouse::bdado,
                 QStringLiteral("insert into tb_mxb (strdrq, ddbh, khbh, khmc, spmc, xhgg, dw, ddsl, dj, ddje, drq, bzsm, "
                                "zdjh, ixh, yfkje, qkje, ye) values (:strdrq, :ddbh, :khbh, :khmc, :spmc, :xhgg, :dw, :ddsl, "
                                ":dj, :ddje, :drq, :bzsm, :zdjh, :ixh, :yfkje, :qkje, :ye)"));
    int ixh = 0;
    QString firstDjh;
    for (const QVariantList &r : rows) {
        if (ixh == 0)
            firstDjh = r[1].toString();
        const QString strdrq = r[0].toString();
        QVariant ye = noNumber;
        if (rounded) {
            if (!r[14].isNull() && !rd2(Decimal::fromVariant(r[14])).isZero())
                ye = money(r[14]);
            if (ye.isNull() && strdrq == QStringLiteral("总计"))
                ye = 0.0;
        }
        ins.bind("strdrq", txt(strdrq))
            .bind("ddbh", txt(r[1].toString()))
            .bind("khbh", txt(r[2].toString()))
            .bind("khmc", txt(r[3].toString()))
            .bind("spmc", txt(r[4].toString()))
            .bind("xhgg", txt(r[5].toString()))
            .bind("dw", txt(r[6].toString()))
            .bind("ddsl", r[7].isNull() ? QStringLiteral("") : QString::number(r[7].toDouble(), 'g', 15))
            .bind("dj", r[8].isNull() ? noNumber : QVariant(r[8].toDouble()))
            .bind("ddje", r[9].isNull() ? noNumber : QVariant(r[9].toDouble()))
            .bind("drq", today)
            .bind("bzsm", txt(r[10].toString()))
            .bind("zdjh", txt(r[11].toString()))
            .bind("ixh", ++ixh)
            .bind("yfkje", money(r[12]))
            .bind("qkje", money(r[13]))
            .bind("ye", ye)
            .run();
    }
    PreparedStatement head(Tdbhouse::bdado,
                  h.oneParty ? QStringLiteral("insert into tb_khb (ddbh, khbh, khmc, khdz, pyzjh, lxr, lxdh, ywy, ddsl, ddje, drq, czy, "
                                              "bzsm, htbh, ddzt, zdjh, jedx, gsmc, gsdh, gsdz, zzl, zfs, zxs) values (:ddbh, :khbh, "
                                              ":khmc, :e, :e, :lxr, :lxdh, :e, '0', 0, :drq, :czy, :bzsm, :e, :e, :zdjh, :e, :gsmc, "
                                              ":gsdh, :gsdz, 0, 0, 0)")
                             : QStringLiteral("insert into tb_khb (ddbh, khbh, khmc, khdz, pyzjh, lxr, lxdh, ywy, ddsl, ddje, drq, czy, "
                                              "bzsm, htbh, ddzt, zdjh, jedx, gsmc, gsdh, gsdz) values (:ddbh, :khbh, :khmc, :e, :e, "
                                              ":lxr, :lxdh, :e, '0', 0, :drq, :czy, :bzsm, :e, :e, :zdjh, :e, :gsmc, :gsdh, :gsdz)"));
    head.bind("ddbh", txt(firstDjh))
        .bind("khbh", txt(h.khbh))
        .bind("khmc", txt(h.khmc))
        .bind("e", QStringLiteral(""))
        .bind("lxr", txt(h.lxr))
        .bind("lxdh", txt(h.lxdh))
        .bind("drq", today)
        .bind("czy", txt(v.operatorName))
        .bind("bzsm", QStringLiteral("账期：") + dateText(h.ksrq) + QStringLiteral(" 到 ") + dateText(h.jsrq))
        .bind("zdjh", h.key)
        .bind("gsmc", txt(v.companyName))
        .bind("gsdh", txt(v.companyPhone))
        .bind("gsdz", txt(v.companyAddress))
        .run();
}

bool fillPrint(const PrintValues &v, const QString &selectedCode)
{
    Transaction t(Tdbhouse::bdado);
    // The summary row of the statement printed: the one-party run's row, or the selected party's.
    PreparedStatement sum(Tdbhouse::bdado, selectedCode.isNull()
                                      ? QStringLiteral("select khbh, khmc, lxr, lxdh, ksrq, jsrq from x_cwhzb order by iid limit 1")
                                      : QStringLiteral("select khbh, khmc, lxr, lxdh, ksrq, jsrq from x_cwhzb where khbh = :code "
                                                       "order by iid limit 1"));
    if (!selectedCode.isNull())
        sum.bind("code", selectedCode);
    PreparedStatement &sq = sum.run();
    if (!sq.next())
        return false;
    const QString khbh = sq.value(0).toString(), khmc = sq.value(1).toString(), lxr = sq.value(2).toString(),
                  lxdh = sq.value(3).toString();
    const QDate ksrq = Dialect::toDate(sq.value(4)), jsrq = Dialect::toDate(sq.value(5));
    sq.finish();

    const QString key = assignPageKey();
    PreparedStatement lines(Tdbhouse::bdado,
                   selectedCode.isNull()
                       ? QStringLiteral("select strdrq, djh, khbh, khmc, spmc, xhgg, dw, sl, dj, je, bzsm, zdjh, yfkje, qkje, ye "
                                        "from x_cwmxb order by iid")
                       : QStringLiteral("select strdrq, djh, khbhxs, khmc, spmc, xhgg, dw, sl, dj, je, bzsm, zdjh, yfkje, qkje, ye "
                                        "from x_cwmxb where khbh = :code order by iid"));
    if (!selectedCode.isNull())
        lines.bind("code", selectedCode);
    PreparedStatement &lq = lines.run();
    QVector<QVariantList> rows;
    while (lq.next()) {
        QVariantList r;
        for (int i = 0; i < 15; ++i)
            r << lq.value(i);
        rows << r;
    }
    lq.finish();
    PrintHead h;
    h.khbh = khbh;
    h.khmc = khmc;
    h.lxr = lxr;
    h.lxdh = lxdh;
    h.ksrq = ksrq;
    h.jsrq = jsrq;
    h.key = key;
    h.oneParty = selectedCode.isNull();
    writePrintTables(rows, h, v, PrintAmounts::Rounded);
    t.commit();
    return true;
}
}
