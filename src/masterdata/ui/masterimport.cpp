#include "masterdata/ui/masterimport.h"

// Until the import windows are built in, the buttons import nothing.
bool ImportEmployeesFromExcel(QWidget *) { return false; }
bool ImportPricesFromExcel(QWidget *) { return false; }
