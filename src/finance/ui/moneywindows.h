#pragma once
#include "common/ui/listwindow.h"
#include "finance/moneyjournal.h"
#include "masterdata/ui/picklistdialog.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class StatusPanels;

// What the receipt and the supplier payment windows show differently; the list and the
// dialog are one design each.
struct MoneyUiProfile {
    const MoneyJournal::Profile *journal;
    QString listName, listCaption, nameLabel, addCaption, deleteCaption;
    QStringList hints;            // under the dates (two) and beside the buttons (one)
    QString codeTitle, nameTitle, amountTitle, totalLabel, printTitle;
    bool reprint;                 // "重打印收据"
    QString dialogName, dialogCaption, partyBox, partyLabel, codeLabel;
    bool amountKeyFilter, printButtons;
};
const MoneyUiProfile &receiptUi();
const MoneyUiProfile &paymentUi();

// The group box "日期段选择" of the money lists: "按月" (checked at start) and "按年" fill the
// two date fields with the current month or year; with button names, each date field has its
// ">>>" date picker, shown while the field has the focus and hidden again after a click (a
// date picked into the first field moves the focus to the second). Red hint lines below.
struct PeriodNames {
    const char *box, *month, *year, *from, *to;
    const char *fromButton = nullptr, *toButton = nullptr;
};
struct PeriodBox {
    QGroupBox *box = nullptr;
    QRadioButton *month = nullptr, *year = nullptr;
    QLineEdit *from = nullptr, *to = nullptr;
    QPushButton *fromButton = nullptr, *toButton = nullptr;
};
PeriodBox MakePeriodBox(QWidget *parent, const PeriodNames &names, const QStringList &hints = {});

// "摘要信息查询": the summary-phrase pick list over qzy; phrases are corrected in place
// (written when the cursor leaves the row) and deleted by "删除".
class TFormdczyxx : public PickListDialog {
    Q_OBJECT
public:
    TFormdczyxx(Query &query, QWidget *owner);   // shows the caller's `query`
    static PickListProfile profile();
    void deleteCurrent();   // "删除"
    void done(int r) override;
protected:
    bool eventFilter(QObject *o, QEvent *e) override;
private:
    bool postEdited();     // false when the change was refused (its message shown)
    void reloadStored();   // the phrases as stored, the cursor kept on its row
    int m_editedRow = -1;
};

// PickSummaryPhrase: fills `edit` from the remembered phrases containing its text.
void PickSummaryPhrase(QLineEdit *edit, QWidget *owner);

// The end of a money dialog's save once the entry is stored: the phrase remembered, the list
// behind refreshed (its errors ignored), the dialog reset, then "数据保存成功！".
void FinishMoneySave(QWidget *dialog, const QString &phrase, const std::function<void()> &refresh,
                     const std::function<void()> &reset);

// The entry dialog of one receipt (TFormxzsr) or supplier payment (TFormxzcwzc).
class MoneyEntryDialog : public QDialog {
    Q_OBJECT
public:
    MoneyEntryDialog(const MoneyUiProfile &p, QWidget *parent);
    void ini();                                   // new number, empty fields, today
    bool saveEntry();                             // "保存"
    void preview();                               // "打印预览"
    void pickParty();                             // ">>>" beside the party name
    MoneyJournal::Entry entry() const;
    std::function<void()> afterSave;              // refreshes the list behind (errors ignored)
protected:
    void showEvent(QShowEvent *e) override;
private:
    bool checked(MoneyJournal::Entry *e);
    const MoneyUiProfile &m_p;
    QLineEdit *m_summary, *m_amount, *m_date, *m_partyName, *m_manualNumber, *m_partyCode, *m_number;
    QComboBox *m_settlement;
};

class TFormxzsr : public MoneyEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzsr(QWidget *parent = nullptr) : MoneyEntryDialog(receiptUi(), parent) {}
};
class TFormxzcwzc : public MoneyEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzcwzc(QWidget *parent = nullptr) : MoneyEntryDialog(paymentUi(), parent) {}
};

// The list of receipts (TFormcwszgl) or supplier payments (TFormcwzcgl) of a period, with
// their total.
class MoneyListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit MoneyListWindow(const MoneyUiProfile &p);
    QTabWidget *pages() const { return m_pages; }
protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void deleteRecord() override;
    virtual MoneyEntryDialog *newDialog() = 0;
private:
    MoneyJournal::Filter filter() const;
    void reprint();
    const MoneyUiProfile &m_p;
    QLineEdit *m_partyName, *m_from, *m_to;
    QPushButton *m_pickFrom, *m_pickTo;
    QRadioButton *m_month, *m_year;
    StatusPanels *m_total;
    QTabWidget *m_pages;
};

// The receipts, with the hidden pages "付款管理" and "其它开支" of the transport business
// (finance/ui/paymentwindows.h) built out; nothing shows their tabs.
class TFormcwszgl : public MoneyListWindow {
    Q_OBJECT
public:
    TFormcwszgl();
protected:
    MoneyEntryDialog *newDialog() override { return new TFormxzsr(this); }
};
class TFormcwzcgl : public MoneyListWindow {
    Q_OBJECT
public:
    TFormcwzcgl() : MoneyListWindow(paymentUi()) {}
protected:
    MoneyEntryDialog *newDialog() override { return new TFormxzcwzc(this); }
};
