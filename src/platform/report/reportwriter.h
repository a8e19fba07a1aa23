#pragma once
#include <QByteArray>
#include <QString>
#include "platform/report/reportmodel.h"

// Writes a template back as text in the layout of the delivered files: one line per item,
// keys in a fixed order, defaults left out. Reading the text gives the same template.
namespace ReportWriter {
QByteArray toJson(const ReportTemplate &t);
// The 1-based line of the text a fault lies on (0 when it cannot be placed).
int faultLine(const QByteArray &json, const ReportFaultPlace &place);
// A template read with its fault placed: the message gets "第N行：" in front.
ReportTemplate parseWithLine(const QByteArray &json, const QString &where, int *line = nullptr);
}

// The template files of the report folder and the shipped versions compiled into the program.
namespace ReportFiles {
// The shipped text of a template by file name ("wbq_yhpc.rmf"); empty when none was shipped.
QByteArray shipped(const QString &fileName);
// The previous version of a template is kept under this name beside it.
QString backupPath(const QString &path);
// Writes the template completely or not at all; the file it replaces is first kept as the
// backup. False with SafeFile's failureText of `otherwise` in *error (%1 the file, %2 the
// system's reason).
bool saveWithBackup(const QString &path, const QByteArray &bytes, QString *error,
                    const QString &otherwise = QStringLiteral("%2"));
}
