#pragma once
#include "common/ui/listwindow.h"
#include <functional>

class QLineEdit;
class QPushButton;
class QMenu;
class DBGrid;
class StatusPanels;
class TDocumentEntryForm;
struct TDocumentProfile;

// What one document list shows: captions, the columns of its two grids, its export menu
// and its entry form.
struct DocumentListConfig {
    const TDocumentProfile *profile = nullptr;
    QString objectName;           // Formxsckgl ...
    QString caption;              // window caption
    QString nameLabel;            // the partner-name filter: 客户名称 / 供应商名称
    QString listTitle;            // group box of the header grid
    QVector<GridColumn> headerColumns;
    QString tabTitle;             // the line grid's tab
    QVector<GridColumn> lineColumns;
    QString totalCaption;         // status bar with the period total; empty: none
    QString editCaption;          // empty: "修改"
    QString exportHeaders, exportLines;   // the popup menu's two items
    std::function<TDocumentEntryForm *(QWidget *owner)> makeForm;
};

// A list of stored documents of one profile: a period and a partner-name filter, the
// headers, their total, the lines of the document under the cursor; new, change (and
// reprint), delete and export. The entry form opens modally; afterwards the list runs
// its query again (and after a change goes back to the row last clicked).
class DocumentListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit DocumentListWindow(const DocumentListConfig &config);
    ~DocumentListWindow() override;
    DBGrid *lineGrid() const { return m_lineGrid; }
    QMenu *exportMenu() const { return m_exportMenu; }

protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void exportList() override;
    void rowClicked(int row) override;

private:
    void showLines(int row);
    void exportLines();
    DocumentListConfig m_c;
    QLineEdit *m_partnerName, *m_from, *m_to;
    QPushButton *m_pickFrom, *m_pickTo;
    DBGrid *m_lineGrid;
    Query m_lines;   // the lines m_lineGrid shows
    StatusPanels *m_total = nullptr;
    QMenu *m_exportMenu;
};
