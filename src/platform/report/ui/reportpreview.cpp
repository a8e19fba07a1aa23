/*
 * Draws a prepared report one page at a time as an image in a scroll area and hands the whole
 * report to export or print. The page index and the zoom factor are the view state: the navigation
 * and zoom handlers go through showPage() and setZoom(), which clamp the value and then call
 * render() to redraw label and image. The first show event replaces the starting zoom by one that
 * fits the window. The ReportPrinting functions take a parent and a report, so they work without a
 * preview window.
 */
#include "platform/report/ui/reportpreview.h"
#include "platform/ui/esccancels.h"
#include "platform/report/reportrender.h"
#include "platform/xlswriter.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Adds the button at the end of the layout, so the order of calls is the order on the bar.
// Auto-default is off because Enter in a QDialog would otherwise press one of these buttons.
QPushButton *button(QWidget *parent, QLayout *layout, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}
}

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent, const ReportExport::Formats &exports)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Reads the title from m_report, since the parameter was moved from in the initializer list.
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(m_report.title));
    LetEscCancel(this);   // nothing typed here is lost
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    top->addLayout(bar);
    QPushButton *bPrint = button(this, bar, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    // btnPdf, btnBmp, btnJpeg, btnXls
    static const QHash<ReportExport::Format, QString> names = {{ReportExport::Format::Pdf, QStringLiteral("btnPdf")},
                                                               {ReportExport::Format::Bmp, QStringLiteral("btnBmp")},
                                                               {ReportExport::Format::Jpeg, QStringLiteral("btnJpeg")},
                                                               {ReportExport::Format::Xls, QStringLiteral("btnXls")}};
    for (ReportExport::Format f : exports) {
        QPushButton *b = button(this, bar, names.value(f), ReportExport::buttonText(f));
        connect(b, &QPushButton::clicked, this, [this, f] { guarded(this, [&] { exportFile(f); }); });
    }
    bar->addSpacing(12);
    QPushButton *bFirst = button(this, bar, QStringLiteral("btnFirst"), QStringLiteral("首页"));
    QPushButton *bPrior = button(this, bar, QStringLiteral("btnPrior"), QStringLiteral("上一页"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    QPushButton *bNext = button(this, bar, QStringLiteral("btnNext"), QStringLiteral("下一页"));
    QPushButton *bLast = button(this, bar, QStringLiteral("btnLast"), QStringLiteral("末页"));
    bar->addSpacing(12);
    QPushButton *bOut = button(this, bar, QStringLiteral("btnZoomOut"), QStringLiteral("缩小"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->addItem(QStringLiteral("适合宽度"), 0.0);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 3 is 100% (after fit, 50 and 75), matching the initial m_zoom of 1.0. Setting the
    // index in code does not emit activated, so the handler below stays quiet.
    m_zoomBox->setCurrentIndex(3);
    bar->addWidget(m_zoomBox);
    QPushButton *bIn = button(this, bar, QStringLiteral("btnZoomIn"), QStringLiteral("放大"));
    bar->addStretch();
    QPushButton *bClose = button(this, bar, QStringLiteral("btnClose"), QStringLiteral("关闭"));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("pageView"));
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    m_scroll->setWidget(m_view);
    top->addWidget(m_scroll, 1);

    connect(bPrint, &QPushButton::clicked, this, [this] { guarded(this, [&] { print(); }); });
    connect(bFirst, &QPushButton::clicked, this, [this] { showPage(0); });
    // May ask for page -1, as the next button may ask for one past the end; showPage() clamps
    // both, so the buttons need no checks of their own.
    connect(bPrior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(bNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(bLast, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(bIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom * 1.25); });
    connect(bOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom / 1.25); });
    // The entry's data is the factor itself; 0.0 marks the fit entry, whose factor has to be
    // computed from the window.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z > 0)
            setZoom(z);
        else
            fitWidth();
    });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);

    resize(1000, 760);
    render();
}

void ReportPreview::setZoom(double zoom)
{
    // Stepping in from 5.0 asks for 6.25 and stays at 5.0; fitWidth() passes through the same
    // bounds.
    m_zoom = qBound(0.2, zoom, 5.0);
    render();
}

// Computes the factor from the current page. A page 210 mm wide at 96 dpi takes about 794 pixels
// at zoom 1.0; with a viewport of 960 pixels, 936 are usable and the zoom becomes about 1.18.
// Without pages, or in a window too narrow, the zoom stays as it was.
void ReportPreview::fitWidth()
{
    if (!pageCount())
        return;
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    const double pagePx = m_report.pages.at(m_page).size.width() * dpi / 25.4;
    const int room = m_scroll->viewport()->width() - 24;
    if (pagePx > 0 && room > 0)
        setZoom(room / pagePx);
}

void ReportPreview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Fitting waits for the first show, when the layout has given the viewport its width. Later
    // shows keep the zoom the user chose.
    if (!m_fitted) {
        m_fitted = true;
        m_zoomBox->setCurrentIndex(0);
        fitWidth();
    }
}

void ReportPreview::showPage(int page)
{
    // The inner qMax keeps the upper bound at 0 for an empty report, where it would otherwise be
    // -1.
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
    render();
}

void ReportPreview::render()
{
    m_pageLabel->setText(pageCount() ? QStringLiteral("第 %1 页 / 共 %2 页").arg(m_page + 1).arg(pageCount())
                                     : QStringLiteral("没有页"));
    if (!pageCount()) {
        m_view->clear();
        return;
    }
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // Pixels per millimetre: 96 dpi at zoom 1.0 gives about 3.78.
    const double dpm = m_zoom * dpi / 25.4;
    m_view->setPixmap(QPixmap::fromImage(ReportRender::pageImage(m_report.pages.at(m_page), dpm)));
    // The scroll area does not resize its widget, so the label must take the size of the new image
    // for the scroll range to match.
    m_view->adjustSize();
}

void ReportPreview::exportFile(ReportExport::Format format)
{
    const QString path =
        ReportPrinting::askExportPath(this, format, m_report.title + QLatin1Char('.') + ReportExport::suffix(format));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && !Msg::question(this, QStringLiteral("文件已经存在，要替换吗？\n%1").arg(QDir::toNativeSeparators(path))))
        return;
    int lost = 0;
    // One export can yield several files, so the message lists what was written rather than the
    // path asked for.
    QStringList files = ReportExport::write(m_report, path, format, &lost);
    for (QString &f : files)
        f = QDir::toNativeSeparators(f);
    QString text = QStringLiteral("已导出到：%1").arg(files.join(QLatin1Char('\n')));
    if (lost > 0)
        text += QLatin1Char('\n') + Xls::lostCellsNote(lost);
    Msg::information(this, text, QStringLiteral("提示"));
}

void ReportPreview::print() { ReportPrinting::printWithDialog(this, m_report); }

namespace ReportPrinting {
bool printWithDialog(QWidget *parent, const PreparedReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);   // printing to a file suggests "<title>.pdf"
    QPrintDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    // The upper limit stays at 1 for a report without pages, so the range is never reversed.
    dlg.setMinMax(1, qMax(1, int(report.pages.size())));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    FileDialogs::routePrintToFile(&dlg);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    // Zero for both means that no range was chosen and the whole report goes out.
    int first = 0, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    // Printing to a file writes it as the PDF export does: completely or not at all, with
    // a full disk told.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Works on a copy, so cutting the page list leaves the caller's report whole.
        PreparedReport part = report;
        if (first > 0) {
            // Pages count from 1 here: 2 to 4 of 5 becomes mid(1, 3). A missing or too large end
            // means the last page. A start of 5 with an end of 3 would give length -1, which mid()
            // reads as everything to the end; the max turns it into no pages.
            const qsizetype to = last > 0 && last <= report.pages.size() ? last : report.pages.size();
            part.pages = report.pages.mid(first - 1, std::max<qsizetype>(0, to - first + 1));
        }
        ReportRender::exportPdf(part, printer.outputFileName());
        return true;
    }
    ReportRender::print(report, &printer, first, last);
    return true;
}

QString askExportPath(QWidget *parent, ReportExport::Format format, const QString &suggestedName)
{
    return FileDialogs::getSaveFileName(parent, ReportExport::buttonText(format), ReportExport::filter(format),
                                        ReportExport::suffix(format),
                                        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                        suggestedName);
}
}
