#pragma once
#include <QString>

// The values of the run that the shared parts read and write: the logged-in operator, set by
// a successful login, and the row a list window last clicked. The run's other values are in
// admin/session.h, which includes these.
namespace Session {
extern QString CurrentOperatorCode;    // userk.dm          ["admin"]
extern QString CurrentOperatorId;      // userk.userid      ["001"]
extern QString CurrentOperatorName;    // userk.loginuser   [""]; written into czy/zdr columns
extern int SelectedIid;                // iid of the list row last clicked [0]
extern QString SelectedKey;            // code or document number of the row last clicked [""]
}
