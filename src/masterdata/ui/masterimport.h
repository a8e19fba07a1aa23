#pragma once

class QWidget;

// The Excel imports opened by the employee list ("导入员工") and the price list ("导入数据").
// Each runs its import window modally and returns true when rows were imported, so that the
// list shows them.
bool ImportEmployeesFromExcel(QWidget *parent);
bool ImportPricesFromExcel(QWidget *parent);
