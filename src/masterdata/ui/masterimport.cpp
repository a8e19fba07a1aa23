#include "masterdata/ui/masterimport.h"
#if __has_include("masterdata/ui/excelimportform.h")
#include "masterdata/ui/excelimportform.h"

bool ImportEmployeesFromExcel(QWidget *parent) { return RunExcelImport(ExcelImport::Kind::Employee, parent); }
bool ImportPricesFromExcel(QWidget *parent) { return RunExcelImport(ExcelImport::Kind::Price, parent); }
#else
// Without the import windows built in, the buttons import nothing.
bool ImportEmployeesFromExcel(QWidget *) { return false; }
bool ImportPricesFromExcel(QWidget *) { return false; }
#endif
