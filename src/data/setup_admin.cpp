#include "data/setup.h"
#include "data/dberror.h"

namespace Setup {
// Delivers the administrator's operator row and his grants with the password given at
// installation. The operator tables arrive with the login; until then there is nothing to write.
void deliverAdministrator(const QString &connection, const QString &adminPassword)
{
    Q_UNUSED(connection);
    Q_UNUSED(adminPassword);
}
}
