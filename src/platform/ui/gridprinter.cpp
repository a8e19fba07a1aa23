/*
 * Draws a grid onto a paged device and offers the same drawing as a preview. print() first fixes
 * the column widths, the scale, the rows per page and the page count, then draws each page from
 * the title down. The title is laid out in device units; below it the painter is scaled, so that
 * column titles, rows and footer are measured in the grid's screen pixels. preview() calls print()
 * whenever the dialog asks for a painting, and sends output meant for a PDF file through
 * ReportRender::savePdf.
 */
#include "platform/ui/gridprinter.h"
#include "platform/report/reportrender.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

GridPrinter::GridPrinter(DBGrid *grid) : m_grid(grid)
{
    installCjkSubstitutions();
}

void GridPrinter::installCjkSubstitutions()
{
    // The static's initialiser runs once in the program, however many printers are made.
    static const bool done = [] {
        // The family the reports draw "宋体" with comes first: its text stays searchable in PDF files.
        const QStringList others = {ReportRender::fontFamily(QStringLiteral("宋体")), QStringLiteral("Noto Serif CJK SC"),
                                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                                    QStringLiteral("AR PL UMing CN"), QStringLiteral("Droid Sans Fallback")};
        const QStringList cjk = QStringList{QStringLiteral("SimSun")} + others;
        QFont::insertSubstitutions(QStringLiteral("宋体"), cjk);
        QFont::insertSubstitutions(QStringLiteral("SimSun"), others);
        QFont::insertSubstitutions(QStringLiteral("新宋体"), cjk);
        return true;
    }();
    Q_UNUSED(done);
}

void GridPrinter::print(QPagedPaintDevice *printer) const
{
    const GridModel *model = m_grid->gridModel();
    const QVector<int> columns = m_grid->visibleColumns();
    QVector<double> widths;
    double gridWidth = 0;
    for (int c : columns) {
        // A shown column whose width on screen is 0 prints at the width its model column declares.
        const int w = m_grid->columnWidth(c) > 0 ? m_grid->columnWidth(c) : model->columns()[c].width;
        widths << w;
        gridWidth += w;
    }
    QPainter p(printer);
    // Leaves when the device cannot be painted on. It also leaves with no columns, where gridWidth
    // is 0 and the scale below would divide by it.
    if (!p.isActive() || columns.isEmpty())
        return;

    // Every text in a Chinese face: a character the system's fallback would set in a
    // Japanese face reads back from the PDF as another character (日 as the radical ⽇).
    QFont titleFont = m_titleFont;
    titleFont.setFamilies(ReportRender::fontFamilies(m_titleFont.family()));
    QFont cellFont = m_grid->font();
    cellFont.setFamilies(ReportRender::fontFamilies(QStringLiteral("宋体")));
    // Sized in pixels because the painter is scaled later: a point size would be converted at the
    // printer's resolution and then enlarged again.
    cellFont.setPixelSize(QFontInfo(m_grid->font()).pixelSize());

    const double pageWidth = printer->width();
    const double pageHeight = printer->height();
    // the grid fitted to the page width; a narrow grid is not blown up past 1.5 times its size
    const double screenScale = printer->logicalDpiX() / double(std::max(1, m_grid->logicalDpiX()));
    // At 1200 dpi against a 96 dpi screen screenScale is 12.5 and the limit 18.75. On a page 9600
    // wide, a grid of 800 gets 12 and fills the page, while one of 400 would need 24 and gets
    // 18.75.
    const double scale = std::min(pageWidth / gridWidth, 1.5 * screenScale);
    // one line of space under the title, whatever number of lines it has
    const double titleHeight =
        m_title.isEmpty() ? 0 : QFontMetricsF(titleFont, printer).height() * (m_title.count(QLatin1Char('\n')) + 2);
    const double rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    const double headerHeight = std::max<double>(rowHeight, m_grid->horizontalHeader()->sizeHint().height());
    // Converted to grid pixels, the unit of the row heights. A page 12000 high with a title of 600
    // at scale 12 leaves 950; less a header of 26, that holds 42 rows of 22. At least one row is
    // counted, as the page count divides by this number.
    const double available = (pageHeight - titleHeight) / scale;
    const int rowsPerPage = std::max(1, int(std::floor((available - headerHeight) / rowHeight)));

    const QPen linePen(Qt::black, 0);
    const int rows = model->rowCount();
    // The footer row ("合计：" and the sums) follows the last row, on a page of its own
    // when the last page is full.
    QStringList footer;
    for (int c : columns)
        footer << m_grid->footerTexts().value(c);
    const bool hasFooter = std::any_of(footer.cbegin(), footer.cend(), [](const QString &t) { return !t.isEmpty(); });
    // With 42 rows to a page, 84 rows fill two pages and a footer adds a third; 85 rows take three
    // and the footer follows on the last. An empty grid still gets one page, and the rows > 0 test
    // keeps its footer there.
    const int dataPages = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
    const bool footerPage = hasFooter && rows > 0 && rows % rowsPerPage == 0;
    const int pages = dataPages + (footerPage ? 1 : 0);

    auto drawCell = [&](const QRectF &r, const QString &text, Qt::Alignment align) {
        p.drawRect(r);
        // Three pixels are kept free at each side, hence the 6 taken off the width the text is cut
        // to.
        p.drawText(r.adjusted(3, 0, -3, 0), int(align) | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, int(r.width() - 6)));
    };
    auto drawBand = [&](double y, double height, const QStringList &texts, Qt::Alignment align) {
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF r(x, y, widths[i], height);
            p.fillRect(r, QColor(235, 235, 235));
            drawCell(r, texts.value(i), align);
            x += widths[i];
        }
    };
    QStringList titles;
    for (int c : columns)
        titles << model->columns()[c].title;

    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer->newPage();
        // The translation and scale below would add up from page to page; restoring them lets each
        // title start again in device units.
        p.save();
        if (!m_title.isEmpty()) {
            p.setFont(titleFont);
            p.drawText(QRectF(0, 0, pageWidth, titleHeight), Qt::AlignCenter, m_title);
        }
        p.translate(0, titleHeight);
        p.scale(scale, scale);
        p.setFont(cellFont);
        p.setPen(linePen);
        drawBand(0, headerHeight, titles, Qt::AlignCenter);
        double y = headerHeight;
        // On a page of the footer's own, first equals rows, so no row is drawn and y stays just
        // under the column titles.
        const int first = page * rowsPerPage;
        for (int row = first; row < std::min(rows, first + rowsPerPage); ++row, y += rowHeight) {
            double x = 0;
            for (int i = 0; i < columns.size(); ++i) {
                const QModelIndex idx = model->index(row, columns[i]);
                const QVariant a = model->data(idx, Qt::TextAlignmentRole);
                const Qt::Alignment align = a.isValid() ? Qt::Alignment(a.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
                drawCell(QRectF(x, y, widths[i], rowHeight), model->displayText(row, columns[i]), align);
                x += widths[i];
            }
        }
        if (hasFooter && page == pages - 1)
            drawBand(y, rowHeight, footer, Qt::AlignRight | Qt::AlignVCenter);
        p.restore();
    }
}

void GridPrinter::preview(QWidget *parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    // Must come before the dialog runs, so that the print dialog it opens later is caught.
    FileDialogs::routePrintDialogsOf(&dlg);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this, &dlg](QPrinter *pr) {
        if (pr->outputFormat() != QPrinter::PdfFormat || pr->outputFileName().isEmpty()) {
            print(pr);
            return;
        }
        // To a file: drawn with the printer's page and resolution, written as a whole.
        guarded(&dlg, [&] {
            // The PDF writer takes over the resolution and page layout, so print() computes the
            // same pages as for the printer, which is itself not painted on here. guarded() stops
            // an exception before it can pass through Qt's signal delivery.
            ReportRender::savePdf(pr->outputFileName(), pr->docName(), [&](QPdfWriter &w) {
                w.setResolution(pr->resolution());
                w.setPageLayout(pr->pageLayout());
                print(&w);
            });
        });
    });
    // The printer and the dialog live on this stack and the handler refers to the dialog, so the
    // call has to block until the preview is closed.
    Modal::exec(&dlg);
}
