#pragma once
#include "common/ui/listwindow.h"
#include "finance/expenses.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class StatusPanels;

// "编辑支出管理": one daily expense, new (stays open for the next) or changed (closes after
// the save).
class TFormxzrczc : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzrczc(QWidget *parent = nullptr);
    void ini();                                 // today, a new number, the lists, empty fields
    void loadRow(const QVariantMap &stored);    // "修改": the list row's values
    bool saveEntry();                           // "保存"
    Expenses::Entry entry() const;
    std::function<void()> afterAdd;             // the list behind: queried again, on its last row
    std::function<void()> afterChange;          // the list behind: queried again
protected:
    void showEvent(QShowEvent *e) override;
private:
    QLineEdit *m_date, *m_number, *m_summary, *m_amount, *m_remark;
    QComboBox *m_feeName, *m_handler;
    QPushButton *m_pickDate;
    QString m_loaded;   // the number of the stored expense being changed
};

// "日常其它支出管理": the expenses of a period and fee name with their total.
class TFormrczcgl : public ListWindow {
    Q_OBJECT
public:
    TFormrczcgl();
protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
private:
    Expenses::Filter filter() const;
    QComboBox *m_feeName;
    QLineEdit *m_from, *m_to;
    QPushButton *m_pickFrom, *m_pickTo;
    StatusPanels *m_total;
};
