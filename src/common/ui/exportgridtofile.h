#pragma once

class DBGrid;
class QWidget;

// "导出Excel" of the query windows: the grid's rows into a file of the format chosen in the
// save dialog (Excel 2.1, text, CSV, HTML or RTF; see common/gridfileexport.h). An empty
// grid: "没有可导出的数据". An existing file is overwritten only when the operator agrees.
// After a written file "导出成功  " and the file's folder opened through the desktop.
// A failed write shows the system's reason and leaves no half-written file.
void ExportGridToFile(DBGrid *grid, QWidget *parent);
