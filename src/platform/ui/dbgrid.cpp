#include "platform/ui/dbgrid.h"
#include "platform/ui/msg.h"
#include <QHeaderView>
#include <QKeyEvent>

void SortOnTitleClick(QTableView *view, std::function<void(int, Qt::SortOrder)> sort)
{
    QHeaderView *h = view->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    // The header flips its own mark before it reports the click: the order is kept here.
    struct Last { int section = -1; Qt::SortOrder order = Qt::AscendingOrder; };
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
    setSortingEnabled(false);
    SortOnTitleClick(this, [this](int section, Qt::SortOrder o) { m_model->sort(section, o); });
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

void DBGrid::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(currentRow());
        return;
    }
    // End goes to the last row of the whole list, not of the rows read so far.
    if (e->key() == Qt::Key_End && m_model->canFetchMore(QModelIndex()))
        m_model->fetchAllOrReport();
    QTableView::keyPressEvent(e);
}
