#pragma once
#include <QWidget>

class QProgressBar;
class QPushButton;

// "系统初始化": empties the business data after a confirmation.
class TFormxtcsh : public QWidget {
    Q_OBJECT
public:
    explicit TFormxtcsh(QWidget *parent = nullptr);
    void initialise();   // "初始化"
    void closeWindow();  // "返回"

private:
    QProgressBar *m_progress;
};
