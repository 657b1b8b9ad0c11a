#pragma once

// The customer list of the records page, with its filters.

#include "kit/uiwnd.h"

class CCustomerSearchWnd : public CUIWnd {
    Q_OBJECT
public:
    CCustomerSearchWnd();
    ~CCustomerSearchWnd() override;

    void SetSkinWindowId() override;

    // The name filter: "所有" and the name of every customer in list order.
    void FillNameCombo();

protected:
    int OnCreate() override;
};
