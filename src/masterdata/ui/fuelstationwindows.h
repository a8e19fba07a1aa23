#pragma once
#include <QDialog>
#include <functional>
#include "common/ui/listwindow.h"

class QLineEdit;

// "加油站管理": the fuel-station list (reached only through its hidden navigation button).
class TFormjyzgl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormjyzgl(QWidget *parent = nullptr);
    QLineEdit *m_name = nullptr;

protected:
    void buildQuery(Query &q) override;
    void addRecord() override;
    void deleteRecord() override;
};

// "新增加油站名称": saves a station; a new one leaves the dialog open and empty, a change
// of a stored name closes it.
class TFormxzjyz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzjyz(QWidget *owner, std::function<void()> afterSave = {});
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    void ini();
    void save();
private:
    std::function<void()> m_afterSave;
};
