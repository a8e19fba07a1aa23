#pragma once
#include "masterdata/excelimport.h"
#include "common/ui/listwindow.h"
#include "masterdata/partystore.h"

class QGroupBox;
class QMenu;

// The customer and supplier lists: the parties filtered by name and phone, and below them
// the opening owed-cylinder rows of the party last clicked.
class PartyListWindow : public ListWindow {
    Q_OBJECT
public:
    PartyListWindow(PartyStore::Party party, QWidget *parent);
    PartyStore::Party party() const { return m_party; }
    DBGrid *owedGrid() const { return m_owedGrid; }
    QMenu *exportMenu() const { return m_exportMenu; }
    QMenu *owedMenu() const { return m_owedMenu; }

    void exportParties();    // "导出客户列表" / "导出供应商列表"
    void exportOwedRows();   // "导出客户欠瓶记录" / "导出供应商欠瓶记录"
    void deleteOwedRow();    // "删除一行" of the owed rows
    void deleteAllOwedRows();   // "全部删除"
    // Opens the import window of this list modally; the list query runs again when rows
    // were imported.
    void openImport(ExcelImport::Kind kind);

protected:
    void buildQuery(Query &q) override;
    void afterQuery() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void exportList() override;
    void rowClicked(int row) override;

private:
    void loadOwedRows(const QString &code);

    PartyStore::Party m_party;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QGroupBox *m_owedBox = nullptr;
    DBGrid *m_owedGrid = nullptr;
    QMenu *m_exportMenu = nullptr;
    QMenu *m_owedMenu = nullptr;
};

class TFormkhxxgl : public PartyListWindow {
    Q_OBJECT
public:
    explicit TFormkhxxgl(QWidget *parent = nullptr) : PartyListWindow(PartyStore::Party::Customer, parent) {}
};

class TFormgysxxgl : public PartyListWindow {
    Q_OBJECT
public:
    explicit TFormgysxxgl(QWidget *parent = nullptr) : PartyListWindow(PartyStore::Party::Supplier, parent) {}
};
