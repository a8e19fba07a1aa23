/*
 * Turns an operator's grants into enabled and disabled main-menu entries; the overload taking a
 * code reads the grants and passes them to the one taking names.
 */
#include "admin/ui/menurights.h"
#include "admin/grants.h"
#include "data/menutable.h"
#include "admin/ui/mainmenu.h"
#include <QAction>
#include <QMenu>
#include <QSet>

void ApplyMenuRights(MainMenu *main, const QString &operatorCode)
{
    ApplyMenuRights(main, ReadGrants(operatorCode));
}

void ApplyMenuRights(MainMenu *main, const QStringList &grantedNames)
{
    if (!main)
        return;
    // Component names match as the grant rows hold them, without regard to case.
    QSet<QString> granted;
    for (const QString &n : grantedNames)
        granted.insert(n.trimmed().toLower());
    // Sets items both ways, so applying another operator's grants also withdraws the earlier ones.
    // Top-level menus below are only enabled.
    for (const MenuItemDef &i : MenuTable::items())
        if (!i.name.isEmpty())
            if (QAction *a = main->menuItem(i.name))
                a->setEnabled(granted.contains(i.name.toLower()));
    for (const MenuTopDef &t : MenuTable::tops())
        if (granted.contains(t.name.toLower()))
            if (QMenu *m = main->topMenu(t.name))
                m->menuAction()->setEnabled(true);
    // Comes last, because the first loop may have disabled these items.
    for (const char *always : {"N9", "N4", "n22"})
        if (QAction *a = main->menuItem(QString::fromLatin1(always)))
            a->setEnabled(true);
}
