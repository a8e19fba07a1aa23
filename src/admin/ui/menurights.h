#pragma once
#include <QString>
#include <QStringList>

class MainMenu;

// Applies an operator's grants to the main menu: every sub-item of every top-level item is
// disabled, then each item or group whose objectName a grant names is enabled. The help
// items N9, N4 and the exit item n22 stay usable whatever is granted.
// Reads the grants from yhqxb (throws DbError; the menu is then left as it was).
void ApplyMenuRights(MainMenu *main, const QString &operatorCode);
// The same with grants already read (touches no database).
void ApplyMenuRights(MainMenu *main, const QStringList &grantedNames);
