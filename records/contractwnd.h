#pragma once

// The contract page: the contracts by customer and the contract form.

#include "kit/uiwnd.h"

class CTreeCtrl;

class CContractWnd : public CUIWnd {
    Q_OBJECT
public:
    CContractWnd();
    ~CContractWnd() override;

    void SetSkinWindowId() override;

    // The site combo of the form: the name of every site marker in list
    // order.
    void FillSiteCombo();

    // The tree of the contracts by customer, or null.
    CTreeCtrl* ContractTree() const;
};
