#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;
class DBGrid;

// "用户管理": the operators, with browse and edit states.
class Tuserfm : public QWidget {
    Q_OBJECT
public:
    explicit Tuserfm(QWidget *parent = nullptr);

    void addOperator();      // "新增"
    void editOperator();     // "修改"
    void deleteOperator();   // "删除"
    void cancelEdit();       // "取消"
    void saveOperator();     // "保存"
    void changePassword();   // "密码修改"
    void renameOperator();   // "修改姓名"
    void closeWindow();      // "返回"

    bool editing() const { return m_editing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(const QString &locateCode = QString());
    void setEditing(bool on);
    void showCurrentRow();
    void rowClicked();
    void guardAdminCode();
    QString currentCode() const;

    QLineEdit *m_code, *m_name, *m_id;
    DBGrid *m_grid;
    bool m_editing = false;
    bool m_newRow = false;
    QString m_storedCode;    // the stored operator being changed
    QString m_warehouse;     // his warehouse, stored again unchanged
};
