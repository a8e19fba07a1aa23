#pragma once
#include <QWidget>
#include <QVector>
#include <functional>
#include "data/query.h"
#include "platform/gridmodel.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class DBGrid;
class StatusPanels;

// The list window every master and document list is built on: a group box "查询条件" with
// filter fields and buttons (one row that goes on in a further line where the screen is too
// narrow for it, so that every button stays reachable), a read-only DBGrid over the window's own list query
// (row numbers, sorting on the client by a title click), an optional record count in the
// status bar `sb1`, and the common behaviour:
//   - the hidden button `ini` runs the list query; it runs when the window is first shown
//     and on "查询"; the grid shows the first rows (firstRows()) at once, reads the next
//     page of as many when the user scrolls to their end, and the whole rest when he goes to
//     the end (End), sorts, exports or prints; the record count and the footer sums count
//     every row;
//   - a click on a row (when the list has rows) stores its key in Session::SelectedKey
//     and/or its iid in Session::SelectedIid;
//   - "修改", "删除" and "导出Excel" are abandoned silently when the list is closed or empty;
//   - "导出Excel" exports the grid with ExportGridToXls;
//   - "返回" closes the window (the main window's frame frees it and clears its form variable);
//     the list query is closed when the window goes.
// Every action runs inside guarded(), so a database error is shown and the window stays.
//
// A list window derives from it, builds itself in its constructor and fills in the hooks:
//
//   class TFormxxx : public ListWindow {
//   public:
//       TFormxxx() {
//           setupList("客户管理", "qkhzlcx", "dbgrid3",
//                     {{"khbh", "客户编号"}, {"khmc", "客户名称"}, ...});
//           m_customerName = addFilter("客户姓名", "Edit1");
//           addStandardButton(ActQuery); addStandardButton(ActAdd); addStandardButton(ActEdit);
//           addStandardButton(ActDelete); addStandardButton(ActExport);
//           addButton("导入数据", "btnImport", [this] { ... });
//           addStandardButton(ActClose);
//           setHint("提示：添加记录，请点击“新增”按钮！");
//           showRecordCount();                  // sb1: "总记录数：" and the row count
//           setSelectionFields("khbh", "iid");  // what a row click stores (either may be empty)
//       }
//   protected:
//       void buildQuery(Query &q) override {    // statement + bound values from the filters
//           PickLists::setContainsSearch(q, "select * from q_khhzb where "
//               + Dialect::ciLike("khmc", ":khmc") + " order by khbh, khmc", {"khmc"}, m_customerName->text());
//       }
//       void addRecord() override { ...; runQuery(); }
//       void editRecord() override {           // runs only when the list has rows
//           ...update from grid()->currentValue("khbh")...;
//           reopen(); relocateToSelectedKey();  // back to the row last clicked
//       }
//       void deleteRecord() override {         // runs only when the list has rows
//           if (!Msg::question(this, "您确定要删除选择的这条记录吗？")) return;
//           ...; runQuery();
//       }
//   };
//   VELMORA_REGISTER_WINDOW(TFormxxx);
//
// Windows with more (a second grid, a popup export menu, a total instead of a count) add
// their widgets to body(), override exportList() or afterQuery(), and write statusBar() panels.
class ListWindow : public QWidget {
    Q_OBJECT
public:
    enum Action { ActQuery, ActAdd, ActEdit, ActDelete, ActExport, ActClose };

    explicit ListWindow(QWidget *parent = nullptr);
    ~ListWindow() override;

    DBGrid *grid() const { return m_grid; }
    Query &query() const { return m_query; }   // the window's own list query
    QString queryName() const { return m_query.name(); }
    StatusPanels *statusBar() const { return m_sb; }
    QGroupBox *filterBox() const { return m_filterBox; }
    QVBoxLayout *body() const { return m_body; }
    QPushButton *iniButton() const { return m_ini; }
    QPushButton *standardButton(Action a) const;

    bool hasRows() const;            // the list query is open and has rows
    void runQuery();                 // `ini`: buildQuery, open, show, count (errors thrown)
    void reopen();                   // the query's current statement once more (errors thrown)
    void loadGrid();                 // shows what the query holds now; cursor on the first row
    // Moves to the first row whose key field begins with Session::SelectedKey (ignoring case),
    // or whose iid field equals Session::SelectedIid; false (cursor on the first row) when none.
    // Pages are read until the row shows; none when the list holds no such row.
    bool relocateToSelectedKey();
    bool relocateToSelectedIid();
    bool relocateToKeyPrefix(const QString &field, const QString &key);
    void closeWindow();              // "返回"

    // How many rows a list shows before the rest is read (200).
    static int firstRows();
    static void setFirstRows(int rows);

protected:
    // Construction, from the subclass constructor.
    void setupList(const QString &caption, const QString &queryName, const QString &gridName,
                   const QVector<GridColumn> &columns, const QString &gridBoxTitle = QString());
    // The list reads `connection` (bdado: the local data) instead of the business connection.
    void setListConnection(const QString &connection);
    QLineEdit *addFilter(const QString &label, const QString &editName, int width = 140);
    QPushButton *addStandardButton(Action a);
    QPushButton *addButton(const QString &caption, const QString &objectName, std::function<void()> onClick);
    void setHint(const QString &text);
    void showRecordCount();
    void setSelectionFields(const QString &keyField, const QString &iidField = QString());

    // Hooks.
    virtual void buildQuery(Query &q) = 0;
    virtual void afterQuery() {}          // after runQuery's grid and count
    virtual void addRecord() {}
    virtual void editRecord() {}          // only called when the list has rows
    virtual void deleteRecord() {}        // only called when the list has rows
    virtual void exportList();            // only called when the list has rows
    virtual void rowClicked(int row) { Q_UNUSED(row); }

    void showEvent(QShowEvent *e) override;

private:
    void onRowClicked(int row);
    void updateCount();
    bool relocate(const std::function<bool(int row)> &match, const QString &exists, const QVariantMap &values);

    mutable Query m_query;   // the grid shows its rows while the window lives
    QString m_keyField, m_iidField;
    DBGrid *m_grid = nullptr;
    StatusPanels *m_sb = nullptr;
    QGroupBox *m_filterBox = nullptr;
    QHBoxLayout *m_filterRow = nullptr;
    QLabel *m_hint = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_ini = nullptr;
    QVector<QPair<Action, QPushButton *>> m_actions;
    bool m_shownOnce = false;
};
