#pragma once
#include "common/ui/listwindow.h"

class QLineEdit;

// "气体信息管理": the gas-name list with add, edit, delete, export and import.
class TFormspxxcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormspxxcx(QWidget *parent = nullptr);
    QLineEdit *m_gasName = nullptr;
    // The list after an add: every gas name by name; the filter and the count stay as they are.
    void showAllByName();

protected:
    void buildQuery(Query &q) override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

private:
    void importGasNames();
};
