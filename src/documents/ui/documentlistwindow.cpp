/*
 * Shows the stored documents of one configured profile as two stacked grids: the document headers
 * and, below them, the lines of one document. A query takes its filters in buildQuery; afterQuery
 * then refreshes the total and loads the lines of the first row, and a clicked row loads its own
 * lines through showLines. m_lines stays open behind the lower grid and decides whether the lines
 * can be exported. Adding and changing open the configured entry form modally, and a local object
 * runs the query again afterwards.
 */
#include "documents/ui/documentlistwindow.h"
#include "documents/ui/documententryform.h"
#include "documents/documentlist.h"
#include "documents/documentstore.h"
#include "common/ui/gridexport.h"
#include "common/ui/dialogparts.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QCursor>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

DocumentListWindow::DocumentListWindow(const DocumentListConfig &config)
    : m_c(config), m_lines(QStringLiteral("qrkmxcx"), Tdbhouse::adoacccon)
{
    setObjectName(m_c.objectName);
    setupList(m_c.caption, QStringLiteral("qrkhzcx"), QStringLiteral("dbgrid3"), m_c.headerColumns, m_c.listTitle);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_from = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    // The handler reads m_to when clicked, so it can be created before m_to is assigned below.
    m_pickFrom = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [this] {
        if (PickDateInto(m_from, this))
            m_to->setFocus();
    });
    m_to = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    m_pickTo = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [this] { PickDateInto(m_to, this); });
    m_partnerName = addFilter(m_c.nameLabel, QStringLiteral("Edit1"));
    // The period opens 15 days back: on 2024-03-20 the fields hold 2024-03-05 and 2024-03-20.
    m_from->setText(QDate::currentDate().addDays(-15).toString(QStringLiteral("yyyy-MM-dd")));
    m_to->setText(today);
    for (QPushButton *b : {m_pickFrom, m_pickTo})
        b->setFixedWidth(40);
    RevealWhileFocused(m_from, m_pickFrom);
    RevealWhileFocused(m_to, m_pickTo);
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    QPushButton *edit = addStandardButton(ActEdit);
    if (!m_c.editCaption.isEmpty())
        edit->setText(m_c.editCaption);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addStandardButton(ActClose);
    setHint(QStringLiteral("提示：请先点击“新增”按钮"));
    setSelectionFields(QStringLiteral("djh"));

    // Without a caption m_total stays null, and afterQuery tests it before computing the total.
    if (!m_c.totalCaption.isEmpty()) {
        m_total = new StatusPanels({{m_c.totalCaption, 100, true}, {QStringLiteral("0"), 200, false}}, this);
        m_total->setObjectName(QStringLiteral("sb1"));
        body()->addWidget(m_total);
    }
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    auto *pl = new QVBoxLayout(page);
    m_lineGrid = new DBGrid(page);
    m_lineGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_lineGrid->setColumns(m_c.lineColumns);
    pl->addWidget(m_lineGrid);
    tabs->addTab(page, m_c.tabTitle);
    body()->addWidget(tabs, 1);

    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("popdc"));
    m_exportMenu->addAction(m_c.exportHeaders, this, [this] {
        guarded(this, [&] {
            if (hasRows())
                ExportGridToXls(grid(), this);
        });
    })->setObjectName(QStringLiteral("N1"));
    m_exportMenu->addAction(m_c.exportLines, this, [this] { guarded(this, [&] { exportLines(); }); })->setObjectName(QStringLiteral("N2"));
}

DocumentListWindow::~DocumentListWindow() = default;

void DocumentListWindow::buildQuery(Query &q)
{
    DocumentList::setHeaderQuery(q, *m_c.profile, {m_partnerName->text(), DocumentList::filterDate(m_from->text()),
                                                   DocumentList::filterDate(m_to->text())});
}

void DocumentListWindow::afterQuery()
{
    if (m_total) {
        Query s(QStringLiteral("qsum"), Tdbhouse::adoacccon);
        // Takes the same name and period as buildQuery; change both together, or the total no
        // longer matches the listed headers.
        DocumentList::setTotalQuery(s, *m_c.profile, {m_partnerName->text(), DocumentList::filterDate(m_from->text()),
                                                      DocumentList::filterDate(m_to->text())});
        m_total->setPanelText(1, DocumentList::totalText(s));
    }
    showLines(0);
}

// Closes the query and empties the grid before testing anything, so an empty list or a row without
// a number shows no lines instead of those of the previous document.
void DocumentListWindow::showLines(int row)
{
    Query &l = m_lines;
    l.close();
    m_lineGrid->gridModel()->clear();
    if (!hasRows())
        return;
    const QString number = grid()->gridModel()->value(row, QStringLiteral("djh")).toString();
    if (number.trimmed().isEmpty())
        return;   // lines without a document number belong to no document shown here
    DocumentList::setLinesQuery(l, *m_c.profile, number);
    l.open();
    m_lineGrid->gridModel()->load(QueryRows(l));
    m_lineGrid->selectRow(0);
}

void DocumentListWindow::rowClicked(int row) { showLines(row); }

void DocumentListWindow::addRecord()
{
    // Being declared before the form, this object is destroyed after it, so the list is queried
    // once the form is gone, also when the form was cancelled or an exception passes through. An
    // exception leaving a destructor would end the program, hence the call inside guarded.
    struct Requery {
        DocumentListWindow *w;
        ~Requery() { guarded(w, [&] { w->runQuery(); }); }
    } requery{this};
    std::unique_ptr<TDocumentEntryForm> form(m_c.makeForm(this));
    form->ini();
    Modal::exec(form.get());
}

void DocumentListWindow::editRecord()
{
    const QString number = grid()->currentValue(QStringLiteral("djh")).toString();
    if (number.trimmed().isEmpty())
        return;
    // Made after the blank-number test, so no query runs when no form opens. The order matters:
    // afterQuery shows the lines of row 0, so once the cursor is back on the changed document its
    // lines are loaded again.
    struct Requery {
        DocumentListWindow *w;
        ~Requery()
        {
            guarded(w, [&] {
                w->runQuery();
                w->relocateToSelectedKey();
                w->showLines(w->grid()->currentRow());
            });
        }
    } requery{this};
    std::unique_ptr<TDocumentEntryForm> form(m_c.makeForm(this));
    form->loadStored(number);
    Modal::exec(form.get());
}

void DocumentListWindow::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    DocumentStore(*m_c.profile).remove(grid()->currentValue(QStringLiteral("djh")).toString());
    // Queries again instead of dropping the row, which brings the total and the lines up to date
    // as well.
    runQuery();
}

void DocumentListWindow::exportList() { m_exportMenu->popup(QCursor::pos()); }

void DocumentListWindow::exportLines()
{
    const Query &l = m_lines;
    // showLines leaves the query closed when it finds no document, so isOpen is tested before
    // isEmpty.
    if (l.isOpen() && !l.isEmpty())
        ExportGridToXls(m_lineGrid, this);
}
