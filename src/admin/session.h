#pragma once
#include <QString>

// Process-wide values of the run: the logged-in operator and the row a list window
// last clicked. Set by a successful login and by the list windows.
namespace Session {
extern QString CurrentOperatorCode;    // userk.dm          ["admin"]
extern QString CurrentOperatorId;      // userk.userid      ["001"]
extern QString CurrentOperatorName;    // userk.loginuser   [""]; written into czy/zdr columns
extern bool LoginOk;                   // [false]
extern int SelectedIid;                // iid of the list row last clicked [0]
extern QString SelectedKey;            // code or document number of the row last clicked [""]
extern QString SelectedOperatorCode;   // operator window [""]
extern bool OwnFleetVehicles;          // [true]
extern QString SupplierKindFilter;     // always empty
extern int ChildFormTop, ChildFormLeft;
void reset();                          // back to the initial values (tests)
}
