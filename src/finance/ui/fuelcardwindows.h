#pragma once
#include "common/ui/listwindow.h"
#include "finance/fuelcards.h"
#include "masterdata/picklists.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "卡记录查询": the card pick (qdckh), cards whose number contains the typed text.
namespace FuelCardPick {
PickListProfile dckxx();
}

// "充值管理": one fuel-card top-up; stays open for the next one until "返回".
class TFormxzcz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzcz(QWidget *parent = nullptr);
    void ini();            // the station names, empty fields, today, balance "0"
    void pickCard();       // "选择"
    bool saveEntry();      // "保存"
    FuelCards::Entry entry() const;
    std::function<void()> afterSave;   // the list behind: queried again, on its last row
protected:
    void showEvent(QShowEvent *e) override;
private:
    QLineEdit *m_cardNumber, *m_balanceBefore, *m_amount, *m_remark, *m_date;
    QComboBox *m_cardKind, *m_station;
};

// "卡充值管理": the fuel-card top-ups of a period; adds, deletes (taking the amount off the
// card again) and exports them.
class TFormkjygl : public ListWindow {
    Q_OBJECT
public:
    TFormkjygl();
protected:
    void buildQuery(Query &q) override;
    void addRecord() override;
    void deleteRecord() override;
private:
    QLineEdit *m_cardNumber, *m_from, *m_to;
};
