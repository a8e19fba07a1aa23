#pragma once
#include <QString>

class QAction;
class QMenu;
class StatusPanels;

// What the login and the rights need of the main window, which implements it: its menu
// items and top-level menus by objectName (nullptr for an unknown name) and its status bar.
class MainMenu {
public:
    virtual QAction *menuItem(const QString &name) const = 0;
    virtual QMenu *topMenu(const QString &name) const = 0;
    virtual StatusPanels *statusPanels() const = 0;

protected:
    ~MainMenu() = default;
};
