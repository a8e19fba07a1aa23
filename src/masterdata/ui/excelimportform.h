#pragma once
#include <QDialog>
#include "masterdata/excelimport.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The import window of one kind of master data: the sample-folder link, the hints, the
// import button(s) and the progress bar. The supplier and customer windows hold two
// imports; the caller shows one of them.
class TExcelImportForm : public QDialog {
    Q_OBJECT
public:
    explicit TExcelImportForm(ExcelImport::Kind kind, QWidget *parent = nullptr);
    // Runs the import of `kind`: the open dialog, the read, the writes; true when it
    // completed (the window then closes itself).
    bool importFile(ExcelImport::Kind kind);
    QPushButton *button1() const { return m_firstButton; }
    QPushButton *button2() const { return m_secondButton; }

private:
    void openSampleFolder();
    ExcelImport::Kind m_kind;
    QLabel *m_link = nullptr;
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_secondButton = nullptr;
    QProgressBar *m_progress = nullptr;
};

// The members, one class each, as the lists open them.
class TFormdrcpxx : public TExcelImportForm {
    Q_OBJECT
public:
    explicit TFormdrcpxx(QWidget *parent = nullptr) : TExcelImportForm(ExcelImport::Kind::Gas, parent) {}
};
class TFormdrgysxx : public TExcelImportForm {
    Q_OBJECT
public:
    // `owed`: the owed-cylinder import (BitBtn2) instead of the supplier import (BitBtn1).
    explicit TFormdrgysxx(bool owed, QWidget *parent = nullptr)
        : TExcelImportForm(owed ? ExcelImport::Kind::SupplierOwed : ExcelImport::Kind::Supplier, parent) {}
};
class TFormdrygxx : public TExcelImportForm {
    Q_OBJECT
public:
    explicit TFormdrygxx(QWidget *parent = nullptr) : TExcelImportForm(ExcelImport::Kind::Employee, parent) {}
};
class TFormdrjg : public TExcelImportForm {
    Q_OBJECT
public:
    explicit TFormdrjg(QWidget *parent = nullptr) : TExcelImportForm(ExcelImport::Kind::Price, parent) {}
};
class TFormdrkhxx : public TExcelImportForm {
    Q_OBJECT
public:
    explicit TFormdrkhxx(bool owed, QWidget *parent = nullptr)
        : TExcelImportForm(owed ? ExcelImport::Kind::CustomerOwed : ExcelImport::Kind::Customer, parent) {}
};

// Shows the import window of `kind` modally; true when rows were imported (the caller
// then runs its list query again).
bool RunExcelImport(ExcelImport::Kind kind, QWidget *parent);
