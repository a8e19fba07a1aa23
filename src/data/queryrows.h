/*
 * Presents a query result through the RowSource interface, so that its user can page, seek, count
 * and scan without touching the query classes. Calls pass to m_pages, which goes on from where the
 * query stood. The rows that nextRows, previousRows and the seeks return go to the caller only,
 * and m_rows stays as the constructor set it. rest and ordered build further sources from the same
 * paged query.
 */
#pragma once
#include "data/dialect.h"
#include "data/pagedquery.h"
#include "data/query.h"
#include "platform/rowsource.h"

// An opened query as the rows of a list grid: the rows it has fetched and, when it was
// opened with its first rows only, its PagedQuery, which reads the rest page by page.
class QueryRows : public RowSource {
public:
    // Takes fetchedRows() and not rows(), since rows() would first fetch the rest of a partial
    // result and leave nothing to page.
    explicit QueryRows(const Query &q) : m_pages(q.pages()), m_rows(q.fetchedRows()) {}
    QueryRows(const PagedQuery &pages, const QVector<QVariantList> &rows) : m_pages(pages), m_rows(rows) {}

    QStringList fields() const override { return m_pages.fields(); }
    QVector<QVariantList> fetchedRows() const override { return m_rows; }
    bool isPartial() const override { return m_pages.isPartial(); }
    int pageRows() const override { return m_pages.pageRows(); }
    QVector<QVariantList> nextRows(int rows) override { return m_pages.nextRows(rows); }
    int countAll() const override { return m_pages.countAll(); }
    int countWhere(const QString &condition, const QVariantMap &values) const override
    {
        return m_pages.countWhere(condition, values);
    }
    void scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const override
    {
        m_pages.scan(fields, row);
    }
    std::unique_ptr<RowSource> rest() const override { return std::make_unique<QueryRows>(m_pages, m_rows); }

    bool canSeek() const override { return m_pages.canSeek(); }
    std::unique_ptr<RowSource> ordered(const QString &field, bool descending, bool text) const override
    {
        // Text is sorted by the expression that Dialect::ciKey makes of the field, other values by
        // the field itself. The new source starts without rows, as those held here follow the old
        // order.
        return std::make_unique<QueryRows>(m_pages.reordered(text ? Dialect::ciKey(field) : field, descending),
                                           QVector<QVariantList>());
    }
    QVector<QVariantList> seekFirst(int rows) override { return m_pages.seekFirst(rows); }
    QVector<QVariantList> seekLast(int rows) override { return m_pages.seekLast(rows); }
    QVector<QVariantList> seekAt(const QString &field, const QVariant &value, int rows) override
    {
        return m_pages.seekAt(field, value, rows);
    }
    QVector<QVariantList> previousRows(int rows) override { return m_pages.previousRows(rows); }
    bool hasBefore() const override { return m_pages.hasBefore(); }
    int countBefore() const override { return m_pages.countBefore(); }

private:
    PagedQuery m_pages;
    QVector<QVariantList> m_rows;   // read so far
};
