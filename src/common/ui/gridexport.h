#pragma once
#include <QString>

class DBGrid;
class QWidget;

// Grid export and print of the list windows.
void ExportGridToXls(DBGrid *grid, QWidget *parent);
void PreviewGridEh(DBGrid *grid, const QString &title, const QString &orientation);
void ExportDBGridToExcel(DBGrid *grid, QWidget *parent);
