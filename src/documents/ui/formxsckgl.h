#pragma once
#include "common/ui/listwindow.h"

class QLineEdit;
class QPushButton;
class QMenu;
class DBGrid;
class StatusPanels;

// "气体销售出库管理": the stored sales documents of a period and a customer-name filter,
// their total, the lines of the document under the cursor; new, change, delete and export.
class TFormxsckgl : public ListWindow {
    Q_OBJECT
public:
    TFormxsckgl();
    ~TFormxsckgl() override;
    DBGrid *lineGrid() const { return DBGrid2; }
    QMenu *exportMenu() const { return popdc; }

protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void exportList() override;
    void rowClicked(int row) override;

private:
    void showLines(int row);
    void exportLines();
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn2, *BitBtn3;
    DBGrid *DBGrid2;
    StatusPanels *sb1;
    QMenu *popdc;
};
