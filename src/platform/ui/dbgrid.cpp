/*
 * Turns a table view over a GridModel into a list that may hold only part of its rows.
 * SortOnTitleClick turns title clicks into a section and an order, the model sorts, and the cursor
 * is then placed again. Scrolling, the wheel, Up and PageUp share fetchBeforeKeepingPlace to get
 * the rows before those held, while End and Home make the model seek. Row numbers are positions
 * among the rows held, so they shift when earlier rows come in.
 */
#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

void SortOnTitleClick(QTableView *view, std::function<void(int, Qt::SortOrder)> sort)
{
    QHeaderView *h = view->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    // The header flips its own mark before it reports the click: the order is kept here.
    struct Last { int section = -1; Qt::SortOrder order = Qt::AscendingOrder; };
    // The last click lives in the closure, one copy per view. Clicks on sections 2, 2, 2, 3 give
    // ascending, descending, ascending, ascending.
    QObject::connect(h, &QHeaderView::sectionClicked, view, [h, last = Last(), sort = std::move(sort)](int section) mutable {
        const Qt::SortOrder o = last.section == section && last.order == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                             : Qt::AscendingOrder;
        last = {section, o};
        sort(section, o);
        h->setSortIndicatorShown(true);
        h->setSortIndicator(section, o);
    });
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(22);
    // With sorting enabled the view would sort the model by itself at each change of the
    // indicator, the one set in SortOnTitleClick included.
    setSortingEnabled(false);
    SortOnTitleClick(this, [this](int section, Qt::SortOrder o) {
        // The model takes the cursor's row and answers the row to select. On a negative answer the
        // first row is selected, but only if rows exist and none is current.
        const int row = m_model->sortKeeping(section, o, currentRow());
        if (row >= 0) {
            selectRow(row);
            scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
        } else if (m_model->rowCount() > 0 && currentRow() < 0) {
            selectRow(0);
        }
    });
    // Rows before those held come in as the view reaches its top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == verticalScrollBar()->minimum())
            fetchBeforeKeepingPlace();
    });
    connect(m_model, &GridModel::fetchFailed, this, [this](const QString &reason) { Msg::error(this, reason); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { emit rowActivated(i.row()); });
}

void DBGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        setColumnHidden(i, !columns[i].visible);
    }
}

int DBGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DBGrid::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The cursor goes to the first shown column, since a view does not scroll to a cell in a
    // hidden one.
    int col = 0;
    while (col < m_model->columnCount() && isColumnHidden(col))
        ++col;
    setCurrentIndex(m_model->index(row, col < m_model->columnCount() ? col : 0));
    QTableView::selectRow(row);
}

QVariant DBGrid::currentValue(const QString &field) const { return m_model->value(currentRow(), field); }

QVector<int> DBGrid::visibleColumns() const
{
    QVector<int> shown;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            shown << c;
    return shown;
}

bool DBGrid::locate(const QString &field, const QVariant &value)
{
    const int r = m_model->findRow(field, value);
    if (r < 0)
        return false;
    selectRow(r);
    return true;
}

void DBGrid::fetchBeforeKeepingPlace()
{
    if (!m_model->canFetchBefore())
        return;
    QScrollBar *bar = verticalScrollBar();
    // Read before the fetch, which changes the numbering: with row 5 at the top and 100 rows
    // added, row 105 is scrolled to. With no row there rowAt gives -1 and nothing is scrolled.
    const int shownRow = rowAt(0);
    const int added = m_model->fetchBefore();
    if (added > 0 && shownRow >= 0)
        scrollTo(m_model->index(shownRow + added, 0), QAbstractItemView::PositionAtTop);
    Q_UNUSED(bar);
}

void DBGrid::wheelEvent(QWheelEvent *e)
{
    // At its minimum the bar's value cannot drop further, so valueChanged stays silent and the
    // wheel has to ask for earlier rows here.
    if (e->angleDelta().y() > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum())
        fetchBeforeKeepingPlace();
    QTableView::wheelEvent(e);
}

void DBGrid::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(currentRow());
        return;
    }
    // End goes to the last row of the whole list, not of the rows read so far: the list's
    // last page is read; Home to its first row; a step up from the first row held reads the
    // page before it.
    if (e->key() == Qt::Key_End && m_model->canFetchMore(QModelIndex())) {
        if (m_model->seekEnd()) {
            selectRow(m_model->rowCount() - 1);
            scrollToBottom();
        }
        return;
    }
    if (e->key() == Qt::Key_Home && m_model->canFetchBefore()) {
        if (m_model->seekStart()) {
            selectRow(0);
            scrollToTop();
        }
        return;
    }
    // Up fetches from row 0 alone, PageUp from within a page of it: a 440 pixel viewport with 22
    // pixel rows gives rows 0 to 20. The currentRow() test stands before the division because
    // rowHeight(0) is 0 in an empty grid.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_PageUp) && m_model->canFetchBefore()
             && currentRow() >= 0 && currentRow() < 1 + (e->key() == Qt::Key_PageUp ? qMax(1, viewport()->height() / rowHeight(0)) : 0))
        fetchBeforeKeepingPlace();
    QTableView::keyPressEvent(e);
}
