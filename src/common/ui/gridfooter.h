#pragma once
#include <QStringList>
#include <QWidget>

class DBGrid;
class QHeaderView;
class FooterModel;

// The footer row under a list grid: one text per grid column ("合计：", sums), aligned with
// the grid's columns as they are resized, hidden or scrolled.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DBGrid *grid, QWidget *parent = nullptr);
    void setTexts(const QStringList &texts);
    void clear() { setTexts({}); }
    QString text(int column) const;
    QString text(const QString &field) const;   // by the grid column's field

private:
    void sync();
    DBGrid *m_grid;
    FooterModel *m_model;
    QHeaderView *m_header;
    QWidget *m_corner;
};
