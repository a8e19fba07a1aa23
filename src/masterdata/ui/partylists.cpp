/*
 * Runs the customer list and the supplier list with one window class, where the party kind picks
 * captions, columns, menus and dialogs. The base list gets its statement from buildQuery;
 * afterQuery and rowClicked then hand a party code to loadOwedRows, which fills the lower grid and
 * leaves the code on it as the property partyCode. The two deletions of owed rows reload through
 * that property, so they come back to the same party. Adding or changing a party opens a modal
 * PartyDialog, and the list is queried again once the dialog is gone.
 */
#include "masterdata/ui/partylists.h"
#include "masterdata/ui/excelimportform.h"
#include "masterdata/ui/partydialog.h"
#include "admin/session.h"
#include "common/ui/windowregistry.h"
#include "common/ui/gridexport.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using PartyStore::Party;

namespace {
// Binds f to the menu entry. The owner is both the argument of guarded and the context of the
// connection, so Qt drops the connection when the owner is destroyed. The lambda holds its own
// copy of f, which lets callers pass a temporary lambda.
QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, QWidget *owner, std::function<void()> f)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, owner, [owner, f] { guarded(owner, f); });
    return a;
}
}

PartyListWindow::PartyListWindow(Party party, QWidget *parent) : ListWindow(parent), m_party(party)
{
    const bool customer = party == Party::Customer;
    // Code and name columns are called differently for the two party kinds, so they come from this
    // table; the remaining field names (lxr, lxdh, addr, qcqkje, bzsm) are shared and written out
    // below.
    const PartyStore::Tables &t = PartyStore::tables(party);
    setObjectName(customer ? QStringLiteral("Formkhxxgl") : QStringLiteral("Formgysxxgl"));
    setupList(customer ? QStringLiteral("客户管理") : QStringLiteral("供应商管理"), QStringLiteral("qkhzlcx"),
              QStringLiteral("dbgrid3"),
              {{t.code, customer ? QStringLiteral("客户编号") : QStringLiteral("供应商编号")},
               {t.name, customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), GridColumn::Type::Text, {}, 160},
               {QStringLiteral("lxr"), QStringLiteral("联系人")},
               {QStringLiteral("lxdh"), QStringLiteral("联系电话"), GridColumn::Type::Text, {}, 110},
               {QStringLiteral("addr"), QStringLiteral("地址"), GridColumn::Type::Text, {}, 200},
               {QStringLiteral("qcqkje"), QStringLiteral("期初欠款金额"), GridColumn::Type::Float, GridColumn::Money, 100},
               {QStringLiteral("bzsm"), QStringLiteral("备注"), GridColumn::Type::Text, {}, 160}},
              customer ? QStringLiteral("客户信息列表") : QStringLiteral("供应商信息列表"));
    m_name = addFilter(customer ? QStringLiteral("客户姓名") : QStringLiteral("供应商名"), QStringLiteral("Edit1"));
    m_phone = addFilter(QStringLiteral("联系电话"), QStringLiteral("Edit2"));
    addStandardButton(ActQuery);
    addStandardButton(ActAdd);
    addStandardButton(ActEdit);
    addStandardButton(ActDelete);
    addStandardButton(ActExport);
    // Stays null for suppliers, and the button's lambda below uses that to choose: a menu with two
    // imports for customers, the supplier import at once otherwise. The lambda copies the pointer,
    // so the menu has to be created before addButton is called.
    QMenu *importMenu = nullptr;
    if (customer) {
        importMenu = new QMenu(this);
        importMenu->setObjectName(QStringLiteral("popImport"));
        addMenuItem(importMenu, QStringLiteral("N3"), QStringLiteral("导入客户列表"), this,
                    [this] { openImport(ExcelImport::Kind::Customer); });
        addMenuItem(importMenu, QStringLiteral("N4"), QStringLiteral("导入客户欠瓶记录"), this,
                    [this] { openImport(ExcelImport::Kind::CustomerOwed); });
    }
    addButton(QStringLiteral("导入数据"), QStringLiteral("btnImport"), [this, importMenu] {
        if (importMenu)
            importMenu->exec(QCursor::pos());
        else
            openImport(ExcelImport::Kind::Supplier);
    });
    addStandardButton(ActClose);
    setHint(QStringLiteral("提示：添加记录，请点击“新增”按钮！"));
    setSelectionFields(t.code);

    // exportList opens this menu instead of exporting, because there are two grids to choose from:
    // N1 takes the party list, N2 the owed rows.
    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("popdc"));
    addMenuItem(m_exportMenu, QStringLiteral("N1"), customer ? QStringLiteral("导出客户列表") : QStringLiteral("导出供应商列表"),
                this, [this] { exportParties(); });
    addMenuItem(m_exportMenu, QStringLiteral("N2"),
                customer ? QStringLiteral("导出客户欠瓶记录") : QStringLiteral("导出供应商欠瓶记录"), this,
                [this] { exportOwedRows(); });

    // The owed rows of the party last clicked (the suppliers' stay hidden: they are only exported).
    m_owedBox = new QGroupBox(customer ? QStringLiteral("客户期初欠瓶记录") : QStringLiteral("供应商欠瓶记录"), this);
    m_owedBox->setObjectName(QStringLiteral("GroupBox3"));
    m_owedGrid = new DBGrid(m_owedBox);
    m_owedGrid->setObjectName(QStringLiteral("DBGrid1"));
    QVector<GridColumn> owedColumns{{t.code, customer ? QStringLiteral("客户编号") : QStringLiteral("供应商编号")},
                                    {t.name, customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"),
                                     GridColumn::Type::Text, {}, 160},
                                    {QStringLiteral("spbh"), customer ? QStringLiteral("气体编号") : QStringLiteral("商品编号")},
                                    {QStringLiteral("spmc"), customer ? QStringLiteral("气体名称") : QStringLiteral("商品名称"),
                                     GridColumn::Type::Text, {}, 160}};
    // Suppliers get size and unit between the gas name and the count, so the count stays the last
    // column: five columns for customers, seven for suppliers.
    if (!customer)
        owedColumns += {{QStringLiteral("xhgg"), QStringLiteral("规格型号")}, {QStringLiteral("dw"), QStringLiteral("单位")}};
    owedColumns += {{QStringLiteral("qcqsl"), QStringLiteral("期初欠瓶数量"), GridColumn::Type::Float, {}, 100}};
    m_owedGrid->setColumns(owedColumns);
    auto *v = new QVBoxLayout(m_owedBox);
    v->addWidget(m_owedGrid);
    body()->addWidget(m_owedBox);
    // For suppliers the box is merely hidden. Its grid must still exist and be filled, since
    // exportOwedRows reads from it.
    m_owedBox->setVisible(customer);
    // The delete menu exists for customers only, so owedMenu() returns null in the supplier list.
    if (customer) {
        m_owedMenu = new QMenu(this);
        m_owedMenu->setObjectName(QStringLiteral("PopupMenu1"));
        addMenuItem(m_owedMenu, QStringLiteral("N5"), QStringLiteral("删除一行"), this, [this] { deleteOwedRow(); });
        m_owedMenu->addSeparator();
        addMenuItem(m_owedMenu, QStringLiteral("N6"), QStringLiteral("全部删除"), this, [this] { deleteAllOwedRows(); });
        m_owedGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        // Qt reports the position for a scroll area in viewport coordinates. It is therefore
        // mapped through the viewport; mapping it through the grid itself would shift the menu by
        // the size of the headers.
        connect(m_owedGrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { m_owedMenu->exec(m_owedGrid->viewport()->mapToGlobal(p)); });
    }
}

void PartyListWindow::buildQuery(Query &q) { PartyStore::openList(q, m_party, m_name->text(), m_phone->text()); }

// Replaces the content of the lower grid with the owed rows of one party. The first row is
// selected when there is one, so that a deletion has a current row without a click.
void PartyListWindow::loadOwedRows(const QString &code)
{
    Query q(QStringLiteral("qsty"), Tdbhouse::adoacccon);
    PartyStore::openOwedRows(q, m_party, code, true);
    m_owedGrid->gridModel()->load(QueryRows(q));
    // Remembers whose rows are shown. The deletions read the code from here and not from the list
    // above, so the reload does not depend on which party is current there.
    m_owedGrid->setProperty("partyCode", code);
    if (m_owedGrid->gridModel()->rowCount() > 0)
        m_owedGrid->selectRow(0);
}

void PartyListWindow::afterQuery()
{
    // An empty list has no current row to read a code from, so an empty code is passed, and it
    // also replaces the remembered partyCode.
    loadOwedRows(hasRows() ? grid()->currentValue(PartyStore::tables(m_party).code).toString() : QString());
}

void PartyListWindow::rowClicked(int row)
{
    // Takes the code from the clicked row passed in, not from the grid's current row.
    loadOwedRows(grid()->gridModel()->value(row, PartyStore::tables(m_party).code).toString());
}

void PartyListWindow::addRecord()
{
    // The cast gives the conditional expression the common type PartyDialog; without it the two
    // branches would be pointers to unrelated sibling classes and would not compile.
    std::unique_ptr<PartyDialog> d(m_party == Party::Customer ? static_cast<PartyDialog *>(new TFormxzkhxx(this))
                                                              : new TFormxzgysxx(this));
    d->ini();
    // The dialog can save several parties before it closes, and the list behind it follows each
    // save. The query after the dialog runs however it was closed.
    d->setOnSaved([this] { runQuery(); });
    Modal::exec(d.get());
    d.reset();
    runQuery();
}

// Fills the dialog from the list row as it was last queried; the party is not read from the
// database again here.
void PartyListWindow::editRecord()
{
    const PartyStore::Tables &t = PartyStore::tables(m_party);
    PartyStore::Header h;
    h.code = grid()->currentValue(t.code).toString();
    h.name = grid()->currentValue(t.name).toString();
    h.contact = grid()->currentValue(QStringLiteral("lxr")).toString();
    h.phone = grid()->currentValue(QStringLiteral("lxdh")).toString();
    h.address = grid()->currentValue(QStringLiteral("addr")).toString();
    h.openingDebt = grid()->currentValue(QStringLiteral("qcqkje")).toDouble();
    h.remark = grid()->currentValue(QStringLiteral("bzsm")).toString();
    {
        // The inner block ends the dialog's life before the list is queried, as d.reset() does in
        // addRecord.
        std::unique_ptr<PartyDialog> d(m_party == Party::Customer ? static_cast<PartyDialog *>(new TFormxzkhxx(this))
                                                                  : new TFormxzgysxx(this));
        d->clear();   // a stored party needs no new code
        d->loadStored(h);
        Modal::exec(d.get());
    }
    // The result of the dialog is not asked for, so the list is queried after a cancel too.
    runQuery();
    // For suppliers the list goes back to the party that was selected. The current row may then
    // differ from the one the query left, so the owed rows are loaded again to match it.
    if (m_party == Party::Supplier && relocateToSelectedKey())
        loadOwedRows(grid()->currentValue(t.code).toString());
}

void PartyListWindow::deleteRecord()
{
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The returned text is the reason for a refusal, and an empty text means the party was
    // deleted. After a refusal the list stays as it is, with its selection.
    const QString refused = PartyStore::deleteParty(m_party, grid()->currentValue(PartyStore::tables(m_party).code).toString());
    if (!refused.isEmpty()) {
        Msg::information(this, refused);
        return;
    }
    runQuery();
}

void PartyListWindow::exportList() { m_exportMenu->exec(QCursor::pos()); }

void PartyListWindow::exportParties()
{
    // With an empty list the menu entry does nothing and shows no message.
    if (hasRows())
        ExportGridToXls(grid(), this);
}

void PartyListWindow::exportOwedRows()
{
    if (m_owedGrid->gridModel()->rowCount() > 0)
        ExportGridToXls(m_owedGrid, this);
}

void PartyListWindow::deleteOwedRow()
{
    if (m_owedGrid->gridModel()->rowCount() == 0)
        return;
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // currentRow() is negative when no row is current; the first row is then taken, which exists
    // because an empty grid has already returned. For example -1 becomes 0, while 3 stays 3.
    const int row = m_owedGrid->currentRow() >= 0 ? m_owedGrid->currentRow() : 0;
    // iid is not among the grid's columns; it is read from the loaded rows by its field name.
    PartyStore::deleteOwedRow(m_party, m_owedGrid->gridModel()->value(row, QStringLiteral("iid")).toInt());
    loadOwedRows(m_owedGrid->property("partyCode").toString());
}

void PartyListWindow::deleteAllOwedRows()
{
    if (m_owedGrid->gridModel()->rowCount() == 0)
        return;
    if (!Msg::question(this, m_party == Party::Customer ? QStringLiteral("您确定要删除所有的客户期初欠瓶记录吗？")
                                                        : QStringLiteral("您确定要删除所有的供应商期初欠瓶记录吗？")))
        return;
    // Only the party kind is passed, no party code, so the deletion is not limited to the party
    // whose rows are shown. The reload afterwards still uses that party's code.
    PartyStore::deleteAllOwedRows(m_party);
    loadOwedRows(m_owedGrid->property("partyCode").toString());
}

void PartyListWindow::openImport(ExcelImport::Kind kind)
{
    if (RunExcelImport(kind, this))
        runQuery();
}

VELMORA_REGISTER_WINDOW(TFormkhxxgl);
VELMORA_REGISTER_WINDOW(TFormgysxxgl);
