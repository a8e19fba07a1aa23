#include "documents/documentstore.h"
#include "documents/fieldmapping.h"
#include "documents/statements.h"
#include "documents/stockcounters.h"
#include "data/collision.h"
#include "data/dialect.h"
#include "data/storedcodes.h"
#include "data/columnlimits.h"
#include "common/typedvalues.h"
#include <QSet>
#include <QHash>

namespace {
int g_failAfter = -1;
}

void DocumentStore::setFailAfter(int statements) { g_failAfter = statements; }

DocumentStore::DocumentStore(const TDocumentProfile &profile) : m_p(profile) {}

DocumentStore::~DocumentStore() = default;

Statements &DocumentStore::statements() const
{
    // Prepared once for the store's life (an entry form saves document after document);
    // prepared again when the business connection was opened anew.
    if (!m_st || !m_st->isOn(Tdbhouse::adoacccon))
        m_st = std::make_unique<Statements>(Tdbhouse::adoacccon);
    return *m_st;
}

void DocumentStore::checkFailure(const Statements &st) const
{
    if (g_failAfter >= 0 && st.count() - m_actionStart >= g_failAfter) {
        g_failAfter = -1;
        throw DbError(QStringLiteral("simulated failure"));
    }
}

bool DocumentStore::exists(const QString &number) const
{
    Statements &st = statements();
    return st.scalar(QStringLiteral("select count(*) from %1 where djh = :djh").arg(m_p.headerTable), {{"djh", number}}).toInt() > 0;
}

QVariantMap DocumentStore::storedHeader(const QString &number) const
{
    Statements &st = statements();
    const auto rows = st.select(QStringLiteral("select * from %1 where djh = :djh").arg(m_p.headerTable), {{"djh", number}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QVector<QVariantMap> DocumentStore::storedLines(const QString &number) const
{
    if (number.trimmed().isEmpty())
        return {};
    Statements &st = statements();
    return st.select(QStringLiteral("select * from %1 where djh = :djh order by iid").arg(m_p.lineTable), {{"djh", number}});
}

QVariantMap DocumentStore::lockHeader(Statements &st, const QString &number)
{
    // A second workstation re-saving or deleting the same document waits here and then sees
    // the first one's result.
    const auto rows = st.lock(m_p.headerTable, QStringLiteral("djh = :djh"), {{"djh", number}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QVector<QVariantMap> DocumentStore::readStored(Statements &st, const QString &number) const
{
    return st.select(QStringLiteral("select * from %1 where djh = :djh order by iid").arg(m_p.lineTable), {{"djh", number}});
}

void DocumentStore::undo(Statements &st, const QString &number, const QVector<QVariantMap> &stored)
{
    for (const CounterEffect &e : m_p.counters) {
        StockCounters::apply(st, e, stored, -1);
        checkFailure(st);
    }
    QStringList tables{m_p.lineTable, m_p.headerTable};
    for (const auto &x : m_p.extraTables)
        tables << x.table;
    for (const QString &t : tables) {
        st.exec(QStringLiteral("delete from %1 where djh = :djh").arg(t), {{"djh", number}});
        checkFailure(st);
    }
}

DocumentStore::Result DocumentStore::save(DocumentData doc, const QString &loadedNumber)
{
    // A new document whose number another workstation's save took after we looked is saved
    // again from the start: it then finds the number stored and takes the next free one.
    return RetryCollisions([&] { return saveOnce(doc, loadedNumber); });
}

void DocumentStore::requireStoredCodes(const DocumentData &doc) const
{
    if (m_p.partnerCodeColumn == QLatin1String("khbh") || m_p.partnerCodeColumn == QLatin1String("gysbh"))
        StoredCodes::require(m_p.partnerCodeColumn == QLatin1String("khbh") ? StoredCodes::Kind::Customer : StoredCodes::Kind::Supplier,
                             doc.header.value(m_p.partnerCodeColumn).toString());
    QSet<QString> seen;
    for (const QVariantMap &l : doc.lines) {
        const QString code = l.value(QStringLiteral("spbh")).toString();
        if (!seen.contains(code.trimmed().toLower())) {
            seen.insert(code.trimmed().toLower());
            StoredCodes::require(StoredCodes::Kind::Gas, code);
        }
    }
}

DocumentStore::Result DocumentStore::saveOnce(DocumentData doc, const QString &loadedNumber)
{
    Result res;
    QString number = doc.header.value(QStringLiteral("djh")).toString().trimmed();
    if (number.isEmpty())
        throw DbError(QStringLiteral("单据号不能为空！"));
    for (const QVariantMap &l : doc.lines)
        FieldMapping::checkLineNumbers(m_p, l);
    if (const double total = doc.header.value(QStringLiteral("zje")).toDouble(); !NumberInBounds(total))
        throw DbError(NumberBoundProblem(m_p.totalCaption.isEmpty() ? ColumnLimits::label(QStringLiteral("zje")) : m_p.totalCaption, total));

    Transaction t(Tdbhouse::adoacccon);
    Statements &st = statements();
    m_actionStart = st.count();
    const QString existsSql = QStringLiteral("select count(*) from %1 where djh = :djh").arg(m_p.headerTable);
    QVector<QVariantMap> stored;
    QVariantMap replaced;   // the stored header a change replaces
    const bool own = number == loadedNumber.trimmed();
    if (own)
        replaced = lockHeader(st, number);
    const bool isStored = own ? !replaced.isEmpty() : st.scalar(existsSql, {{"djh", number}}).toInt() > 0;
    if (isStored && own) {
        res.mode = Mode::Change;
        stored = readStored(st, number);
    } else if (isStored) {
        // Another form stored a document under this number meanwhile: never touch it.
        if (!m_p.nextNumber)
            throw DbError(QStringLiteral("单据号%1已经存在！").arg(number));
        number = m_p.nextNumber();
        if (number.isEmpty())
            throw DbError(QStringLiteral("单据号%1已经存在！").arg(doc.header.value(QStringLiteral("djh")).toString()));
        if (st.scalar(existsSql, {{"djh", number}}).toInt() > 0) {
            // stored by another workstation right after the generator looked
            throw DbError(QStringLiteral("单据号%1已经存在！").arg(number), DbError::Kind::Duplicate);
        }
        res.renumbered = true;
    }
    doc.header.insert(QStringLiteral("djh"), number);
    res.number = number;
    requireStoredCodes(doc);

    // Gas rows of the lines, read once per code.
    QHash<QString, QVariantMap> gas;
    if (!m_p.gasColumns.isEmpty()) {
        const QString sql = QStringLiteral("select %1 from s_spmcb where %2")
                                .arg(m_p.gasColumns.join(QStringLiteral(", ")), Dialect::ciEquals(QStringLiteral("spbh"), QStringLiteral(":spbh")));
        for (const QVariantMap &l : doc.lines) {
            const QString code = l.value(QStringLiteral("spbh")).toString();
            const QString k = code.trimmed().toLower();
            if (gas.contains(k))
                continue;
            const auto rows = st.select(sql, {{"spbh", code}});
            gas.insert(k, rows.isEmpty() ? QVariantMap() : rows.first());
        }
    }

    // The server line rows, computed before anything is written so that the counter rows
    // of both the stored and the new lines can be locked first.
    QVector<QVariantMap> written;
    QVector<QVariantMap> gasOf;
    written.reserve(doc.lines.size());
    gasOf.reserve(doc.lines.size());
    for (const QVariantMap &l : doc.lines) {
        const QVariantMap g = gas.value(l.value(QStringLiteral("spbh")).toString().trimmed().toLower());
        MappingSources src{&doc.header, &l, &g, nullptr};
        QVariantMap row = FieldMapping::row(m_p.lineColumns, src);
        if (m_p.completeLine)
            m_p.completeLine(row, doc.header, g);
        written << row;
        gasOf << g;
    }
    if (m_p.lockReferenced)
        m_p.lockReferenced(st, doc.header, replaced);
    StockCounters::lockRows(st, m_p.counters, {&stored, &written});

    if (res.mode == Mode::Change)
        undo(st, number, stored);

    const QString lineSql = FieldMapping::insertSql(m_p.lineTable, m_p.lineColumns);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const QVariantMap &l = doc.lines[i];
        const QVariantMap &g = gasOf[i];
        const QVariantMap &row = written[i];
        st.exec(lineSql, row);
        checkFailure(st);
        for (const auto &x : m_p.extraTables) {
            MappingSources xs{&doc.header, &l, &g, &row};
            st.exec(FieldMapping::insertSql(x.table, x.columns), FieldMapping::row(x.columns, xs));
            checkFailure(st);
        }
    }
    for (const CounterEffect &e : m_p.counters) {
        StockCounters::apply(st, e, written, +1);
        checkFailure(st);
    }
    MappingSources hs{&doc.header, nullptr, nullptr, nullptr};
    st.exec(FieldMapping::insertSql(m_p.headerTable, m_p.headerColumns), FieldMapping::row(m_p.headerColumns, hs));
    checkFailure(st);
    if (m_p.afterSave) {
        m_p.afterSave(st, doc.header, replaced);
        checkFailure(st);
    }
    t.commit();
    return res;
}

bool DocumentStore::remove(const QString &number)
{
    if (number.trimmed().isEmpty())
        return false;   // lines without a document (opening-debt lines) are never touched
    return RetryCollisions([&] { return removeOnce(number); });
}

bool DocumentStore::removeOnce(const QString &number)
{
    Transaction t(Tdbhouse::adoacccon);
    Statements &st = statements();
    m_actionStart = st.count();
    const QVariantMap header = lockHeader(st, number);
    if (header.isEmpty())
        return false;
    if (m_p.lockReferenced)
        m_p.lockReferenced(st, QVariantMap(), header);
    const QVector<QVariantMap> stored = readStored(st, number);
    StockCounters::lockRows(st, m_p.counters, {&stored});
    undo(st, number, stored);
    if (m_p.afterDelete) {
        m_p.afterDelete(st, header);
        checkFailure(st);
    }
    t.commit();
    return true;
}
