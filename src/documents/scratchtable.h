#pragma once
#include "documents/documentprofile.h"
#include <QAbstractTableModel>

class PreparedStatements;

// The local scratch table of an entry form (same name as the server line table): it holds
// the lines of the one document being edited, pre-filled with blank lines.
class ScratchTable {
public:
    static constexpr int BlankLines = 50;
    explicit ScratchTable(const TDocumentProfile &profile);

    const TDocumentProfile &profile() const { return m_p; }
    // Empties the table and adds the blank lines carrying the number.
    void reset(const QString &number);
    void clear();
    void appendBlank(const QString &number, int count = BlankLines);
    // Replaces the content with a stored document's lines (the change path).
    void loadStored(const QVector<QVariantMap> &storedLines, const QVariantMap &current = {});
    // Replaces the content with the given lines (values by scratch column name), e.g. the
    // lines picked from another document.
    void replaceLines(const QVector<QVariantMap> &lines);
    // Deletes the blank lines (blank column null or equal to the blank value).
    void dropBlank();
    QVector<QVariantMap> lines() const;   // every line in entry order, with iid
    int count() const;
    // Exact sum of the total column over the table (each amount as typed); null when there
    // is nothing to sum.
    QVariant total() const;
    static QString totalText(const QVariant &total);   // to the cent: "1234.5"; "0" for null
    // Runs the line formula and stores the line (by its iid). A number of the line, typed or
    // computed, outside the bound of stored amounts throws DbError naming its grid column.
    void post(QVariantMap &line);
    // The most characters a text field of a line can hold (0: no limit).
    int textLimit(const QString &field) const;
    // Appends a line the operator added after the prepared ones (every column null).
    int appendEmpty();
    // Print pages: every line in entry order gets number + "_" + page, `perPage` lines a page
    // (1 or less: one line a page).
    void assignPageKeys(const QString &number, int perPage);

private:
    QString columnList() const;
    void load(const QVector<FieldMap> &maps, const QVector<QVariantMap> &rows, const QVariantMap &current);
    void insertBlank(PreparedStatements &st, const QString &number, int count);
    const TDocumentProfile &m_p;
};

// The editable model of the entry grid over the scratch table: the profile's grid columns,
// a line posted (formula, stored, total) whenever one of its cells is changed.
class ScratchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ScratchModel(ScratchTable &table, QObject *parent = nullptr);

    void reload();                       // reads the table in entry order
    bool isOpen() const { return m_open; }
    void close();
    const QVariantMap &line(int row) const { return m_rows.at(row); }
    int columnOf(const QString &field) const;
    // Sets one field of a line and posts it (the pick copies several fields at once).
    bool setLineValues(int row, const QVariantMap &values);
    int appendEmptyLine();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString displayNumber(const QVariant &v);
    // Why a number cell refuses the text typed into it.
    static QString numberProblem(const QString &title, const QString &text);

signals:
    void posted();    // a line was stored: the total may have changed
    void refused(const QString &message);   // a value or line was not stored, and why

private:
    ScratchTable &m_table;
    QVector<QVariantMap> m_rows;
    bool m_open = false;
};
