/*
 * Implements the common life of a list window: the constructor builds the filter box, setupList
 * adds query and grid, and the first show clicks the hidden button that runs the query. runQuery
 * asks the subclass for the statement, opens the first rows, fills the grid, then updates the
 * count and calls afterQuery. Query and grid model are emptied and filled together, so the grid
 * does not go on showing rows of a closed query. Row clicks leave key and iid in the session
 * values, from which the relocate methods find the row again after a reopen.
 */
#include "common/ui/listwindow.h"
#include "common/listseek.h"
#include "common/sessionvalues.h"
#include "common/ui/dialogparts.h"
#include "common/ui/gridexport.h"
#include "common/ui/wrappingrow.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One value shared by all list windows; a change takes effect at a window's next runQuery.
int s_firstRows = 200;
}

int ListWindow::firstRows() { return s_firstRows; }
void ListWindow::setFirstRows(int rows) { s_firstRows = rows; }

ListWindow::ListWindow(QWidget *parent) : QWidget(parent)
{
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(4, 4, 4, 4);
    m_filterBox = new QGroupBox(QStringLiteral("查询条件"), this);
    m_filterBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *fv = new QVBoxLayout(m_filterBox);
    // The filters and buttons go on in a further line where the screen is too narrow for
    // one (1024 pixels with the navigation panel), so that every button can be reached.
    m_filterRow = new WrappingRow;
    fv->addLayout(m_filterRow);
    m_hint = new QLabel(m_filterBox);
    m_hint->setObjectName(QStringLiteral("Label10"));
    m_hint->setStyleSheet(QStringLiteral("color: red"));
    m_hint->hide();
    fv->addWidget(m_hint);
    m_body->addWidget(m_filterBox);

    m_ini = new QPushButton(QStringLiteral("ini"), m_filterBox);
    m_ini->setObjectName(QStringLiteral("ini"));
    m_ini->hide();
    // The list query goes through this button's click handler at first show, so an error while
    // opening is handled by guarded and does not escape from the show event.
    connect(m_ini, &QPushButton::clicked, this, [this] { guarded(this, [&] { runQuery(); }); });
}

ListWindow::~ListWindow() = default;

void ListWindow::setupList(const QString &caption, const QString &queryName, const QString &gridName,
                           const QVector<GridColumn> &columns, const QString &gridBoxTitle)
{
    setWindowTitle(caption);
    // Creates the query that the other methods use. Until this has run the name is empty and
    // m_grid is null, which is what hasRows tests for first.
    m_query = Query(queryName, Tdbhouse::adoacccon);
    m_grid = new DBGrid(this);
    m_grid->setObjectName(gridName);
    m_grid->setColumns(columns);
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { onRowClicked(i.row()); });
    if (gridBoxTitle.isEmpty()) {
        m_body->addWidget(m_grid, 1);
    } else {
        auto *box = new QGroupBox(gridBoxTitle, this);
        box->setObjectName(QStringLiteral("GroupBox2"));
        auto *l = new QVBoxLayout(box);
        l->addWidget(m_grid);
        m_body->addWidget(box, 1);
    }
}

// Builds a new query under the old name, so it has to follow setupList: called earlier it would
// find no name, and setupList would then put the default connection back.
void ListWindow::setListConnection(const QString &connection) { m_query = Query(m_query.name(), connection); }

QLineEdit *ListWindow::addFilter(const QString &label, const QString &editName, int width)
{
    auto *l = new QLabel(label, m_filterBox);
    auto *e = new QLineEdit(m_filterBox);
    e->setObjectName(editName);
    e->setFixedWidth(width);
    m_filterRow->addWidget(l);
    m_filterRow->addWidget(e);
    return e;
}

QPushButton *ListWindow::addButton(const QString &caption, const QString &objectName, std::function<void()> onClick)
{
    QPushButton *b = MakeButton(m_filterBox, objectName, caption);
    m_filterRow->addWidget(b);
    // The handler is copied into the connection and runs inside guarded, so an exception from a
    // subclass's action is dealt with there.
    connect(b, &QPushButton::clicked, this, [this, onClick] { guarded(this, onClick); });
    return b;
}

QPushButton *ListWindow::addStandardButton(Action a)
{
    QPushButton *b = nullptr;
    switch (a) {
    case ActQuery:
        b = addButton(QStringLiteral("查询"), QStringLiteral("btnQuery"), [this] { runQuery(); });
        break;
    case ActAdd:
        b = addButton(QStringLiteral("新增"), QStringLiteral("btnAdd"), [this] { addRecord(); });
        break;
    case ActEdit:
        // The row check happens at the click, not when the button is made, because the list can be
        // emptied or closed in between.
        b = addButton(QStringLiteral("修改"), QStringLiteral("btnEdit"), [this] {
            if (hasRows())
                editRecord();
        });
        break;
    case ActDelete:
        b = addButton(QStringLiteral("删除"), QStringLiteral("btnDelete"), [this] {
            if (hasRows())
                deleteRecord();
        });
        break;
    case ActExport:
        b = addButton(QStringLiteral("导出Excel"), QStringLiteral("btnExport"), [this] {
            if (hasRows())
                exportList();
        });
        break;
    case ActClose:
        b = addButton(QStringLiteral("返回"), QStringLiteral("btnClose"), [this] { closeWindow(); });
        break;
    }
    m_actions.append({a, b});
    return b;
}

QPushButton *ListWindow::standardButton(Action a) const
{
    for (const auto &p : m_actions)
        if (p.first == a)
            return p.second;
    return nullptr;
}

void ListWindow::setHint(const QString &text)
{
    // The stretch goes to the end of the row as it is now, so the filters and buttons should be
    // added before the hint is set.
    m_filterRow->addStretch(1);
    m_hint->setText(text);
    m_hint->show();
}

void ListWindow::showRecordCount()
{
    // A second call keeps the existing status bar.
    if (m_sb)
        return;
    m_sb = new StatusPanels({{QStringLiteral("总记录数："), 100, true}, {QString(), 200, false}}, this);
    m_sb->setObjectName(QStringLiteral("sb1"));
    m_body->addWidget(m_sb);
}

void ListWindow::setSelectionFields(const QString &keyField, const QString &iidField)
{
    m_keyField = keyField;
    m_iidField = iidField;
}

bool ListWindow::hasRows() const
{
    // Must come first: before setupList there is no grid to ask for its row count.
    if (m_query.name().isEmpty())
        return false;
    const Query &q = query();
    return q.isOpen() && !q.isEmpty() && m_grid->gridModel()->rowCount() > 0;
}

void ListWindow::loadGrid()
{
    const Query &q = query();
    if (q.isOpen())
        m_grid->gridModel()->load(QueryRows(q));
    else
        m_grid->gridModel()->clear();
    // Selecting a row here does not itself write the session values; that is done in onRowClicked,
    // so reopen can still look for the row clicked before.
    m_grid->selectRow(0);
}

void ListWindow::updateCount()
{
    // Panel 0 holds the caption and panel 1 the number. The number is totalRows, so a list that
    // has loaded 200 of 5000 rows shows 5000; a closed query shows 0.
    if (m_sb && m_sb->count() > 1)
        m_sb->setPanelText(1, QString::number(query().isOpen() ? m_grid->gridModel()->totalRows() : 0));
}

void ListWindow::runQuery()
{
    Query &q = query();
    // Closed and cleared before the new statement is built: if buildQuery or openFirst throws, the
    // grid is left empty and does not show the result of the previous search.
    q.close();
    m_grid->gridModel()->clear();
    buildQuery(q);
    // With the default setting at most 200 rows are asked for here, so a long list appears
    // quickly.
    q.openFirst(s_firstRows);
    loadGrid();
    if (m_grid->isVisible())
        m_grid->viewport()->repaint();   // the first rows are seen while the count and totals are read
    updateCount();
    afterQuery();
}

void ListWindow::reopen()
{
    // Leaves out buildQuery, so filter fields edited since the last search have no effect. The
    // record count and afterQuery are not run either; use runQuery when those must follow the
    // change.
    Query &q = query();
    q.close();
    m_grid->gridModel()->clear();
    q.open();
    loadGrid();
}

bool ListWindow::relocate(const std::function<bool(int row)> &match, const QString &exists, const QVariantMap &values)
{
    // The same condition is given twice: match tests rows the model holds, while exists with its
    // values is the SQL form for asking the database. The two must agree, or the search could look
    // for a row that match never accepts. A negative result puts the cursor on row 0.
    const int r = m_grid->gridModel()->findForward(match, exists, values);
    m_grid->selectRow(r < 0 ? 0 : r);
    return r >= 0;
}

bool ListWindow::relocateToKeyPrefix(const QString &field, const QString &key)
{
    const GridModel *m = m_grid->gridModel();
    const ListSeek::Condition c = ListSeek::keyPrefix(field, key);
    // Case is ignored and a prefix is enough: key "a01" finds "A01" but also "A015" if that row
    // comes first in the list.
    return relocate([&](int row) { return m->value(row, field).toString().startsWith(key, Qt::CaseInsensitive); }, c.sql,
                    c.values);
}

bool ListWindow::relocateToSelectedKey() { return relocateToKeyPrefix(m_keyField, Session::SelectedKey); }

bool ListWindow::relocateToSelectedIid()
{
    const GridModel *m = m_grid->gridModel();
    const qlonglong iid = Session::SelectedIid;
    const ListSeek::Condition c = ListSeek::iidEquals(m_iidField, iid);
    return relocate(
        [&](int row) {
            const QVariant v = m->value(row, m_iidField);
            // A null would convert to 0 and so pass for a row whose iid is 0; it is therefore
            // ruled out first.
            return !v.isNull() && v.toLongLong() == iid;
        },
        c.sql, c.values);
}

void ListWindow::onRowClicked(int row)
{
    if (!hasRows() || row < 0)
        return;
    // A field left empty in setSelectionFields keeps its session value from before. Both values
    // are stored ahead of rowClicked, so the hook can already read them.
    if (!m_keyField.isEmpty())
        Session::SelectedKey = m_grid->gridModel()->value(row, m_keyField).toString();
    if (!m_iidField.isEmpty())
        Session::SelectedIid = m_grid->gridModel()->value(row, m_iidField).toInt();
    rowClicked(row);
}

void ListWindow::exportList() { ExportGridToXls(m_grid, this); }

void ListWindow::closeWindow()
{
    // Inside the main window the list sits in an MDI frame, and closing that frame takes the list
    // with it; a window standing alone closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void ListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shownOnce)
        return;
    // Set before the click, so a further show event, for instance after minimizing or while a
    // message box is open, does not start the query again. The query waits for the first show
    // because buildQuery is virtual and the subclass must be fully constructed.
    m_shownOnce = true;
    m_ini->click();
}
