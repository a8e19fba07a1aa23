#pragma once
#include <QJsonArray>
#include <QString>

// Reads an .xls file back with a real reader (python3-xlrd) for the tests.
namespace XlsRead {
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
