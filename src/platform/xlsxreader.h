#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads the first sheet of an .xlsx workbook held in memory: a small ZIP reader on zlib
// and the sheet, shared strings, styles and workbook parts with QXmlStreamReader.
// Malformed input fails with a reason; nothing is trusted (sizes, offsets, indexes).
class XlsxReader {
public:
    struct Cell {
        int row;
        int column;
        QString text;   // as shown: numbers without a trailing ".0", dates "yyyy-MM-dd"
    };
    bool read(const QByteArray &zip, QString *why);
    const QVector<Cell> &cells() const { return m_cells; }

    // ZIP members by name (public for the tests and the fuzz target).
    static bool unzip(const QByteArray &zip, QHash<QString, QByteArray> *members, QString *why);
    static bool isDateFormat(int numFmtId, const QString &formatCode);
    static bool isTimeFormat(int numFmtId, const QString &formatCode);

private:
    QVector<Cell> m_cells;
};
