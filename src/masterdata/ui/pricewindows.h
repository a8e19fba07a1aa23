#pragma once
#include <QDialog>
#include <functional>
#include "common/ui/listwindow.h"
#include "masterdata/pricestore.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The price dialogs: "新增价格" adds (and stays open for the next price), "修改价格"
// changes the row the list stands on. Party and gas come from their pick lists; a code
// edited or a party kind changed after a pick clears what the pick filled, so a saved row
// always names the party and gas its codes belong to. One price per party, gas and kind.
class PriceDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    PriceDialog(Mode mode, QWidget *parent);

    Mode mode() const { return m_mode; }
    void refill();                             // "重填": empty fields, the kind stays
    void load(int iid, const Price &p);        // edit: the row's values
    void setOnSaved(std::function<void()> f) { m_onSaved = std::move(f); }

    void pickParty();     // BitBtn4 ">>>"
    void pickGas();       // BitBtn5 ">>>"
    void save();          // "保存" of the add dialog, "确定" of the edit dialog

    QComboBox *m_kind;
    QLineEdit *m_partyCode, *m_partyName, *m_gasCode, *m_gasName, *m_size, *m_unit, *m_price, *m_remark;
    QPushButton *m_refillButton, *m_saveButton, *m_closeButton, *m_pickParty, *m_pickGas;

private:
    bool readFields(Price *p);

    Mode m_mode;
    int m_iid = 0;
    std::function<void()> m_onSaved;
};

class TFormxzkhspjg : public PriceDialog {
    Q_OBJECT
public:
    explicit TFormxzkhspjg(QWidget *parent = nullptr) : PriceDialog(Mode::Add, parent) {}
};

class TFormxgkhspjg : public PriceDialog {
    Q_OBJECT
public:
    explicit TFormxgkhspjg(QWidget *parent = nullptr) : PriceDialog(Mode::Edit, parent) {}
};

// "客户/供货商价格管理": the price list.
class TFormkhspjgcx : public ListWindow {
    Q_OBJECT
public:
    TFormkhspjgcx();
    QLineEdit *m_partyName, *m_gas;
    QComboBox *m_kind;

protected:
    void buildQuery(Query &q) override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

private:
    void importPrices();
};
