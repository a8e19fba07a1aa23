#pragma once
#include "documents/ui/documententryform.h"

// "气体销售管理": the sales entry form. Customer pick through TFormdckh, gas pick from the
// full-cylinder stock through TFormdcqtpxx with the customer's price per ton.
class TFormxzxsck : public TDocumentEntryForm {
    Q_OBJECT
public:
    explicit TFormxzxsck(QWidget *parent = nullptr);
    void pickPartner() override;          // BitBtn10
    void pickGas(int row) override;       // the ">>>" of column spbh
};
