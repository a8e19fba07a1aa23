#pragma once
#include <QString>
#include "common/sessionvalues.h"

// Process-wide values of the run: the logged-in operator and the row a list window
// last clicked (common/sessionvalues.h), and the values below. Set by a successful login
// and by the windows.
namespace Session {
extern bool LoginOk;                   // [false]
extern QString SelectedOperatorCode;   // operator window [""]
extern bool OwnFleetVehicles;          // [true]
extern QString SupplierKindFilter;     // always empty
extern int ChildFormTop, ChildFormLeft;
void reset();                          // back to the initial values (tests)
}
