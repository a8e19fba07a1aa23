#pragma once
#include <QAbstractItemModel>
#include <QVector>
#include <algorithm>
#include <numeric>

// A model sorting its own rows keeps its persistent indexes (the view's current row and
// selection among them) on the rows they were on. Between layoutAboutToBeChanged() and
// layoutChanged():
//   const QVector<int> moved = RowSort::reorder(m_rows, less);
//   const QModelIndexList from = persistentIndexList();
//   changePersistentIndexList(from, RowSort::movedIndexes(this, from, moved));
namespace RowSort {
// Sorts `rows` stably by `less`; returns, for every former row, its new row.
template <typename Row, typename Less>
QVector<int> reorder(QVector<Row> &rows, Less less)
{
    QVector<int> order(rows.size());   // new row -> former row
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(rows[a], rows[b]); });
    QVector<Row> sorted;
    sorted.reserve(rows.size());
    QVector<int> moved(rows.size());
    for (int i = 0; i < order.size(); ++i) {
        sorted.append(std::move(rows[order[i]]));
        moved[order[i]] = i;
    }
    rows = std::move(sorted);
    return moved;
}

inline QModelIndexList movedIndexes(const QAbstractItemModel *model, const QModelIndexList &from, const QVector<int> &moved)
{
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << (i.isValid() && i.row() < moved.size() ? model->index(moved[i.row()], i.column()) : QModelIndex());
    return to;
}
}
