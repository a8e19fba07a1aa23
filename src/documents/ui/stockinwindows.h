#pragma once
#include "documents/ui/documententryform.h"
#include "documents/ui/documentlistwindow.h"

// "气体入库管理": the stock-in entry form. Supplier pick through TFormdcgysxx, gas pick
// over the gas names through TFormdcsp with the supplier's price per ton, unit "吨".
class TFormxzrkyhpq : public TDocumentEntryForm {
    Q_OBJECT
public:
    explicit TFormxzrkyhpq(QWidget *parent = nullptr);
    void pickPartner() override;          // BitBtn10
    void pickGas(int row) override;       // the ">>>" of column spbh
};

// "气体入库管理": the stored stock-in documents of a period and a supplier-name filter.
class TFormrkglyhpq : public DocumentListWindow {
    Q_OBJECT
public:
    TFormrkglyhpq();
};
