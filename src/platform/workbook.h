#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QByteArray>
#include <QHash>

// The first sheet of an Excel workbook (.xls through libfreexl, .xlsx through our own
// reader), every cell as the workbook shows it: whole numbers without ".0", dates as
// "yyyy-MM-dd", text as stored, trimmed.
class Workbook {
public:
    // Reads the file; false with a clear message in `error` when it is not a readable
    // workbook (missing, empty, truncated, password-protected, another kind of file).
    bool open(const QString &path, QString *error = nullptr);
    // An .xlsx workbook held in memory.
    bool openXlsxData(const QByteArray &data, QString *error = nullptr);
    // A sheet given as its rows of cell texts (trimmed as a read sheet's are).
    static Workbook fromRows(const QVector<QStringList> &rows);

    int rowCount() const { return m_rowCount; }   // up to the last row that holds a value
    int columnCount() const { return m_columnCount; }
    QString cell(int row, int column) const;          // 0-based; empty outside the sheet
    // Every row up to its own last value (built on demand: the cells are held sparsely).
    QVector<QStringList> rows() const;

    // A sheet with more cells holding a value than this is refused as unreadable.
    static constexpr int MaxCells = 1000000;

    // True when the compound file holds a workbook that opens only with its password.
    static bool passwordProtected(const QByteArray &compoundFile);
    // Text of a number as a sheet shows it without a format: 3 -> "3", 2.5 -> "2.5".
    static QString numberText(double v);
    // Excel serial day number -> date (1900 system, or 1904 when `date1904`).
    static QString serialDateText(double serial, bool date1904);

private:
    bool openXls(const QString &path, QString *error);
    bool readXlsx(const QByteArray &data, QString *why);
    bool setCell(int row, int column, const QString &text);   // false beyond MaxCells
    void clear();
    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }
    QHash<qint64, QString> m_cells;
    int m_rowCount = 0;
    int m_columnCount = 0;
};
