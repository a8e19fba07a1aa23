#pragma once
#include <QString>
#include <functional>
#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"

class QWidget;

// What a print or design button asks of a template.
enum class ReportAction { Preview, Print, Design };

// Runs a report template of the "report" folder beside the program against the print
// staging tables of the local database:
//   qkhdb_s   tb_khb, one row per printed page (ordered by page key, page 2 before page 10)
//   qdddb_s   tb_mxb, the printed lines, detail of qkhdb_s on zdjh (in insertion order)
//   qkdst2_s  dd_hkbdy, the receipt being printed
//   sys       one row: gsmc, gsdh, gsdz (company settings), czy (logged-in operator), today
// Callers empty and fill the staging tables in one transaction on Tdbhouse::bdado first.
// Preview: prepare and show the preview window (modal); Print: the system's print dialog,
// then the printer; Design: the designer on the template (a missing one starts empty),
// whatever the staging tables hold. A missing or broken template, a dataset or field the
// template names that does not exist, or a database error throws (DbError/ReportError,
// with the template's path): run it inside guarded(). `exports`: the file formats the
// preview offers.
void RunReportTemplate(QWidget *component, const QString &templateName, ReportAction action,
                       const ReportExport::Formats &exports = {ReportExport::Format::Pdf});

namespace PrintPipeline {
QString reportDir();                                  // <program>/report
// The template's path: a plain file name of the report folder, ".rmf" added when the
// name has no extension. Names with a folder part are refused (ReportError).
QString templatePath(const QString &templateName);
// The datasets above, read now from the local database.
ReportData loadPrintData();
// Load + data + prepare (what the preview shows). The printed document names the printout:
// "<title>_<document number>", which the PDF export suggests as the file name.
PreparedReport prepareTemplate(const QString &templateName);
PreparedReport prepareFile(const QString &templatePath);
// The number of the document a template prints: of the first row of its master dataset
// (ddbh of a page in tb_khb, zddh of the receipt in dd_hkbdy); empty when none. A template
// over one dataset never takes the number of what another one holds (a receipt is not
// named after the sales note printed before it).
QString documentNumber(const ReportData &data, const QString &masterDataset);
// Orders page keys as "XS..._1" < "XS..._2" < "XS..._10".
bool pageKeyLess(const QString &a, const QString &b);

// The window layer installs the preview, print and designer windows here.
using UiRunner = std::function<void(QWidget *component, const QString &templatePath, ReportAction action,
                                     const ReportExport::Formats &exports)>;
void setUiRunner(UiRunner runner);
}
