#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <iterator>
#include <memory>

// What a read gave: its field names and its rows of values. A field is read by name
// (letter case aside), resolved to its column once for the whole result, or by column.
// Copies share the values; a Row keeps its result alive.
class Rows {
    struct Data {
        QStringList fields;
        QHash<QString, int> at;   // lower-case field name -> column
        QVector<QVariantList> rows;
    };

public:
    class Row {
    public:
        Row() = default;
        bool isValid() const { return m_data != nullptr; }   // false: a row past the end
        bool isEmpty() const { return !m_data || m_data->fields.isEmpty(); }   // no row, or no fields
        // The value of the field; null when the result has no such field or this is no row.
        QVariant value(const QString &field) const;
        QVariant value(int column) const;
        QString str(const QString &field) const { return value(field).toString(); }
        double num(const QString &field) const { return value(field).toDouble(); }
        const QVariantList &values() const;
        QVariantMap toMap() const;   // field names in lower case
    private:
        friend class Rows;
        Row(std::shared_ptr<const Data> data, int at) : m_data(std::move(data)), m_at(at) {}
        std::shared_ptr<const Data> m_data;
        int m_at = -1;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = int;
        using pointer = void;
        using reference = Row;
        const_iterator(const Rows *rows, int at) : m_rows(rows), m_at(at) {}
        Row operator*() const { return m_rows->at(m_at); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_at == o.m_at; }
        bool operator!=(const const_iterator &o) const { return m_at != o.m_at; }
    private:
        const Rows *m_rows;
        int m_at;
    };

    Rows();
    Rows(const QStringList &fields, QVector<QVariantList> rows);

    const QStringList &fields() const { return m_data->fields; }
    int column(const QString &field) const;   // letter case aside; -1 when absent
    int size() const { return int(m_data->rows.size()); }
    bool isEmpty() const { return m_data->rows.isEmpty(); }
    Row at(int row) const;                    // an invalid Row past the end
    Row value(int row) const { return at(row); }
    Row first() const { return at(0); }
    QVariant value(int row, const QString &field) const { return at(row).value(field); }
    const QVector<QVariantList> &values() const { return m_data->rows; }
    QVector<QVariantMap> toMaps() const;      // each row by its field names in lower case

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    std::shared_ptr<const Data> m_data;
};
