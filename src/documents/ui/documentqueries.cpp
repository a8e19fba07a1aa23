/*
 * Implements two kinds of query window over a typed period: lists of document lines with a footer
 * of sums, and a profit statistic. Both get their date fields from addPeriod. A line query clears
 * the footer in buildQuery and fills it in afterQuery from the loaded grid; the statistic does its
 * calculation inside buildQuery and then sets the statement that shows the result.
 */
#include "documents/ui/documentqueries.h"
#include "common/ui/windowregistry.h"
#include "common/ui/datebuttons.h"
#include <QGroupBox>
#include "common/ui/exportgridtofile.h"
#include "common/ui/gridexport.h"
#include "common/ui/gridfooter.h"
#include "data/dbhouse.h"
#include "documents/documentlist.h"
#include "documents/profit.h"
#include "platform/ui/dbgrid.h"
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");

// "日期从" >>> "到" >>>, the first 30 days back from today.
void addPeriod(ListWindow *w, QLineEdit *&from, QLineEdit *&to, const std::function<QLineEdit *(const QString &, const QString &, int)> &addFilter,
               const std::function<QPushButton *(const QString &)> &addDateButton)
{
    // from and to are references to the caller's members, so m_from and m_to are set here.
    from = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    QPushButton *pickFrom = addDateButton(QStringLiteral("BitBtn5"));
    to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *pickTo = addDateButton(QStringLiteral("BitBtn6"));
    // The buttons come with empty click handlers; this call is what ties each one to its field.
    ShowDateButtonsOnFocus(w, {{from, pickFrom}, {to, pickTo}});
    from->setText(QDate::currentDate().addDays(-30).toString(kDate));
    to->setText(QDate::currentDate().toString(kDate));
}
}

// m_p is kept as a reference, so the profile has to outlive the window; a temporary would dangle
// after construction.
LineQueryWindow::LineQueryWindow(const LineQueryProfile &p) : m_p(p)
{
    // Drops the first letter: a windowClass of TFormrkmxcx gives the object name Formrkmxcx.
    setObjectName(p.windowClass.mid(1));
    setupList(p.caption, QStringLiteral("qrkmxcx"), QStringLiteral("DBGrid2"), p.columns);
    addPeriod(
        this, m_from, m_to, [this](const QString &l, const QString &n, int w) { return addFilter(l, n, w); },
        [this](const QString &n) { return addButton(QStringLiteral(">>>"), n, [] {}); });
    m_partnerName = addFilter(p.nameLabel, QStringLiteral("Edit1"));
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn2"));
    addButton(QStringLiteral("打印"), QStringLiteral("BitBtn3"), [this] { print(); });
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn4"));
    EndFilterRow(filterBox());
    m_footer = new GridFooter(grid(), this);
    body()->addWidget(m_footer);
}

void LineQueryWindow::buildQuery(Query &q)
{
    // Cleared before the query, so that old sums do not stand under an unfinished or failed one.
    m_footer->clear();
    LineQueries::setQuery(q, m_p, m_partnerName->text(), DocumentList::filterDate(m_from->text()),
                          DocumentList::filterDate(m_to->text()));
}

void LineQueryWindow::afterQuery()
{
    // Works on the rows in the grid model, so it has to run after they are loaded.
    m_footer->setTexts(LineQueries::footer(m_p, *grid()->gridModel(), m_partnerName->text(), DocumentList::filterDate(m_from->text()),
                                           DocumentList::filterDate(m_to->text())));
}

void LineQueryWindow::exportList() { ExportGridToFile(grid(), this); }

void LineQueryWindow::print()
{
    // An empty list prints nothing. The title gets the dates as typed, while the query gets them
    // through filterDate.
    if (hasRows())
        PreviewGridEh(grid(), LineQueries::printTitle(m_p, m_from->text(), m_to->text()), QStringLiteral("s"));
}

TFormxslltj::TFormxslltj()
{
    using T = GridColumn::Type;
    setObjectName(QStringLiteral("Formxslltj"));
    setupList(QStringLiteral("利润统计"), QStringLiteral("qfybd"), QStringLiteral("DBGrid2"),
              {{"rkje", "入库金额", T::Float, "0.00", 120},
               {"xsje", "销售金额", T::Float, "0.00", 120},
               {"llje", "利润金额", T::Float, "0.00", 120},
               {"rq1", "起始日期", T::Date, {}, 100},
               {"rq2", "结束日期", T::Date, {}, 100}});
    setListConnection(Tdbhouse::bdado);
    addPeriod(
        this, m_from, m_to, [this](const QString &l, const QString &n, int w) { return addFilter(l, n, w); },
        [this](const QString &n) { return addButton(QStringLiteral(">>>"), n, [] {}); });
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn2"));
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn4"));
    EndFilterRow(filterBox());
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pg1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    body()->insertWidget(1, m_progress);
}

// Setting up the query has a side effect: every run recalculates the statistic for the typed
// period before the grid statement is set. The order matters, since the grid would otherwise show
// the previous result.
void TFormxslltj::buildQuery(Query &q)
{
    // The statistic runs first; the grid then shows x_llb.
    Profit::run(m_from->text(), m_to->text(), [this](int p) { m_progress->setValue(p); });
    Profit::setGridQuery(q);
    // Back to 0, so the next run starts with an empty bar.
    m_progress->setValue(0);
}

VELMORA_REGISTER_WINDOW(TFormrkmxcx);
VELMORA_REGISTER_WINDOW(TFormckmxcx);
VELMORA_REGISTER_WINDOW(TFormxslltj);
