#pragma once
#include <QWidget>
#include "data/query.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class DBGrid;

// "其它参数": the company header printed on documents and statements, the print-after-save
// switch, the cylinder sizes (q_ggb) and, hidden in this build, the points, SMS,
// warehouse (jf_ckb) and DDNS settings.
class TFormqtcs : public QWidget {
    Q_OBJECT
public:
    explicit TFormqtcs(QWidget *parent = nullptr);
    ~TFormqtcs() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillFromSettings();
    void openSizes();
    void openWarehouses();
    // Writes the settings file; false after showing why it failed.
    bool writeSettings();
    void closeWindow();

    void saveHeader();        // BitBtn5
    void printAfterSave(bool checked);   // rbdy
    void saveSize();          // BitBtn7
    void deleteSize();        // BitBtn8
    void savePoints();        // BitBtn1
    void smsSwitch(bool checked);        // cbb2
    void saveSmsPort();       // BitBtn41
    void saveSmsAdvert();     // BitBtn44
    void saveWarehouse();     // BitBtn3
    void deleteWarehouse();   // BitBtn4
    void saveDomain();        // BitBtn37

    QLineEdit *m_pointsOwn, *m_pointsReferred, *m_pointsReferrer, *m_warehouse, *m_companyName, *m_companyAddress, *m_companyPhone, *m_size;
    QLineEdit *m_domain, *m_smsPort, *m_smsAdvert;
    QCheckBox *m_printAfterSave, *m_smsOn;
    DBGrid *m_warehouses, *m_sizes;
    Query m_warehouseRows, m_sizeRows;   // what the two grids show
    bool m_opened = false;
};
