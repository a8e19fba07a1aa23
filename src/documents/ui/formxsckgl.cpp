/*
 * Shows the stored sales documents that match a customer name and a period, their total in a
 * status bar, and the lines of one document in a lower grid. buildQuery and afterQuery read the
 * same three filter fields, one for the rows and one for the total; afterQuery then calls
 * showLines for the first row. The lines come from the query "qrkmxcx" in the shared dbhouse,
 * which stays open after showLines so that exportLines can test it, and which the destructor
 * closes. Adding, changing and deleting end by running the list query again.
 */
#include "documents/ui/formxsckgl.h"
#include "common/ui/dialogparts.h"
#include "documents/ui/formxzxsck.h"
#include "documents/documentlist.h"
#include "documents/documentstore.h"
#include "admin/session.h"
#include "app/ui/windowregistry.h"
#include "common/ui/gridexport.h"
#include "common/ui/tbrdateform.h"
#include "data/dbhouse.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include "platform/ui/statuspanels.h"
#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using T = GridColumn::Type;
const TDocumentProfile &sales() { return DocumentProfiles::sales(); }
}

TFormxsckgl::TFormxsckgl()
{
    setObjectName(QStringLiteral("Formxsckgl"));
    setupList(QStringLiteral("气体销售出库管理"), QStringLiteral("qrkhzcx"), QStringLiteral("dbgrid3"),
              {{"djh", "销售单号", T::Text, {}, 130},
               {"drq", "日期", T::Date, {}, 90},
               {"khbh", "客户编号", T::Text, {}, 80},
               {"khmc", "客户名称", T::Text, {}, 180},
               {"zje", "总金额", T::Float, {}, 100},
               {"bzsm", "备注说明", T::Text, {}, 180},
               {"czy", "操作员", T::Text, {}, 80}},
              QStringLiteral("气体销售单汇总列表"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Edit2 = addFilter(QStringLiteral("日期从"), QStringLiteral("Edit2"), 100);
    // The handler reads Edit3 through `this` when it is clicked, so it may be written before Edit3
    // is created below. The focus moves on to the end date only if a date was picked.
    BitBtn2 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn2"), [this] {
        if (PickDateInto(Edit2, this))
            Edit3->setFocus();
    });
    Edit3 = addFilter(QStringLiteral("到"), QStringLiteral("Edit3"), 100);
    BitBtn3 = addButton(QStringLiteral(">>>"), QStringLiteral("BitBtn3"), [this] { PickDateInto(Edit3, this); });
    Edit1 = addFilter(QStringLiteral("客户名称"), QStringLiteral("Edit1"));
    // The default period runs from 15 days back up to today: on the 20th the start is the 5th.
    Edit2->setText(QDate::currentDate().addDays(-15).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(today);
    for (QPushButton *b : {BitBtn2, BitBtn3})
        b->setFixedWidth(40);
    // A date button shows while its field (or the button itself) has the focus.
    RevealWhileFocused(Edit2, BitBtn2);
    RevealWhileFocused(Edit3, BitBtn3);
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActEdit);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    addStandardButton(ActClose);
    setHint(QStringLiteral("提示：请先点击“新增”按钮"));
    setSelectionFields(QStringLiteral("djh"));

    // Panel 0 holds the caption and panel 1 the amount; afterQuery writes to index 1.
    sb1 = new StatusPanels({{QStringLiteral("总金额"), 100, true}, {QStringLiteral("0"), 200, false}}, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    body()->addWidget(sb1);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    auto *pl = new QVBoxLayout(page);
    DBGrid2 = new DBGrid(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{"spbh", "气体编号", T::Text, {}, 90},
                         {"spmc", "气体名称", T::Text, {}, 150},
                         {"xhgg", "规格(公斤)", T::Float, {}, 80},
                         {"xsmpsl", "出库数量", T::Float, {}, 80},
                         {"xsqsl", "出库吨数", T::Float, {}, 80},
                         {"dj", "单价", T::Float, {}, 90},
                         {"je", "销售金额", T::Float, {}, 100},
                         {"bzsm", "备注", T::Text, {}, 150},
                         {"djh", "销售单号", T::Text, {}, 130}});
    pl->addWidget(DBGrid2);
    tabs->addTab(page, QStringLiteral("销售库单明细"));
    body()->addWidget(tabs, 1);

    // exportList pops this menu up at the mouse. The first entry does nothing on an empty list;
    // the second leaves that test to exportLines.
    popdc = new QMenu(this);
    popdc->setObjectName(QStringLiteral("popdc"));
    popdc->addAction(QStringLiteral("导出产品销售单汇总列表"), this, [this] {
        guarded(this, [&] {
            if (hasRows())
                ExportGridToXls(grid(), this);
        });
    });
    popdc->addAction(QStringLiteral("导出销售明细表"), this, [this] { guarded(this, [&] { exportLines(); }); });
}

TFormxsckgl::~TFormxsckgl()
{
    // The line query lives in dbhouse, not in this window, so it would stay open once the window
    // is gone. The test covers a dbhouse that is already null.
    if (dbhouse)
        dbhouse->q(QStringLiteral("qrkmxcx")).close();
}

void TFormxsckgl::buildQuery(Query &q)
{
    DocumentList::setHeaderQuery(q, sales(), {Edit1->text(), DocumentList::filterDate(Edit2->text()),
                                              DocumentList::filterDate(Edit3->text())});
}

void TFormxsckgl::afterQuery()
{
    // The total comes from its own query, not from adding up the grid. Its filters must stay the
    // same as in buildQuery, or the amount would not belong to the rows shown.
    Query &s = dbhouse->q(QStringLiteral("qsum"));
    DocumentList::setTotalQuery(s, sales(), {Edit1->text(), DocumentList::filterDate(Edit2->text()),
                                             DocumentList::filterDate(Edit3->text())});
    sb1->setPanelText(1, DocumentList::totalText(s));
    showLines(0);
}

void TFormxsckgl::showLines(int row)
{
    Query &l = dbhouse->q(QStringLiteral("qrkmxcx"));
    // Closing and clearing come before the row test, so an empty list leaves no lines of an
    // earlier document on screen and exportLines finds a closed query.
    l.close();
    DBGrid2->gridModel()->clear();
    if (!hasRows())
        return;
    DocumentList::setLinesQuery(l, sales(), grid()->gridModel()->value(row, QStringLiteral("djh")).toString());
    l.open();
    DBGrid2->gridModel()->load(l);
    DBGrid2->selectRow(0);
}

void TFormxsckgl::rowClicked(int row) { showLines(row); }

void TFormxsckgl::addRecord()
{
    // The destructor requeries on every way out, also when ini throws. Declared before the form,
    // it runs after the form is destroyed. The call is wrapped in guarded because an exception
    // leaving a destructor would end the program.
    struct Requery {
        TFormxsckgl *w;
        ~Requery() { guarded(w, [&] { w->runQuery(); }); }
    } requery{this};
    TFormxzxsck form(this);
    form.ini();
    Modal::exec(&form);
}

void TFormxsckgl::editRecord()
{
    const QString number = grid()->currentValue(QStringLiteral("djh")).toString();
    struct Requery {
        TFormxsckgl *w;
        ~Requery()
        {
            guarded(w, [&] {
                // The order counts: the rows are reloaded first, then the cursor goes back to the
                // changed document, then its lines are loaded, because afterQuery shows those of
                // row 0.
                w->runQuery();
                w->relocateToSelectedKey();
                w->showLines(w->grid()->currentRow());
            });
        }
    } requery{this};
    TFormxzxsck form(this);
    form.loadStored(number);
    Modal::exec(&form);
}

void TFormxsckgl::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The number is taken from the current row only after the user has agreed. If remove throws,
    // runQuery is skipped and the list stays as it was.
    DocumentStore(sales()).remove(grid()->currentValue(QStringLiteral("djh")).toString());
    runQuery();
}

void TFormxsckgl::exportList() { popdc->popup(QCursor::pos()); }

void TFormxsckgl::exportLines()
{
    // Tests the query that showLines left open, but exports the grid filled from it. With no
    // document shown the query is closed and nothing happens.
    const Query &l = dbhouse->q(QStringLiteral("qrkmxcx"));
    if (l.isOpen() && !l.isEmpty())
        ExportGridToXls(DBGrid2, this);
}

VELMORA_REGISTER_WINDOW(TFormxsckgl);
