#pragma once
#include "data/dialect.h"
#include "data/query.h"
#include "platform/rowsource.h"

// An opened query as the rows of a list grid: the rows it has fetched and, when it was
// opened with its first rows only, a copy of it that reads the rest page by page.
class QueryRows : public RowSource {
public:
    explicit QueryRows(const Query &q) : m_q(q) {}

    QStringList fields() const override { return m_q.fields(); }
    QVector<QVariantList> fetchedRows() const override { return m_q.fetchedRows(); }   // rows() would read the rest
    bool isPartial() const override { return m_q.isPartial(); }
    int pageRows() const override { return m_q.pageRows(); }
    QVector<QVariantList> nextRows(int rows) override { return m_q.nextRows(rows); }
    int countAll() const override { return m_q.countAll(); }
    int countWhere(const QString &condition, const QVariantMap &values) const override
    {
        return m_q.countWhere(condition, values);
    }
    void scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const override
    {
        m_q.scan(fields, row);
    }
    std::unique_ptr<RowSource> rest() const override { return std::make_unique<QueryRows>(m_q); }

    bool canSeek() const override { return m_q.canSeek(); }
    std::unique_ptr<RowSource> ordered(const QString &field, bool descending, bool text) const override
    {
        return std::make_unique<QueryRows>(m_q.reordered(text ? Dialect::ciKey(field) : field, descending));
    }
    QVector<QVariantList> seekFirst(int rows) override { return m_q.seekFirst(rows); }
    QVector<QVariantList> seekLast(int rows) override { return m_q.seekLast(rows); }
    QVector<QVariantList> seekAt(const QString &field, const QVariant &value, int rows) override
    {
        return m_q.seekAt(field, value, rows);
    }
    QVector<QVariantList> previousRows(int rows) override { return m_q.previousRows(rows); }
    bool hasBefore() const override { return m_q.hasBefore(); }
    int countBefore() const override { return m_q.countBefore(); }

private:
    Query m_q;
};
