/*
 * Declares the window that shows groups, their sub-functions and an operator's grants, and whose
 * buttons act on the list entered last.
 */
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "用户授权管理": grants and revokes main-menu functions per operator.
class Tyhsqglfm : public QWidget {
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget *parent = nullptr);

    void chooseOperator(const QString &code);   // ComboBox1 changed
    void grantSelected();      // SB1
    void grantAll();           // sb2
    void revokeSelected();     // SB3
    void revokeAll();          // SB4
    void closeWindow();        // BitBtn1

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entered(QListWidget *list);
    void doubleClicked(QListWidget *list);
    void loadFunctions();
    void loadGrants();
    // Empty while no operator is chosen.
    QString code() const;
    // Shows a non-empty refusal and returns false; true means the caller may go on.
    bool report(const QString &refusal);

    QComboBox *m_combo;
    QLineEdit *m_name;
    QListWidget *m_functions, *m_subFunctions, *m_granted;
    QLabel *m_functionsLabel, *m_subFunctionsLabel, *m_grantedLabel;
    QPushButton *m_grantButton, *m_grantAllButton, *m_revokeButton, *m_revokeAllButton;
    // Set by entered(); null until a list has been accepted, and it keeps its value when the focus
    // moves to a button.
    QListWidget *m_active = nullptr;
};
