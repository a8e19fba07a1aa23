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

DocumentListWindow::DocumentListWindow(const DocumentListConfig &config) : m_c(config)
{
    setObjectName(m_c.objectName);
    setupList(m_c.caption, QStringLiteral("qrkhzcx"), QStringLiteral("dbgrid3"), m_c.headerColumns, m_c.listTitle);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Edit2 = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    BitBtn2 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [this] {
        if (PickDateInto(Edit2, this))
            Edit3->setFocus();
    });
    Edit3 = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    BitBtn3 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [this] { PickDateInto(Edit3, this); });
    Edit1 = addFilter(m_c.nameLabel, QStringLiteral("Edit1"));
    Edit2->setText(QDate::currentDate().addDays(-15).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(today);
    for (QPushButton *b : {BitBtn2, BitBtn3})
        b->setFixedWidth(40);
    RevealWhileFocused(Edit2, BitBtn2);
    RevealWhileFocused(Edit3, BitBtn3);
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

    if (!m_c.totalCaption.isEmpty()) {
        sb1 = new StatusPanels({{m_c.totalCaption, 100, true}, {QStringLiteral("0"), 200, false}}, this);
        sb1->setObjectName(QStringLiteral("sb1"));
        body()->addWidget(sb1);
    }
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    auto *pl = new QVBoxLayout(page);
    DBGrid2 = new DBGrid(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns(m_c.lineColumns);
    pl->addWidget(DBGrid2);
    tabs->addTab(page, m_c.tabTitle);
    body()->addWidget(tabs, 1);

    popdc = new QMenu(this);
    popdc->setObjectName(QStringLiteral("popdc"));
    popdc->addAction(m_c.exportHeaders, this, [this] {
        guarded(this, [&] {
            if (hasRows())
                ExportGridToXls(grid(), this);
        });
    })->setObjectName(QStringLiteral("N1"));
    popdc->addAction(m_c.exportLines, this, [this] { guarded(this, [&] { exportLines(); }); })->setObjectName(QStringLiteral("N2"));
}

DocumentListWindow::~DocumentListWindow()
{
    if (dbhouse)
        dbhouse->q(QStringLiteral("qrkmxcx")).close();
}

void DocumentListWindow::buildQuery(Query &q)
{
    DocumentList::setHeaderQuery(q, *m_c.profile, {Edit1->text(), DocumentList::filterDate(Edit2->text()),
                                                   DocumentList::filterDate(Edit3->text())});
}

void DocumentListWindow::afterQuery()
{
    if (sb1) {
        Query &s = dbhouse->q(QStringLiteral("qsum"));
        DocumentList::setTotalQuery(s, *m_c.profile, {Edit1->text(), DocumentList::filterDate(Edit2->text()),
                                                      DocumentList::filterDate(Edit3->text())});
        sb1->setPanelText(1, DocumentList::totalText(s));
    }
    showLines(0);
}

void DocumentListWindow::showLines(int row)
{
    Query &l = dbhouse->q(QStringLiteral("qrkmxcx"));
    l.close();
    DBGrid2->gridModel()->clear();
    if (!hasRows())
        return;
    const QString number = grid()->gridModel()->value(row, QStringLiteral("djh")).toString();
    if (number.trimmed().isEmpty())
        return;   // lines without a document number belong to no document shown here
    DocumentList::setLinesQuery(l, *m_c.profile, number);
    l.open();
    DBGrid2->gridModel()->load(QueryRows(l));
    DBGrid2->selectRow(0);
}

void DocumentListWindow::rowClicked(int row) { showLines(row); }

void DocumentListWindow::addRecord()
{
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
    runQuery();
}

void DocumentListWindow::exportList() { popdc->popup(QCursor::pos()); }

void DocumentListWindow::exportLines()
{
    const Query &l = dbhouse->q(QStringLiteral("qrkmxcx"));
    if (l.isOpen() && !l.isEmpty())
        ExportGridToXls(DBGrid2, this);
}
