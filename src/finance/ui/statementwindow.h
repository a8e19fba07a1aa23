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
    QLineEdit *m_amount, *m_paid, *m_owed, *m_remark;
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
    QTabWidget *pages() const { return m_pages; }
    DBGrid *oneGrid() const { return m_oneGrid; }
    DBGrid *summaryGrid() const { return m_summaryGrid; }
    DBGrid *linesGrid() const { return m_linesGrid; }
    DBGrid *savedSummaryGrid() const { return m_savedSummaryGrid; }   // null in the payables window
    DBGrid *savedLinesGrid() const { return m_savedLinesGrid; }
    QMenu *savedLinesMenu() const { return m_savedLinesMenu; }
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
    QTabWidget *m_pages;
    QLineEdit *m_partyCode, *m_partyName, *m_from, *m_to, *m_allFrom, *m_allTo;
    QPushButton *m_pickParty, *m_pickFrom, *m_pickTo, *m_runOneButton, *m_exportOneButton, *m_printOneButton, *m_designOneButton, *m_deleteOneButton, *m_closeOneButton;
    QPushButton *m_pickAllFrom, *m_pickAllTo, *m_runAllButton, *m_printAllButton, *m_exportSummaryButton, *m_exportLinesButton, *m_designAllButton, *m_deleteAllButton, *m_closeAllButton;
    QRadioButton *m_showAll, *m_showOwing, *m_showSettled;
    QProgressBar *m_oneProgress, *m_allProgress;
    DBGrid *m_oneGrid, *m_summaryGrid, *m_linesGrid;
    // The saved statements.
    QPushButton *m_saveStatementButton = nullptr;
    QLineEdit *m_savedCustomer = nullptr, *m_savedFrom = nullptr, *m_savedTo = nullptr;
    QPushButton *m_pickSavedCustomer = nullptr, *m_pickSavedFrom = nullptr, *m_pickSavedTo = nullptr, *m_querySavedButton = nullptr, *m_exportSavedButton = nullptr,
                *m_printSavedButton = nullptr, *m_deleteSavedButton = nullptr, *m_closeSavedButton = nullptr;
    DBGrid *m_savedSummaryGrid = nullptr, *m_savedLinesGrid = nullptr;
    QMenu *m_savedLinesMenu = nullptr;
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
