#pragma once
#include <QWidget>
#include "finance/statementstore.h"

class QLineEdit;
class QPushButton;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QLabel;
class DBGrid;

// The statements of account window: one party's statement (first tab), the statements of
// all parties with a summary filtered by owing or settled (third tab). The receivables
// window TFormcwskgl and the payables window TFormcwzcdzgl are this window with their profile.
// Both tabs share the work tables x_cwmxb / x_cwhzb of this workstation.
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

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildOneTab(const QString &partyWord);
    void buildAllTab(const QString &partyWord);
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
