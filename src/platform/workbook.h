#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QByteArray>
#include <QHash>

// What a sheet may hold: its rows (a title row included) and the columns that are
// read. A value in a row beyond `rows` refuses the sheet; cells beyond `columns` are
// not kept. The most a workbook of this shape can need follows from it: a larger file,
// or a part that inflates beyond that, is refused as soon as it is seen.
struct SheetShape {
    int rows = 1048576;
    int columns = 16384;
    qint64 cells() const;          // at most Workbook::MaxCells
    qint64 textChars() const;      // the text of its cells and shared strings
    qint64 sheetBytes() const;     // the sheet as XML
    qint64 sharedBytes() const;    // its shared strings as XML
    qint64 fileBytes() const;      // the workbook file
};

// The first sheet of an Excel workbook (.xls through libfreexl, .xlsx through our own
// reader), every cell as the workbook shows it: whole numbers without ".0", dates as
// "yyyy-MM-dd", text as stored, trimmed.
class Workbook {
public:
    using Shape = SheetShape;
    // The sheet an import reads: the 65,536 rows of an Excel 97 sheet (its title row and
    // 65,535 rows of data), the import's columns.
    static Shape importShape(int columns) { return Shape{65536, columns}; }

    // Reads the file; false with a clear message in `error` when it is not a readable
    // workbook (missing, empty, truncated, password-protected, another kind of file, or
    // more than a sheet of `shape` can hold).
    bool open(const QString &path, QString *error = nullptr, const Shape &shape = Shape());
    // An .xlsx workbook held in memory.
    bool openXlsxData(const QByteArray &data, QString *error = nullptr, const Shape &shape = Shape());
    // A sheet given as its rows of cell texts (trimmed as a read sheet's are).
    static Workbook fromRows(const QVector<QStringList> &rows);

    int rowCount() const { return m_rowCount; }   // up to the last row that holds a value
    int columnCount() const { return m_columnCount; }
    QString cell(int row, int column) const;          // 0-based; empty outside the sheet
    // Every row up to its own last value (built on demand: the cells are held sparsely).
    QVector<QStringList> rows() const;

    // A sheet with more cells holding a value than this is refused as unreadable.
    static constexpr int MaxCells = 1000000;
    // The longest text a cell can hold (Excel's own limit); a longer one refuses the file.
    static constexpr int MaxCellChars = 32767;

    // True when the compound file holds a workbook that opens only with its password.
    static bool passwordProtected(const QByteArray &compoundFile);
    // Text of a number as a sheet shows it without a format: 3 -> "3", 2.5 -> "2.5".
    static QString numberText(double v);
    // Excel serial day number -> date (1900 system, or 1904 when `date1904`).
    static QString serialDateText(double serial, bool date1904);

private:
    bool openXls(const QString &path, const Shape &shape, QString *error);
    bool readXlsx(const QByteArray &data, const Shape &shape, QString *why);
    bool setCell(int row, int column, const QString &text);   // false beyond MaxCells
    // A cell as read from a file: kept when inside the shape; false with the reason when
    // the sheet is refused.
    bool put(int row, int column, const QString &text, const Shape &shape, QString *why);
    void clear();
    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }
    QHash<qint64, QString> m_cells;
    int m_rowCount = 0;
    int m_columnCount = 0;
};
