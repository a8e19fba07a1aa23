#pragma once
#include <QString>

class DBGrid;
class QWidget;

// "导出Excel": writes the grid's rows into an Excel 2.1 file chosen in a save dialog
// (titles in row 0 at each column's index, values by the column's type), reports
// "数据导出完毕！" and opens the file's folder. Nothing for a closed or empty list.
void ExportGridToXls(DBGrid *grid, QWidget *parent);

// True, having said so with the count and the limit, when the grid's list (every row of it,
// counted by the database, none read) has more rows than an Excel 2.1 sheet holds below its
// title row.
bool RefuseRowsBeyondXls(DBGrid *grid, QWidget *parent);

// "打印": print preview of the grid as on screen under the centred title;
// portrait for orientation "s", landscape otherwise. Nothing for an empty list.
void PreviewGridEh(DBGrid *grid, const QString &title, const QString &orientation = QStringLiteral("s"));

// The employee list's export: the shown columns packed side by side, values as text,
// into a file chosen in a save dialog, then opened with the desktop's spreadsheet program.
void ExportDBGridToExcel(DBGrid *grid, QWidget *parent);
