#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads an .xls file back for the tests: record by record, and with real readers
// (python3-xlrd; LibreOffice when installed).
namespace XlsRead {
struct Record {
    quint16 id;
    QByteArray body;
};
// The records of a file; a trailing piece that is no whole record gives id 0xFFFF.
QList<Record> records(const QByteArray &file);
QByteArray readFile(const QString &path);
// The highest row index of the cell records (-1 when none).
int lastCellRow(const QList<Record> &records);

// LibreOffice's program; empty when it is not installed.
QString libreOffice();
// The first sheet converted by LibreOffice to UTF-8 CSV lines.
QStringList csvLines(const QString &path, QString *error = nullptr);

// A python interpreter that has xlrd; empty when none is installed.
QString python();
// The first sheet as rows of cells; each cell an object {"t": "text"|"number"|"empty", "v": value}.
// Rows are padded to the sheet's width. `error` gets the reader's complaint.
QJsonArray sheet(const QString &path, QString *error = nullptr);
}

// Skips the running test when no reader is installed.
#define XLSREAD_OR_SKIP()                                                  \
    do {                                                                   \
        if (XlsRead::python().isEmpty())                                   \
            QSKIP("python3-xlrd is not installed");                        \
    } while (0)
