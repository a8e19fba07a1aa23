#pragma once
#include "common/ui/listwindow.h"
#include "documents/stockqueries.h"
#include <QDialog>

class QLineEdit;
class QMenu;

// The correction dialog of a stock query: the row's codes and names read-only, its counters
// editable; "确定" overwrites them (only when every box reads as a number), "返回" changes nothing.
class StockCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    StockCorrectionDialog(const StockQueryProfile &p, const QVariantMap &row, QWidget *parent);
    QVector<double> values() const { return m_values; }
    QLineEdit *box(const QString &name) const;

private:
    void confirm();
    const StockQueryProfile &m_p;
    QVector<QLineEdit *> m_counters;
    QVector<double> m_values;
};

class TFormxgkpxx : public StockCorrectionDialog {
    Q_OBJECT
public:
    TFormxgkpxx(const QVariantMap &row, QWidget *parent) : StockCorrectionDialog(StockQueries::bulkGas(), row, parent) {}
};
class TFormxgmpxx : public StockCorrectionDialog {
    Q_OBJECT
public:
    TFormxgmpxx(const QVariantMap &row, QWidget *parent) : StockCorrectionDialog(StockQueries::fullCylinders(), row, parent) {}
};
class TFormxgkhpxx : public StockCorrectionDialog {
    Q_OBJECT
public:
    TFormxgkhpxx(const QVariantMap &row, QWidget *parent)
        : StockCorrectionDialog(StockQueries::customerCylinders(), row, parent) {}
};

// The stock query window design: search, export, print, and the grid's pop-up menu with
// "修改" and (for the two stock tables) "删除一行记录".
class StockQueryWindow : public ListWindow {
    Q_OBJECT
public:
    explicit StockQueryWindow(const StockQueryProfile &p);
    QMenu *popupMenu() const { return m_rowMenu; }

protected:
    void buildQuery(Query &q) override;
    virtual StockCorrectionDialog *makeDialog(const QVariantMap &row) = 0;

private:
    void correctRow();
    void deleteRow();
    void print();
    const StockQueryProfile &m_p;
    QLineEdit *m_search;
    QMenu *m_rowMenu;
};

class TFormkpkccx : public StockQueryWindow {
    Q_OBJECT
public:
    TFormkpkccx() : StockQueryWindow(StockQueries::bulkGas()) {}
protected:
    StockCorrectionDialog *makeDialog(const QVariantMap &row) override { return new TFormxgkpxx(row, this); }
};
class TFormmpkccx : public StockQueryWindow {
    Q_OBJECT
public:
    TFormmpkccx() : StockQueryWindow(StockQueries::fullCylinders()) {}
protected:
    StockCorrectionDialog *makeDialog(const QVariantMap &row) override { return new TFormxgmpxx(row, this); }
};
class TFormkhqtj : public StockQueryWindow {
    Q_OBJECT
public:
    TFormkhqtj() : StockQueryWindow(StockQueries::customerCylinders()) {}
protected:
    StockCorrectionDialog *makeDialog(const QVariantMap &row) override { return new TFormxgkhpxx(row, this); }
};
