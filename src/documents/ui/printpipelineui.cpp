/*
 * Connects the print pipeline to its windows: a static initializer hands runTemplate to
 * PrintPipeline, and each run then opens the designer, prints through a dialog or shows a preview,
 * depending on the action.
 */
#include "documents/printpipeline.h"
#include "platform/report/ui/reportdesigner.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/msg.h"
#include <QFileInfo>

namespace {
void runTemplate(QWidget *component, const QString &path, ReportAction action, const ReportExport::Formats &exports)
{
    if (action == ReportAction::Design) {
        // The designer sees whatever the staging tables hold; a broken template opens as text.
        ReportData data;
        QString dataError;
        try {
            // A failed load does not stop the design: the designer gets empty data together with
            // the error text.
            data = PrintPipeline::loadPrintData();
        } catch (const PlatformError &e) {
            dataError = e.text();
        }
        ReportDesigner designer(path, data, dataError, component);
        Modal::exec(&designer);
        return;
    }
    PreparedReport report = PrintPipeline::prepareFile(path);
    if (action == ReportAction::Print) {
        ReportPrinting::printWithDialog(component, report);
        return;
    }
    ReportPreview preview(std::move(report), component, exports);
    Modal::exec(&preview);
}

const bool registered = (PrintPipeline::setUiRunner(runTemplate), true);
}
