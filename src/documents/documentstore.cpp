#include "documents/documentstore.h"
#include "documents/fieldmapping.h"
#include "documents/stockcounters.h"
#include "data/collision.h"
#include "data/columnlimits.h"
#include "data/preparedstatements.h"
#include "data/rowbatches.h"
#include "data/storedcodes.h"
#include "common/typedvalues.h"
#include <QHash>

// An insert of mapped columns: its statement text and the columns' sources, worked out once;
// its parameters are its columns, in order. `rowColumns`: the columns of the server line its
// "r." sources read by place.
struct DocumentStore::MappedInsert {
    MappedInsert(const QString &table, const QVector<FieldMap> &maps, const QStringList &rowColumns = {})
        : columns(maps, rowColumns), sql(FieldMapping::insertSql(table, maps)), table(table), names(columns.columns())
    {
    }
    MappedColumns columns;
    QString sql;
    QString table;
    QStringList names;   // the columns, in order
    // Rows a statement inserts at most: a document's lines go in a few statements, each
    // well within both engines' count of values.
    static constexpr int Rows = 64;
};

struct DocumentStore::Inserts {
    explicit Inserts(const TDocumentProfile &p) : line(p.lineTable, p.lineColumns), header(p.headerTable, p.headerColumns)
    {
        for (const auto &x : p.extraTables)
            extras.append(std::make_shared<MappedInsert>(x.table, x.columns, line.names));
    }
    MappedInsert line;
    QVector<std::shared_ptr<MappedInsert>> extras;
    MappedInsert header;
    mutable StockCounters::StatementTexts counters;   // the counter moves' statements, once made
};

DocumentStore::DocumentStore(const TDocumentProfile &profile, SimulatedFailure *failure) : m_p(profile), m_failure(failure) {}

DocumentStore::~DocumentStore() = default;

PreparedStatements &DocumentStore::statements() const
{
    // Prepared once for the store's life (an entry form saves document after document);
    // prepared again when the business connection was opened anew.
    if (!m_st || !m_st->isOn(Tdbhouse::adoacccon))
        m_st = std::make_unique<PreparedStatements>(Tdbhouse::adoacccon);
    return *m_st;
}

const DocumentStore::Inserts &DocumentStore::inserts() const
{
    if (!m_inserts)
        m_inserts = std::make_unique<Inserts>(m_p);
    return *m_inserts;
}

void DocumentStore::checkFailure(const PreparedStatements &st, bool last) const
{
    if (m_failure && m_failure->afterStatements >= 0 && (last || st.count() - m_actionStart >= m_failure->afterStatements)) {
        m_failure->afterStatements = -1;
        throw DbError(QStringLiteral("simulated failure"));
    }
}

bool DocumentStore::exists(const QString &number) const
{
    PreparedStatements &st = statements();
    return st.scalar(QStringLiteral("select count(*) from %1 where djh = :djh").arg(m_p.headerTable), {{"djh", number}}).toInt() > 0;
}

QVariantMap DocumentStore::storedHeader(const QString &number) const
{
    PreparedStatements &st = statements();
    return st.select(QStringLiteral("select * from %1 where djh = :djh").arg(m_p.headerTable), {{"djh", number}}).first().toMap();
}

QVector<QVariantMap> DocumentStore::storedLines(const QString &number) const
{
    if (number.trimmed().isEmpty())
        return {};
    PreparedStatements &st = statements();
    return st.select(QStringLiteral("select * from %1 where djh = :djh order by iid").arg(m_p.lineTable), {{"djh", number}})
        .toMaps();
}

QVariantMap DocumentStore::lockHeader(PreparedStatements &st, const QString &number)
{
    // A second workstation re-saving or deleting the same document waits here and then sees
    // the first one's result.
    return st.lock(m_p.headerTable, QStringLiteral("djh = :djh"), {{"djh", number}}).first().toMap();
}

ServerLines DocumentStore::readStored(PreparedStatements &st, const QString &number) const
{
    return ServerLines::fromRows(inserts().line.names,
                                 st.select(QStringLiteral("select * from %1 where djh = :djh order by iid").arg(m_p.lineTable), {{"djh", number}}));
}

void DocumentStore::deleteStored(PreparedStatements &st, const QString &number)
{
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

QVector<QVariantMap> DocumentStore::requireStoredCodes(PreparedStatements &st, DocumentData &doc) const
{
    if (m_p.partnerKind) {
        const QString code = doc.header.value(m_p.partnerCodeColumn).toString();
        if (!code.trimmed().isEmpty()) {
            // The partner as stored, as a pick gives it: the code's own spelling and the name
            // (and the contact, when none was given), whatever was typed; the lines and the
            // rows they add take them from the header.
            const QString name = m_p.partnerNameColumn;
            const QVariantMap row =
                StoredCodes::requireAll(st, *m_p.partnerKind, {code}, {m_p.partnerCodeColumn, name, QStringLiteral("lxr")}).value(0);
            doc.header.insert(m_p.partnerCodeColumn, row.value(m_p.partnerCodeColumn).toString());
            doc.header.insert(name, row.value(name).toString());
            if (doc.header.value(QStringLiteral("lxr")).toString().trimmed().isEmpty())
                doc.header.insert(QStringLiteral("lxr"), row.value(QStringLiteral("lxr")).toString());
        }
    }
    // The gases of the lines, each once, in the order the lines name them.
    if (m_p.lineGasColumn.isEmpty())
        return QVector<QVariantMap>(doc.lines.size());
    QStringList codes;
    QHash<QString, int> at;   // gas code in lower case -> place in `codes`
    QVector<int> gasOfLine;
    gasOfLine.reserve(doc.lines.size());
    for (const QVariantMap &l : doc.lines) {
        const QString code = l.value(m_p.lineGasColumn).toString();
        const auto it = at.constFind(code.trimmed().toLower());
        if (it != at.constEnd()) {
            gasOfLine << *it;
        } else {
            gasOfLine << int(codes.size());
            at.insert(code.trimmed().toLower(), int(codes.size()));
            codes << code;
        }
    }
    if (codes.isEmpty())
        return QVector<QVariantMap>(doc.lines.size());
    const QVector<QVariantMap> rows = StoredCodes::requireAll(st, StoredCodes::Kind::Gas, codes, m_p.gasColumns);
    QVector<QVariantMap> gas(codes.size());
    for (int i = 0; i < codes.size(); ++i)
        for (const QString &c : m_p.gasColumns)
            if (rows[i].contains(c.toLower()))
                gas[i].insert(c.toLower(), rows[i].value(c.toLower()));
    QVector<QVariantMap> out;
    out.reserve(gasOfLine.size());
    for (const int g : std::as_const(gasOfLine))
        out << gas[g];
    return out;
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
    PreparedStatements &st = statements();
    m_actionStart = st.count();
    ServerLines stored{inserts().line.names, {}};
    QVariantMap replaced;   // the stored header a change replaces
    // Every action on a document holds its number before any other row: a change and a delete
    // lock the stored header; a new document inserts its header first, which waits for another
    // save or delete of that number still in progress and then finds the number free or taken.
    const Inserts &ins = inserts();
    PreparedStatement &claimIns = st.prepare(ins.header.sql + QStringLiteral(" on conflict (djh) do nothing"));
    const auto claim = [&](const QString &n) {
        doc.header.insert(QStringLiteral("djh"), n);
        const int rows = st.exec(claimIns, ins.header.columns.values({&doc.header, nullptr, nullptr, nullptr}));
        checkFailure(st);
        return rows > 0;
    };
    if (number == loadedNumber.trimmed())
        replaced = lockHeader(st, number);
    if (!replaced.isEmpty()) {
        res.mode = Mode::Change;
    } else if (!claim(number)) {
        // Another form stored a document under this number meanwhile: never touch it.
        if (!m_p.nextNumber)
            throw DbError(QStringLiteral("单据号%1已经存在！").arg(number));
        number = m_p.nextNumber();
        if (number.isEmpty())
            throw DbError(QStringLiteral("单据号%1已经存在！").arg(doc.header.value(QStringLiteral("djh")).toString()));
        if (!claim(number)) {
            // stored by another workstation right after the generator looked
            throw DbError(QStringLiteral("单据号%1已经存在！").arg(number), DbError::Kind::Duplicate);
        }
        res.renumbered = true;
    }
    doc.header.insert(QStringLiteral("djh"), number);
    res.number = number;
    // The partner and gases as stored (shared locks only). The header takes the partner's
    // stored code and name: a new one claimed as typed is written again when they differ.
    const QVariantList claimed = ins.header.columns.values({&doc.header, nullptr, nullptr, nullptr});
    const QVector<QVariantMap> gasOf = requireStoredCodes(st, doc);
    if (res.mode == Mode::New) {
        const QVariantList checked = ins.header.columns.values({&doc.header, nullptr, nullptr, nullptr});
        if (checked != claimed) {
            QStringList set;
            for (const QString &c : ins.header.names)
                set << QStringLiteral("%1 = :%1").arg(c);
            st.exec(st.prepare(QStringLiteral("update %1 set %2 where djh = :djh").arg(m_p.headerTable, set.join(QStringLiteral(", ")))),
                    checked);
            checkFailure(st);
        }
    } else {
        stored = readStored(st, number);
    }

    // The server lines, each one's values in the order of the line columns, computed before
    // anything else is written.
    QVector<QVariantList> written;
    written.reserve(doc.lines.size());
    const QVariantList lineFixed = ins.line.columns.documentValues({&doc.header, nullptr, nullptr, nullptr});
    for (int i = 0; i < doc.lines.size(); ++i) {
        const MappingSources src{&doc.header, &doc.lines[i], &gasOf[i]};
        if (m_p.completeLine) {
            ServerLine row(ins.line.columns, ins.line.columns.values(src, lineFixed));
            m_p.completeLine(row, doc.header, gasOf[i]);
            written << row.values();
        } else {
            written << ins.line.columns.values(src, lineFixed);
        }
    }
    if (m_p.lockReferenced)
        m_p.lockReferenced(st, doc.header, replaced);

    if (res.mode == Mode::Change)
        deleteStored(st, number);
    // The lines, then the rows each line adds to the other tables.
    insertRows(st, ins.line, written);
    for (const auto &x : ins.extras) {
        const QVariantList fixed = x->columns.documentValues({&doc.header, nullptr, nullptr, nullptr});
        QVector<QVariantList> rows;
        rows.reserve(doc.lines.size());
        for (int i = 0; i < doc.lines.size(); ++i) {
            const MappingSources xs{&doc.header, &doc.lines[i], &gasOf[i], &written[i]};
            rows << x->columns.values(xs, fixed);
        }
        insertRows(st, *x, rows);
    }
    // The counters: the stored lines taken off, the new ones put on.
    StockCounters::move(st, m_p.counters, stored, {ins.line.names, written}, [&] { checkFailure(st); }, &ins.counters);
    // The header of a change last, in place of the one deleted (its number locked all along).
    if (res.mode == Mode::Change && !claim(number))
        throw DbError(QStringLiteral("单据号%1已经存在！").arg(number), DbError::Kind::Duplicate);
    if (m_p.afterSave) {
        m_p.afterSave(st, doc.header, replaced);
        checkFailure(st);
    }
    checkFailure(st, true);
    t.commit();
    return res;
}

void DocumentStore::insertRows(PreparedStatements &st, const MappedInsert &insert, const QVector<QVariantList> &rows) const
{
    int from = 0;
    for (const int n : RowBatches::chunks(int(rows.size()), MappedInsert::Rows)) {
        st.exec(st.prepare(RowBatches::valuesInsert(insert.table, insert.names, n)), RowBatches::flat(rows, from, n));
        checkFailure(st);
        from += n;
    }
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
    PreparedStatements &st = statements();
    m_actionStart = st.count();
    const QVariantMap header = lockHeader(st, number);
    if (header.isEmpty())
        return false;
    if (m_p.lockReferenced)
        m_p.lockReferenced(st, QVariantMap(), header);
    StockCounters::move(st, m_p.counters, readStored(st, number), {inserts().line.names, {}}, [&] { checkFailure(st); },
                        &inserts().counters);
    deleteStored(st, number);
    if (m_p.afterDelete) {
        m_p.afterDelete(st, header);
        checkFailure(st);
    }
    checkFailure(st, true);
    t.commit();
    return true;
}
