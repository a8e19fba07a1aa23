#pragma once
#include <QAbstractTableModel>
#include <QVector>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include "platform/rowsource.h"

// Column of a list grid: the field it shows, its title, how values are typed and shown.
struct GridColumn {
    enum class Type { Text, Integer, Float, Date, Other };
    QString field;
    QString title;
    Type type = Type::Text;
    QString format;        // Float: decimals as "0.00", or Money; Date: "yyyy-MM-dd" (default)
    int width = 80;        // pixels
    bool visible = true;
    bool footerSum = false;
    bool editable = false;   // typed over in place (the grid's edit triggers permitting)

    // The format of a money column without decimals of its own: rounded to cents, shortest
    // form. A money column formatted "0.00" shows its cents with two decimals.
    inline static const QString Money = QStringLiteral("money");
    // A column shown rounded to cents ("money" or "0.00").
    bool isMoney() const { return format == Money || format == QLatin1String("0.00"); }
};

// The read-only model behind every list grid: the rows of a source (a query), row numbers in
// the vertical header, sorting by a title click. A source that has read its first rows only
// (a query opened by Query::openFirst) shows those; the next page of as many is read when the
// view scrolls to their end (fetchMore), and all the rest before a search (findRow) or
// anything that calls fetchAll(). A source that can seek (RowSource::canSeek) is sorted by
// the database, which then reads the page the cursor's row stands on in the new order; its
// end (seekEnd) is read as the last page, the rows held then standing after rowsBefore()
// others, which are read a page at a time as the view scrolls up to them (fetchBefore).
// Other sources are sorted here, after reading all their rows. A failed read is reported by
// fetchFailed and leaves the rows shown; nothing more is read then.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    // Takes the rows of an opened source (columns not set: one per field); a partial source
    // is followed by a source of its own for the rest.
    void load(const RowSource &rows);
    bool isComplete() const;         // every row of the list is held
    // Rows of the list before the first one held (after a seek to the end or a sort).
    int rowsBefore() const { return m_base; }
    bool canFetchBefore() const;
    int fetchBefore();               // the page before the rows held; rows added (errors reported)
    bool seekEnd();                  // the last page of the list alone (false: reported failure)
    bool seekStart();                // the first page of the list alone
    // Sorts as sort() does; returns the row where the row `row` stands afterwards (-1: not
    // among the rows held, or no row given).
    int sortKeeping(int column, Qt::SortOrder order, int row);
    void fetchAll();                 // the rest of a partial query (errors thrown)
    // The first row for which `match` holds, reading further pages until one does; -1 when
    // none does. `exists` (a condition over the source's fields with its values, see
    // RowSource::countWhere) tells beforehand whether any row of the whole list matches, so an
    // absent row is not searched for by reading every row. Errors thrown.
    int findForward(const std::function<bool(int row)> &match, const QString &exists, const QVariantMap &values);
    int totalRows() const;           // all rows, counted by the database while partial
    // Every row's values of `fields`, also of rows not fetched yet (the database reads them
    // for this alone while partial). Errors thrown.
    void scan(const QStringList &fields, const std::function<void(const QVariantList &)> &row) const;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void setRows(const QStringList &fields, const QVector<QVariantList> &rows);
    void clear();
    bool isActive() const { return m_active; }   // a list has been loaded (possibly empty)

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Editable columns take a typed value (kept in the row) and report it by cellEdited.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Raw value by row and field name (any field of the query, shown or not).
    QVariant value(int row, const QString &field) const;
    QString displayText(int row, int column) const;
    int findRow(const QString &field, const QVariant &value) const;   // -1 when absent
    static QString formatValue(const QVariant &v, const GridColumn &c);

signals:
    void cellEdited(int row, const QString &field);
    void fetchFailed(const QString &reason);

private:
    int fieldIndex(const QString &field) const;
    bool completeQuietly() const;
    void append(const QVector<QVariantList> &rows);
    void readPage();   // the next page of a partial query (errors thrown)
    void fail(const QString &reason);
    void dropSpentSource();
    void replaceRows(const QVector<QVariantList> &rows, int base);
    int m_base = 0;    // rows of the list before m_rows
    std::shared_ptr<RowSource> m_rest;   // the partial source the rest comes from
    QVector<GridColumn> m_columns;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    QVector<int> m_columnField;   // column -> field index (-1 when the query lacks it)
    bool m_active = false;
};
