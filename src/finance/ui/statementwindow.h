#pragma once
#include <QDialog>
#include <QWidget>
#include "finance/savedstatements.h"

class QLineEdit;
class QPushButton;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QLabel;
class DBGrid;
class QMenu;

// "修改记录": a saved statement line's amounts and remark. "确定" closes it only when every
// amount reads as a number (an empty field: none); "取消" changes nothing.
class TFormxgcwdz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgcwdz(QWidget *parent = nullptr);
    void fill(const QVariant &je, const QVariant &yfkje, const QVariant &qkje, const QString &bzsm);
    const SavedStatements::LineValues &values() const { return m_values; }

private:
    void confirm();
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    SavedStatements::LineValues m_values;
};

// The statements of account window: one party's statement (first tab), the statements of
// all parties with a summary filtered by owing or settled (third tab). The receivables
// window TFormcwskgl and the payables window TFormcwzcdzgl are this window with their profile.
// Both tabs share the work tables x_cwmxb / x_cwhzb of this workstation. The receivables
// window also keeps statements in the business database: the save button "保存对账数据" of
// the first tab and the history tab "历史对账查询" are built but hidden, as delivered.
class StatementWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatementWindow(const StatementProfile &profile);
    ~StatementWindow() override;

    const StatementProfile &profile() const { return m_profile; }
    QTabWidget *pages() const { return pgc; }
    DBGrid *oneGrid() const { return DBGridEh2; }
    DBGrid *summaryGrid() const { return DBGridEh4; }
    DBGrid *linesGrid() const { return DBGridEh5; }
    DBGrid *savedSummaryGrid() const { return DBGridEh1; }   // null in the payables window
    DBGrid *savedLinesGrid() const { return DBGridEh3; }
    QMenu *savedLinesMenu() const { return PopupMenu1; }
    bool running() const { return m_running; }

    // The tab's operations (the buttons call them).
    void runOne();           // 查询统计 of the first tab
    void runAll();           // 查询统计 of the third tab
    void printOne();
    void printSelected();
    void deleteStatement(bool allTab);
    void pickParty();
    void applyFilter();      // a radio button of the third tab
    void selectSummaryRow(int row);
    // The saved statements (receivables window only).
    void saveStatement();    // 保存对账数据
    void querySaved();       // 查询历史记录
    void selectSavedRow(int row);
    void editSavedLine();    // 修改一行记录
    void deleteSaved();      // 删除对账数据
    void printSaved();       // 打印 of the history tab
    void pickSavedCustomer();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildOneTab(const QString &partyWord);
    void buildAllTab(const QString &partyWord);
    void buildHistoryTab();
    void showSavedSummaries();
    void showSavedLines(int summaryRow);
    void showLinesOf(qint64 summaryIid);
    void showOneGrid();
    void showSummary(StatementStore::Filter f, bool linesByCode);
    void showPartyLines(const QString &code);
    void setBusy(bool busy);
    void progress(QProgressBar *bar, int done, int total);
    StatementStore::PrintValues printValues() const;

    StatementProfile m_profile;
    QTabWidget *pgc;
    QLineEdit *Edit1, *Edit4, *Edit2, *Edit3, *Edit8, *Edit9;
    QPushButton *BitBtn9, *BitBtn7, *BitBtn8, *BitBtn1, *BitBtn5, *BitBtn17, *BitBtn2, *BitBtn4, *BitBtn6;
    QPushButton *BitBtn23, *BitBtn24, *BitBtn18, *BitBtn22, *BitBtn19, *BitBtn25, *BitBtn26, *BitBtn29, *BitBtn20;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QProgressBar *pgg1, *pgg2;
    DBGrid *DBGridEh2, *DBGridEh4, *DBGridEh5;
    // The saved statements.
    QPushButton *BitBtn3 = nullptr;
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr;
    QPushButton *BitBtn16 = nullptr, *BitBtn14 = nullptr, *BitBtn15 = nullptr, *BitBtn10 = nullptr, *BitBtn11 = nullptr,
                *BitBtn13 = nullptr, *BitBtn21 = nullptr, *BitBtn12 = nullptr;
    DBGrid *DBGridEh1 = nullptr, *DBGridEh3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    SavedStatements::Search m_savedSearch;
    qint64 m_linesOf = 0;   // the saved statement whose lines are shown
    bool m_running = false;
};

// "财务应收账期对账管理 ": receivables statements of customers.
class TFormcwskgl : public StatementWindow {
    Q_OBJECT
public:
    TFormcwskgl();
};

// "财务应付款对账管理 ": payables statements of suppliers.
class TFormcwzcdzgl : public StatementWindow {
    Q_OBJECT
public:
    TFormcwzcdzgl();
};
