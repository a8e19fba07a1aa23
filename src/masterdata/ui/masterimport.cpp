/*
 * Forwards the employee and price imports to RunExcelImport, each with its own fixed kind.
 */
#include "masterdata/ui/masterimport.h"
#include "masterdata/ui/excelimportform.h"

bool ImportEmployeesFromExcel(QWidget *parent) { return RunExcelImport(ExcelImport::Kind::Employee, parent); }
bool ImportPricesFromExcel(QWidget *parent) { return RunExcelImport(ExcelImport::Kind::Price, parent); }
