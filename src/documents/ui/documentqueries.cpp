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
    from = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    QPushButton *b1 = addDateButton(QStringLiteral("BitBtn5"));
    to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    QPushButton *b2 = addDateButton(QStringLiteral("BitBtn6"));
    ShowDateButtonsOnFocus(w, {{from, b1}, {to, b2}});
    from->setText(QDate::currentDate().addDays(-30).toString(kDate));
    to->setText(QDate::currentDate().toString(kDate));
}
}

LineQueryWindow::LineQueryWindow(const LineQueryProfile &p) : m_p(p)
{
    setObjectName(p.windowClass.mid(1));
    setupList(p.caption, QStringLiteral("qrkmxcx"), QStringLiteral("DBGrid2"), p.columns);
    addPeriod(
        this, Edit2, Edit3, [this](const QString &l, const QString &n, int w) { return addFilter(l, n, w); },
        [this](const QString &n) { return addButton(QStringLiteral(">>>"), n, [] {}); });
    Edit1 = addFilter(p.nameLabel, QStringLiteral("Edit1"));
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
    m_footer->clear();
    LineQueries::setQuery(q, m_p, Edit1->text(), DocumentList::filterDate(Edit2->text()),
                          DocumentList::filterDate(Edit3->text()));
}

void LineQueryWindow::afterQuery()
{
    m_footer->setTexts(LineQueries::footer(m_p, *grid()->gridModel(), Edit1->text(), DocumentList::filterDate(Edit2->text()),
                                           DocumentList::filterDate(Edit3->text())));
}

void LineQueryWindow::exportList() { ExportGridToFile(grid(), this); }

void LineQueryWindow::print()
{
    if (hasRows())
        PreviewGridEh(grid(), LineQueries::printTitle(m_p, Edit2->text(), Edit3->text()), QStringLiteral("s"));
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
    addPeriod(
        this, Edit2, Edit3, [this](const QString &l, const QString &n, int w) { return addFilter(l, n, w); },
        [this](const QString &n) { return addButton(QStringLiteral(">>>"), n, [] {}); });
    addStandardButton(ActQuery)->setObjectName(QStringLiteral("BitBtn1"));
    addStandardButton(ActExport)->setObjectName(QStringLiteral("BitBtn2"));
    addStandardButton(ActClose)->setObjectName(QStringLiteral("BitBtn4"));
    EndFilterRow(filterBox());
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setRange(0, 100);
    pg1->setValue(0);
    body()->insertWidget(1, pg1);
}

void TFormxslltj::buildQuery(Query &q)
{
    // The statistic runs first; the grid then shows x_llb.
    Profit::run(Edit2->text(), Edit3->text(), [this](int p) { pg1->setValue(p); });
    Profit::setGridQuery(q);
    pg1->setValue(0);
}

VELMORA_REGISTER_WINDOW(TFormrkmxcx);
VELMORA_REGISTER_WINDOW(TFormckmxcx);
VELMORA_REGISTER_WINDOW(TFormxslltj);
