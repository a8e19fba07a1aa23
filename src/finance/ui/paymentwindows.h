#pragma once
#include "common/ui/listwindow.h"
#include "finance/payments.h"
#include "masterdata/ui/picklistdialog.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StatusPanels;

// "运输单信息查询": the transport document pick. It opens on the caller's w_yshzb rows; its own
// "查询" lists the document lines of w_ysmxb by plate or number within "登记日期从" / "到".
// Only the button chooses a row. The hidden ">>>" beside the search field picks an own-fleet
// vehicle into it.
class TFormdcysxx : public PickListDialog {
    Q_OBJECT
public:
    TFormdcysxx(Query &query, QWidget *owner);   // shows the caller's `query`
    void pickVehicle();   // the ">>>" beside the search field
protected:
    bool eventFilter(QObject *o, QEvent *e) override;
private:
    QPair<QDate, QDate> period() const;
    QLineEdit *m_from = nullptr, *m_to = nullptr;
};

// What the payment and the other-expense dialogs share: the summary or item with its phrase
// pick, the amount, the date with its picker, the vehicle plate and transport number with the
// transport document pick, "保存" and "返回". Both stay open after a save for the next entry.
class TransportEntryDialog : public QDialog {
    Q_OBJECT
public:
    std::function<void()> afterSave;   // refreshes the list behind (errors ignored)
    bool saveEntry();                  // "保存"
    void pickDocument();               // ">>>" beside the plate
    virtual void ini() = 0;
protected:
    TransportEntryDialog(QWidget *parent, const QString &name, const QString &caption, const QString &summaryLabel,
                         const QString &amountLabel);
    void showEvent(QShowEvent *e) override;
    void clearCommon();                // summary, amount, plate, transport number empty; today
    void focusOn(PaymentProblem::Field f);
    // Checks and stores the entry; a failed check returns its problem, a database error throws.
    virtual PaymentProblem store() = 0;
    QGridLayout *fields() const { return m_fields; }
    QVBoxLayout *boxes() const { return m_boxes; }
    QLineEdit *m_summary, *m_amount, *m_date, *m_vehicle, *m_transportNumber;
private:
    QGridLayout *m_fields;
    QVBoxLayout *m_boxes;
};

// "新增付款": one payment with counterparty, plate and transport document, in dd_hkb as "应付款".
class TFormxzzc : public TransportEntryDialog {
    Q_OBJECT
public:
    enum Party { OutsideFleet, RepairShop, PartsSupplier, FuelStation };
    explicit TFormxzzc(QWidget *parent = nullptr);
    void ini() override;                 // a new number, empty fields, today; the settlement kind stays
    void pickParty(Party which);
    VehiclePayments::Entry entry() const;
protected:
    PaymentProblem store() override;
private:
    QLineEdit *m_partyName, *m_number;
    QComboBox *m_settlement;
};

// "新增其它开支": one other expense, in w_qtkzb.
class TFormxzqtkz : public TransportEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzqtkz(QWidget *parent = nullptr);
    void ini() override;
    OtherExpenses::Entry entry() const;
protected:
    PaymentProblem store() override;
private:
    QLineEdit *m_remark;
};

struct PeriodNames;

// What the two hidden pages of the receipts window share: their buttons ("查询统计", the add
// and delete buttons, "导出Excel", "返回" closing the window), the period, the total in a
// status bar, deleting the current row after a question, and the entry dialog run for "新增"
// with the list following each save. The page's query runs when its tab is chosen.
class TransportPage : public ListWindow {
    Q_OBJECT
protected:
    struct Buttons {
        const char *query, *add, *remove, *exportList, *close;
        QString addCaption, removeCaption;
    };
    explicit TransportPage(ListWindow *owner);
    // After the list and its filters: the buttons, the period and the total.
    void finishPage(const Buttons &b, const PeriodNames &period, const QString &totalLabel, const char *totalName);
    QDate from() const;
    QDate to() const;
    void showTotal(const QString &total);
    void runDialog(TransportEntryDialog &dialog);
    void deleteRecord() override;
    virtual void removeRow(int iid) = 0;
    void showEvent(QShowEvent *e) override;
private:
    ListWindow *m_owner;
    QLineEdit *m_from = nullptr, *m_to = nullptr;
    StatusPanels *m_total = nullptr;
};

// The page "付款管理" of the receipts window: the "应付款" rows of a counterparty, period and
// plate or transport number, with their total.
class VehiclePaymentPage : public TransportPage {
    Q_OBJECT
public:
    explicit VehiclePaymentPage(ListWindow *owner);
protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void removeRow(int iid) override;
private:
    MoneyJournal::Filter filter() const;
    QLineEdit *m_partyName, *m_vehicleOrNumber;
};

// The page "其它开支" of the receipts window: the other expenses of an item, period and plate,
// with their total.
class OtherExpensePage : public TransportPage {
    Q_OBJECT
public:
    explicit OtherExpensePage(ListWindow *owner);
protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void removeRow(int iid) override;
private:
    OtherExpenses::Filter filter() const;
    QLineEdit *m_item, *m_vehicle;
};
