#pragma once
#include <QDialog>

class QLineEdit;

// "对话输入框": asks for the password when an operator is saved. "确定" takes only a
// password of 1 to 7 digits; "取消" gives no password, and the save stops.
class TDialogfm : public QDialog {
    Q_OBJECT
public:
    explicit TDialogfm(QWidget *parent = nullptr);
    QString password() const;
    void confirm();   // "确定"

private:
    QLineEdit *m_password;
};

// "密码录入框": the old password and the new one twice.
class Tmmlr1_fm : public QDialog {
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget *parent = nullptr);
    QString oldPassword() const;
    QString newPassword() const;   // as confirmed
    void confirm();                // "确定"

private:
    QLineEdit *m_oldPassword, *m_newPassword, *m_confirmPassword;
};

// "修改操作员姓名": the code shown, the name to change.
class TFormxgxm : public QDialog {
    Q_OBJECT
public:
    TFormxgxm(const QString &code, const QString &name, QWidget *parent = nullptr);
    QString name() const;
    void confirm();   // "确定"

private:
    QLineEdit *m_code, *m_name;
};
