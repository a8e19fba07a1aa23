#pragma once
#include <QMainWindow>
#include <QHash>
#include <functional>
#include "admin/ui/mainmenu.h"

class QMdiArea;
class QMdiSubWindow;
class QAction;
class QMenu;
class QTimer;
class QFrame;
class QPushButton;
class StatusPanels;

// The main window: MDI frame with the main menu, the navigation panel "导航向导"
// and the status bar `sb1`. One business window is open at a time.
class TFormmain : public QMainWindow, public MainMenu {
    Q_OBJECT
public:
    static const QString AppTitle;

    explicit TFormmain(QWidget *parent = nullptr);
    ~TFormmain() override;

    // The login procedure the timer runs (the login dialog unless another is set); returns
    // true when an operator logged in.
    using LoginProcedure = std::function<bool(TFormmain *)>;
    static void setLoginProcedure(LoginProcedure p);

    QAction *menuItem(const QString &name) const override;   // by objectName; nullptr for unknown
    QMenu *topMenu(const QString &name) const override;
    QPushButton *navButton(const QString &name) const;
    StatusPanels *statusPanels() const override { return m_statusBar; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // Closes every business window, then opens a fresh instance of the class.
    QWidget *openWindow(const QString &className, const QString &caption = QString());
    void closeChildren();
    QWidget *currentChild() const;

    // Opens the local file; false after "bddata error" (the program must end).
    bool openLocalDatabase();
    // Runs the login procedure; closes the window when it fails.
    bool runLogin();
    // Acts like a navigation button (refuses when its item is disabled).
    void navigate(const QString &buttonName);
    void openHelpFolder();

    bool loginOk() const { return m_loginOk; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildMenu();
    void buildNavigation();
    void activateItem(const QString &itemName);

    QMdiArea *m_mdi = nullptr;
    StatusPanels *m_statusBar = nullptr;
    QTimer *m_loginTimer = nullptr;
    QFrame *m_nav = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_tops;
    QHash<QString, QPushButton *> m_buttons;
    bool m_shownOnce = false;
    bool m_loginOk = false;
};

extern TFormmain *Formmain;
