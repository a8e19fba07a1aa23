#pragma once
#include <QDialog>
#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"

class QLabel;
class QComboBox;
class QScrollArea;
class QToolButton;

// The preview window of a prepared report: the pages with zoom and page navigation,
// print (the system's print dialog) and export to PDF; a preview can offer further file
// formats (page images, Excel), each with its own button.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr,
                           const ReportExport::Formats &exports = {ReportExport::Format::Pdf});

    int currentPage() const { return m_page; }   // 0-based
    int pageCount() const { return int(m_report.pages.size()); }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);                   // 1.0 = real size on the screen
    void showPage(int page);
    const PreparedReport &report() const { return m_report; }

    // Asks for a file name (a file dialog through the modal seam) and writes the file.
    void exportFile(ReportExport::Format format);
    void exportPdf() { exportFile(ReportExport::Format::Pdf); }
    // The system's print dialog, then the printer.
    void print();

    // The zoom at which the page fills the width of the window.
    void fitWidth();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void render();
    bool m_fitted = false;
    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QLabel *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QScrollArea *m_scroll = nullptr;
};

namespace ReportPrinting {
// Shows the system's print dialog (through the modal seam) and prints the chosen pages.
// Returns false when the dialog was cancelled.
bool printWithDialog(QWidget *parent, const PreparedReport &report);
// The file name a save dialog for the format returned (empty: cancelled).
QString askExportPath(QWidget *parent, ReportExport::Format format, const QString &suggestedName);
}
