/*
 * Builds a read-only result table shared by its copies and rows, and reads its cells by name or
 * column: names go through a lower-case index made once in the constructor, and an unknown name or
 * a row out of range reads as null.
 */
#include "data/rows.h"

namespace {
const QVariantList kNoValues;
}

// An empty result still gets a Data, because fields(), size() and column() use m_data without a
// null check.
Rows::Rows() : m_data(std::make_shared<const Data>()) {}

Rows::Rows(const QStringList &fields, QVector<QVariantList> rows)
{
    auto d = std::make_shared<Data>();
    d->fields = fields;
    for (int i = 0; i < fields.size(); ++i)   // of two equal names the last one counts
        d->at.insert(fields[i].toLower(), i);
    d->rows = std::move(rows);
    m_data = std::move(d);
}

int Rows::column(const QString &field) const { return m_data->at.value(field.toLower(), -1); }

Rows::Row Rows::at(int row) const
{
    if (row < 0 || row >= m_data->rows.size())
        return Row();
    return Row(m_data, row);
}

QVector<QVariantMap> Rows::toMaps() const
{
    QVector<QVariantMap> out;
    out.reserve(size());
    for (int r = 0; r < size(); ++r)
        out << at(r).toMap();
    return out;
}

QVariant Rows::Row::value(const QString &field) const
{
    if (!m_data)
        return QVariant();
    return value(m_data->at.value(field.toLower(), -1));
}

QVariant Rows::Row::value(int column) const
{
    if (!m_data)
        return QVariant();
    // Rows::at has already checked m_at against the row count. The column may be -1 or too large,
    // which value() turns into a null.
    return m_data->rows.at(m_at).value(column);
}

const QVariantList &Rows::Row::values() const { return m_data ? m_data->rows.at(m_at) : kNoValues; }

QVariantMap Rows::Row::toMap() const
{
    QVariantMap out;
    if (!m_data)
        return out;
    const QVariantList &v = m_data->rows.at(m_at);
    for (int i = 0; i < m_data->fields.size(); ++i)
        out.insert(m_data->fields[i].toLower(), v.value(i));
    return out;
}
