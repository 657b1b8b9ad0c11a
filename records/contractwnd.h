#pragma once

// The contract page: the contracts by customer and the contract form.

#include "kit/uiwnd.h"

class CContractWnd : public CUIWnd {
    Q_OBJECT
public:
    CContractWnd();
    ~CContractWnd() override;

    void SetSkinWindowId() override;

    // The site combo of the form: the name of every site marker in list
    // order.
    void FillSiteCombo();
};
