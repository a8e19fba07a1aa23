#pragma once
#include <QWidget>

class QProgressBar;
class QPushButton;

// "在线技术支持": the support contacts and the upgrade button.
class TFormzxbz : public QWidget {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget *parent = nullptr);
    void upgrade();       // "自动升级"
    void closeWindow();   // "返回"

private:
    QProgressBar *m_progress;
    QPushButton *m_upgrade;
};
