#pragma once
#include <QDialog>
#include <functional>
#include "common/ui/listwindow.h"
#include "masterdata/employeestore.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The employee dialogs: "编辑员工信息" adds (and stays open for the next employee),
// "修改员工" changes the row the list stands on. Typed values are read before anything
// is written; a date or wage that does not read is named and its field takes the focus.
class EmployeeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    EmployeeDialog(Mode mode, QWidget *parent);

    Mode mode() const { return m_mode; }
    void ini();                                // add: next code, empty fields, the stored posts
    void load(int iid, const Employee &e);     // edit: the row's values
    void setOnSaved(std::function<void()> f) { m_onSaved = std::move(f); }

    void save();          // "保存" of the add dialog, "确定" of the edit dialog
    void pickDate();      // ">>>" beside the entry date

    QLineEdit *m_name, *m_mnemonic, *m_phone, *m_remark, *m_code, *m_contact, *m_hireDate, *m_wage;
    QComboBox *m_post;
    QPushButton *m_pickDateOrConfirm;   // add: the date button; edit: "确定"

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool readFields(Employee *e);

    Mode m_mode;
    int m_iid = 0;
    bool m_shownOnce = false;
    std::function<void()> m_onSaved;
    QString m_proposed;   // the code the reset handed out
};

class TFormxzyg : public EmployeeDialog {
    Q_OBJECT
public:
    explicit TFormxzyg(QWidget *parent = nullptr) : EmployeeDialog(Mode::Add, parent) {}
};

class TFormxgyg : public EmployeeDialog {
    Q_OBJECT
public:
    explicit TFormxgyg(QWidget *parent = nullptr) : EmployeeDialog(Mode::Edit, parent) {}
};

// "员工信息查询": the employee list.
class TFormygcx : public ListWindow {
    Q_OBJECT
public:
    TFormygcx();
    QLineEdit *m_nameOrMnemonic, *m_phone;

protected:
    void buildQuery(Query &q) override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void exportList() override;

private:
    void importEmployees();
    void reload(int selectIid);   // the list's statement once more, with its count
};
