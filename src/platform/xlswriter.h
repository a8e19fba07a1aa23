#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

// Writer of Excel 2.1 (BIFF2) worksheet files.
//
// A file is a sequence of records: id (16-bit LE), body length (16-bit LE), body.
// XlsCreateFile writes BOF, CODEPAGE 936 (labels are GBK), FORMATCOUNT and the 21
// built-in FORMAT records; cells follow; XlsCloseFile writes EOF. Every cell carries
// three attribute bytes (hidden/locked, font/format, alignment/borders), all 0.
//
// The file is written beside its final name and only replaces it when XlsCloseFile
// succeeds, so an abandoned or failed export leaves an existing file as it was.
// A sheet holds rows 0..65535 and columns 0..255. (Readers modelled on the first Excel
// versions, such as xlrd, stop at row 16383; LibreOffice reads every row.)
// Errors (file cannot be created or written, a cell outside the sheet) throw DbError
// with the system's text.
class XlsFile {
public:
    explicit XlsFile(const QString &fileName);
    ~XlsFile();
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    QString fileName() const;
    void record(quint16 id, const QByteArray &body);
    void cell(quint16 id, int row, int column, const QByteArray &value);
    void close();                 // EOF, then the file replaces any file of that name
    bool isClosed() const { return m_closed; }

private:
    std::unique_ptr<QSaveFile> m_file;
    bool m_closed = false;
};

// The writer routines of the grid export.
std::unique_ptr<XlsFile> XlsCreateFile(const QString &fileName);
void XlsWriteFormat(XlsFile &f, const QString &text);
// A value outside 0..65535 does not fit an INTEGER cell and is written as NUMBER.
void XlsWriteInteger(XlsFile &f, int row, int column, qint64 value);
void XlsWriteNumber(XlsFile &f, int row, int column, double value);
// GBK text (characters GBK lacks are left out); cut to at most 255 bytes, never inside
// a double-byte character.
void XlsWriteLabel(XlsFile &f, int row, int column, const QString &text);
void XlsCloseFile(XlsFile &f);

namespace Xls {
constexpr int MaxRow = 65535;          // last row index of a sheet
constexpr int MaxColumn = 255;         // last column index of a sheet
constexpr int MaxLabelBytes = 255;
// The longest prefix of GBK bytes of at most `max` bytes that ends on a character boundary.
QByteArray cutGbk(const QByteArray &gbk, int max);
}
