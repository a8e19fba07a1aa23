#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class SafeFile;

// Text in code page 936 (GBK) for files written for Excel. One converter serves a whole
// export; a character the code page lacks becomes "?" and is counted, and no byte that
// readers of the code page reject (a lone 0x80, the euro sign of some tables) is ever
// produced.
class GbkEncoder {
public:
    GbkEncoder();
    ~GbkEncoder();
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;
    // Appends the GBK bytes of `text` to `out`; returns how many characters became "?".
    int append(const QString &text, QByteArray &out);
    QByteArray encode(const QString &text, int *lost = nullptr);

private:
    void *m_cd;
};

// Writer of Excel 2.1 (BIFF2) worksheet files.
//
// A file is a sequence of records: id (16-bit LE), body length (16-bit LE), body.
// XlsCreateFile writes BOF, CODEPAGE 936 (labels are GBK), FORMATCOUNT and the 21
// built-in FORMAT records; cells follow; XlsCloseFile writes EOF. Every cell carries
// three attribute bytes (hidden/locked, font/format, alignment/borders), all 0.
//
// The file is written beside its final name and only replaces it when XlsCloseFile
// succeeds (every write and the final flush checked), so an abandoned or failed export
// leaves an existing file as it was. A sheet holds rows 0..65535 and columns 0..255.
// (Readers modelled on the first Excel versions, such as xlrd, stop at row 16383;
// LibreOffice reads every row.) Errors (file cannot be created or written, a cell
// outside the sheet) throw PlatformError with the system's text.
class XlsFile {
public:
    explicit XlsFile(const QString &fileName);
    ~XlsFile();
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    QString fileName() const;
    void record(quint16 id, const QByteArray &body);
    void cell(quint16 id, int row, int column, const QByteArray &value);
    void number(int row, int column, double value);
    void integer(int row, int column, quint16 value);
    void label(int row, int column, const QString &text);
    void close();                 // EOF, then the file replaces any file of that name
    bool isClosed() const { return m_closed; }
    // Labels in which characters that code page 936 lacks were written as "?".
    int lostCells() const { return m_lostCells; }

private:
    char *cellHead(quint16 id, int row, int column, int valueSize);
    void flushIfFull();
    [[noreturn]] void writeFailed();
    std::unique_ptr<SafeFile> m_file;
    GbkEncoder m_gbk;
    QByteArray m_out;     // records not yet handed to the file
    QByteArray m_text;    // scratch for one label
    bool m_closed = false;
    int m_lostCells = 0;
};

// The writer routines of the grid export.
std::unique_ptr<XlsFile> XlsCreateFile(const QString &fileName);
void XlsWriteFormat(XlsFile &f, const QString &text);
// A value outside 0..65535 does not fit an INTEGER cell and is written as NUMBER.
void XlsWriteInteger(XlsFile &f, int row, int column, qint64 value);
void XlsWriteNumber(XlsFile &f, int row, int column, double value);
// GBK text (characters GBK lacks become "?"); cut to at most 255 bytes, never inside a
// double-byte character.
void XlsWriteLabel(XlsFile &f, int row, int column, const QString &text);
void XlsCloseFile(XlsFile &f);

namespace Xls {
constexpr int MaxRow = 65535;          // last row index of a sheet
constexpr int MaxColumn = 255;         // last column index of a sheet
constexpr int MaxLabelBytes = 255;
// The length of the longest prefix of GBK bytes of at most `max` bytes that ends on a
// character boundary.
int gbkPrefix(const char *gbk, int size, int max);
QByteArray cutGbk(const QByteArray &gbk, int max);
// The line shown after writing a file in which `lostCells` labels lost characters (empty for 0).
QString lostCellsNote(int lostCells);
}
