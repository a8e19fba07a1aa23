#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The rows a list grid shows, as their source hands them over: the names of the fields, the
// rows read so far and, for a source that reads a page at a time, the rest when asked.
// Failures throw PlatformError.
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual QStringList fields() const = 0;
    virtual QVector<QVariantList> fetchedRows() const = 0;   // read so far
    virtual bool isPartial() const = 0;                      // rows are left to read
    virtual int pageRows() const = 0;                        // rows of one page
    // The next `rows` rows after the last one read (all that are left when `rows` < 0),
    // returned, not kept.
    virtual QVector<QVariantList> nextRows(int rows) = 0;
    // Rows of the whole list, without reading them.
    virtual int countAll() const = 0;
    // Rows of the whole list for which `condition` (over its fields, with `values`) holds.
    virtual int countWhere(const QString &condition, const QVariantMap &values) const = 0;
    // Every row of the whole list, only `fields` of it, handed to `row` as it is read.
    virtual void scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const = 0;
    // A source of its own that goes on reading where this one stands.
    virtual std::unique_ptr<RowSource> rest() const = 0;

    // A source that reads the list in the database's order can also read it from its end,
    // from a given row, backwards, and in another order; the others cannot (the defaults).
    virtual bool canSeek() const { return false; }
    // The same list ordered by `field` first (text compared case-insensitively when `text`),
    // descending when asked, then in its own order; nothing read yet.
    virtual std::unique_ptr<RowSource> ordered(const QString &field, bool descending, bool text) const
    {
        Q_UNUSED(field); Q_UNUSED(descending); Q_UNUSED(text);
        return nullptr;
    }
    // `rows` rows (all when < 0) from the start, from the end (the last ones, in order), or
    // from the row whose `field` holds `value` on (from the start when none does); the source
    // goes on after them (nextRows) and before them (previousRows).
    virtual QVector<QVariantList> seekFirst(int rows) { Q_UNUSED(rows); return {}; }
    virtual QVector<QVariantList> seekLast(int rows) { Q_UNUSED(rows); return {}; }
    virtual QVector<QVariantList> seekAt(const QString &field, const QVariant &value, int rows)
    {
        Q_UNUSED(field); Q_UNUSED(value);
        return seekFirst(rows);
    }
    // The `rows` rows before the first one read, in order; whether there may be any; how many.
    virtual QVector<QVariantList> previousRows(int rows) { Q_UNUSED(rows); return {}; }
    virtual bool hasBefore() const { return false; }
    virtual int countBefore() const { return 0; }
};
