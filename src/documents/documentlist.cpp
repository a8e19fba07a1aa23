/*
 * Builds the statements of a document list and binds their values on the Query the caller passes.
 * where() writes the filter's condition and bindFilter() supplies its values, so both must test
 * the dates alike or a placeholder and its value no longer match. Table names, column names, order
 * and expressions become part of the SQL text, while filter values and document numbers are bound.
 */
#include "documents/documentlist.h"
#include "documents/fieldmapping.h"
#include "data/dialect.h"
#include "data/query.h"

namespace DocumentList {
namespace {
// With no name, a start date and no end date, the column khmc gives "khmc is not null and drq >=
// :from".
QString where(const QString &nameColumn, const Filter &f)
{
    // No name typed: every name contains it, only a row without one is left out (as the
    // LIKE of an empty pattern leaves it out), with no name compared.
    QString w = f.partnerName.isEmpty() ? nameColumn + QStringLiteral(" is not null")
                                        : Dialect::ciLike(nameColumn, QStringLiteral(":name"));
    if (f.from.isValid())
        w += QStringLiteral(" and drq >= :from");
    if (f.to.isValid())
        w += QStringLiteral(" and drq <= :to");
    return w;
}

void bindFilter(Query &q, const Filter &f)
{
    q.bind(QStringLiteral(":name"), Dialect::likeContains(f.partnerName));
    if (f.from.isValid())
        q.bind(QStringLiteral(":from"), Dialect::dateParam(f.from));
    if (f.to.isValid())
        q.bind(QStringLiteral(":to"), Dialect::dateParam(f.to));
}
}

QDate filterDate(const QString &text)
{
    // Blanks alone also count as no date, and the filter then leaves that end open.
    return text.trimmed().isEmpty() ? QDate() : FieldMapping::parseDate(text);
}

void setHeaderQuery(Query &q, const TDocumentProfile &p, const Filter &f)
{
    setTableQuery(q, p.headerTable, p.partnerNameColumn, f, QStringLiteral("djh"));
}

void setTableQuery(Query &q, const QString &table, const QString &nameColumn, const Filter &f, const QString &order)
{
    // One arg() call fills all three places, so a "%1" inside an inserted text is not replaced in
    // turn.
    q.setSql(QStringLiteral("select * from %1 where (%2) order by %3").arg(table, where(nameColumn, f), order));
    bindFilter(q, f);
}

void setTotalQuery(Query &q, const TDocumentProfile &p, const Filter &f)
{
    // Selects the single amounts rather than a sum, since totalText() adds them up.
    q.setSql(QStringLiteral("select zje from %1 where (%2)").arg(p.headerTable, where(p.partnerNameColumn, f)));
    bindFilter(q, f);
}

void setTableSummary(Query &q, const QString &table, const QString &nameColumn, const Filter &f, const QStringList &expressions)
{
    q.setSql(QStringLiteral("select %1 from %2 where (%3)").arg(expressions.join(QStringLiteral(", ")), table, where(nameColumn, f)));
    bindFilter(q, f);
}

void setLinesQuery(Query &q, const TDocumentProfile &p, const QString &number)
{
    q.setSql(QStringLiteral("select * from %1 where djh = :djh order by iid").arg(p.lineTable));
    q.bind(QStringLiteral(":djh"), number);
}

QString totalText(Query &q) { return SumAmounts(q); }
}
