#pragma once
#include <QString>
#include <QVector>

// The main menu as data: the main window builds itself from it, the rights use its names,
// and the setup step delivers the function groups and sub-functions (fcd, scd) from it.
struct MenuItemDef {
    QString top;          // Name of the top-level item
    QString name;         // Name of the item; empty for a separator
    QString caption;
    QString opens;        // class of the window it opens; empty for none
    bool hidden = false;  // separator or item not visible
};

struct MenuTopDef {
    QString name;
    QString caption;
    bool hidden = false;
    bool business = true;   // false: the help menu, usable by everyone
};

struct NavButtonDef {
    QString name;
    QString caption;
    QString checks;       // menu item it checks and acts like; empty: no check
    QString opens;        // window it opens when it does not act like an item
    bool hidden = false;
};

namespace MenuTable {
const QVector<MenuTopDef> &tops();
const QVector<MenuItemDef> &items();        // in menu order, separators included
const QVector<NavButtonDef> &navButtons();  // top to bottom
const MenuItemDef *item(const QString &name);
const MenuTopDef *top(const QString &name);
// Items that can be granted (every business sub-item; not separators, not the help menu).
QVector<MenuItemDef> grantable();
}
