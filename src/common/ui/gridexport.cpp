#include "common/ui/gridexport.h"

// Placeholder until the Excel writer is in: the list windows already call these.
void ExportGridToXls(DBGrid *, QWidget *) {}
void PreviewGridEh(DBGrid *, const QString &, const QString &) {}
void ExportDBGridToExcel(DBGrid *, QWidget *) {}
