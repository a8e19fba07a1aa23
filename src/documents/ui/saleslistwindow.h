#pragma once
#include "documents/ui/documentlistwindow.h"

// "气体销售出库管理": the stored sales documents of a period and a customer-name filter,
// their total, the lines of the document under the cursor; new, change, delete and export.
class TFormxsckgl : public DocumentListWindow {
    Q_OBJECT
public:
    TFormxsckgl();
};
