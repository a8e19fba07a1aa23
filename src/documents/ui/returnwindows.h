#pragma once
#include "documents/ui/documententryform.h"
#include "documents/ui/documentlistwindow.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class DBGrid;

// "租赁记录查询": picks a rental document and the lines of it to return. The ticks are
// kept in the dialog (every line ticked when a document is shown; "全选" ticks or clears
// them all; a click in the "选择" cell or Space toggles one line), so nothing is written
// and two workstations picking the same document do not disturb each other.
class TFormdczlxx : public QDialog {
    Q_OBJECT
public:
    explicit TFormdczlxx(QWidget *owner);
    void search();                            // "查询"
    QVariantMap currentHeader() const;        // the rental header under the cursor (empty: none)
    QVector<QVariantMap> tickedLines() const; // its ticked lines in entry order
    DBGrid *headerGrid() const { return m_headerGrid; }
    QTableWidget *lineGrid() const { return m_lineGrid; }

private:
    void showLines(int headerRow);
    void setTick(int row, bool on);
    QLineEdit *m_customerName, *m_from, *m_to;
    QPushButton *m_pickFrom, *m_pickTo;
    DBGrid *m_headerGrid;
    QCheckBox *m_tickAll;
    QTableWidget *m_lineGrid;
    QVector<QVariantMap> m_lines;
    QVector<bool> m_ticks;
};

// "归还管理": the rental-return entry form. ">>>" beside "租赁单号" picks the rental document
// and its lines (TFormdczlxx); the gas pick over the gas names copies code, name, size, unit.
class TFormxzgh : public TDocumentEntryForm {
    Q_OBJECT
public:
    explicit TFormxzgh(QWidget *parent = nullptr);
    void pickPartner() override;          // BitBtn10: the rental document
    void pickGas(int row) override;       // the ">>>" of column spbh
};

// "商品归还管理": the stored returns of a period and a customer-name filter.
class TFormghgl : public DocumentListWindow {
    Q_OBJECT
public:
    TFormghgl();
};

// "未还气体瓶明细查询": rental lines still out (not-returned count above 0).
class TFormwhcx : public ListWindow {
    Q_OBJECT
public:
    TFormwhcx();
protected:
    void buildQuery(Query &q) override;
private:
    QLineEdit *m_customerName, *m_from, *m_to;
};
