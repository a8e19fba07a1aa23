#pragma once
#include <QWidget>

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

    QLineEdit *m_edit1, *m_edit2, *m_edit3, *m_edit4, *m_edit5, *m_edit6, *m_edit7, *m_edit8;
    QLineEdit *m_edit36, *m_edit43, *m_edit51;
    QCheckBox *m_rbdy, *m_cbb2;
    DBGrid *m_dbgrid1, *m_dbgrid2;
    bool m_opened = false;
};
