#pragma once
#include "documents/ui/documententryform.h"
#include "documents/ui/documentlistwindow.h"

// "空瓶回收管理": the recovery entry form. Customer pick through TFormdckh, gas pick over
// the gas names through TFormdcsp, unit "瓶", no price.
class TFormxzzl : public TDocumentEntryForm {
    Q_OBJECT
public:
    explicit TFormxzzl(QWidget *parent = nullptr);
    void pickPartner() override;          // BitBtn10
    void pickGas(int row) override;       // the ">>>" of column spbh
};

// "空瓶回收管理": the stored recovery (rental) documents of a period and a customer filter.
class TFormxszlgl : public DocumentListWindow {
    Q_OBJECT
public:
    TFormxszlgl();
};
