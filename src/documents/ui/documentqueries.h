#pragma once
#include "common/ui/listwindow.h"
#include "documents/linequeries.h"

class GridFooter;
class QLineEdit;
class QProgressBar;

// The line query design ("气体入库查询", "销售单查询"): a period and a partner-name filter,
// the lines with a footer row of sums, print with the period line, export in five formats.
class LineQueryWindow : public ListWindow {
    Q_OBJECT
public:
    explicit LineQueryWindow(const LineQueryProfile &p);
    GridFooter *footer() const { return m_footer; }

protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void exportList() override;

private:
    void print();
    const LineQueryProfile &m_p;
    QLineEdit *m_partnerName, *m_from, *m_to;
    GridFooter *m_footer;
};

class TFormrkmxcx : public LineQueryWindow {
    Q_OBJECT
public:
    TFormrkmxcx() : LineQueryWindow(LineQueries::stockIn()) {}
};

class TFormckmxcx : public LineQueryWindow {
    Q_OBJECT
public:
    TFormckmxcx() : LineQueryWindow(LineQueries::sales()) {}
};

// "利润统计": the profit of a period from the stock-in and sales totals, in x_llb.
class TFormxslltj : public ListWindow {
    Q_OBJECT
public:
    TFormxslltj();
    QProgressBar *progressBar() const { return m_progress; }

protected:
    void buildQuery(Query &q) override;

private:
    QLineEdit *m_from, *m_to;
    QProgressBar *m_progress;
};
