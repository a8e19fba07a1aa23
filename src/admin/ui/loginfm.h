#pragma once
#include <QDialog>
#include <memory>
#include "admin/login.h"

class QLineEdit;
class QPushButton;
class MainMenu;

// The login dialog "用户登录": server name `Edit3`, operator code `Edit1`, password `Edit2`
// (shown as "*"), "登录" `BitBtn1` and "退出" `BitBtn2`. Modal, on top of the other windows,
// centred on the screen, without system buttons. A successful check applies the operator's
// grants to the main window and closes the dialog accepted; "退出", Esc, closing the dialog,
// a server that cannot be reached and the third counted failure close it rejected.
class Tloginfm : public QDialog {
    Q_OBJECT
public:
    explicit Tloginfm(MainMenu *main, QWidget *parent = nullptr);
    ~Tloginfm() override;

    bool loginOk() const { return m_loginOk; }
    int failures() const { return m_check->failures(); }
    // How the business connection is opened (tests); by default the data module's.
    void setConnector(LoginCheck::Connector c);

public slots:
    void login();   // "登录"

protected:
    void showEvent(QShowEvent *e) override;

private:
    void build();

    MainMenu *m_main;
    std::unique_ptr<LoginCheck> m_check;
    QLineEdit *m_operatorCode = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_server = nullptr;
    bool m_loginOk = false;
    bool m_shown = false;
};
