#pragma once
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

private:
    Query m_q;
};
