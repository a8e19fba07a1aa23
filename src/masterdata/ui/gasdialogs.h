#pragma once
#include <QDialog>
#include <functional>
#include "masterdata/gasnames.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The fields shared by the gas add and edit dialogs: Edit1 code, Edit2 name, Edit4 remark,
// m_company (cbssgs); hidden m_unit (cbdw), Edit3 model text and Edit5..Edit10 the six numbers.
class GasFieldsPanel : public QWidget {
    Q_OBJECT
public:
    GasFieldsPanel(const QString &nameCaption, QWidget *parent);
    QLineEdit *edit(int n) const;   // Edit1 .. Edit10 (Edit3, Edit5..Edit10 hidden)
    QComboBox *m_unit = nullptr;
    QComboBox *m_company = nullptr;
    // `ini`: next gas code, empty fields, unit and company lists from the stored gas names.
    void reset();
    // The same without asking for a new code (the edit dialog shows a stored gas).
    void clear();
    GasNameFields fields() const;
private:
    QVector<QLineEdit *> m_edits;   // index 1..10
};

// Add dialog "新增气体": saves one gas after another; "返回" closes it.
class Tformxzspxx : public QDialog {
    Q_OBJECT
public:
    // `afterSave` runs after each stored gas (the list refills itself).
    explicit Tformxzspxx(QWidget *owner, std::function<void()> afterSave = {});
    GasFieldsPanel *panel() const { return m_panel; }
    void ini();    // hidden `ini`
    void save();   // BitBtn1 "保存"
private:
    GasFieldsPanel *m_panel;
    std::function<void()> m_afterSave;
    QString m_proposed;   // the code the reset handed out
};

// Edit dialog "修改气体信息": "确定" closes with Accepted, "返回" with Rejected; the list saves.
class TFormxgspxxz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgspxxz(QWidget *owner);
    GasFieldsPanel *panel() const { return m_panel; }
private:
    GasFieldsPanel *m_panel;
};
