/*
 * Defines the values shared by the run's windows and puts them, along with those of
 * sessionvalues.h, back to their start state.
 */
#include "admin/session.h"

namespace Session {
bool LoginOk = false;
QString SelectedOperatorCode;
bool OwnFleetVehicles = true;
QString SupplierKindFilter;
int ChildFormTop = 0, ChildFormLeft = 0;

void reset()
{
    // The operator becomes admin although LoginOk turns false, so a filled code does not prove a
    // login.
    CurrentOperatorCode = QStringLiteral("admin");
    CurrentOperatorId = QStringLiteral("001");
    CurrentOperatorName.clear();
    LoginOk = false;
    SelectedIid = 0;
    SelectedKey.clear();
    SelectedOperatorCode.clear();
    OwnFleetVehicles = true;
    SupplierKindFilter.clear();
    ChildFormTop = ChildFormLeft = 0;
}
}
