#pragma once
#include <QStringList>
#include <QTableView>
#include "platform/gridmodel.h"
#include <functional>

// Title clicks sort a grid: the first click on a title ascending, the next one descending.
// The grid opens with no sort mark; the mark appears with the first sort.
void SortOnTitleClick(QTableView *view, std::function<void(int section, Qt::SortOrder order)> sort);

// The list grid: read-only, whole rows selected, row numbers, sorting by a title click.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    GridModel *gridModel() const { return m_model; }
    void setColumns(const QVector<GridColumn> &columns);
    int currentRow() const;                  // -1 when no row
    void selectRow(int row);
    QVariant currentValue(const QString &field) const;
    // The columns shown on screen, in column order.
    QVector<int> visibleColumns() const;
    // Moves the cursor to the row whose field holds the value; false when none does.
    bool locate(const QString &field, const QVariant &value);
    // The footer row under the grid ("合计：", sums), one text per model column; set by the
    // footer shown on screen, printed after the last row. Empty: no footer row.
    void setFooterTexts(const QStringList &texts) { m_footerTexts = texts; }
    const QStringList &footerTexts() const { return m_footerTexts; }
signals:
    void rowActivated(int row);   // Enter or double-click
private:
    GridModel *m_model;
    QStringList m_footerTexts;
    void fetchBeforeKeepingPlace();   // the page before the rows held, the rows shown staying
protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
};
