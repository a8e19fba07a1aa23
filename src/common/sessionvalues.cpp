/*
 * Defines the session globals once, with the values they hold before login.
 */
#include "common/sessionvalues.h"

namespace Session {
QString CurrentOperatorCode = QStringLiteral("admin");
QString CurrentOperatorId = QStringLiteral("001");
QString CurrentOperatorName;
int SelectedIid = 0;
QString SelectedKey;
}
