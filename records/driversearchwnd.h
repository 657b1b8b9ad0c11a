#pragma once

// The driver list of the records page, with its filters.

#include "kit/uiwnd.h"

class CDriverSearchWnd : public CUIWnd {
    Q_OBJECT
public:
    CDriverSearchWnd();
    ~CDriverSearchWnd() override;

    void SetSkinWindowId() override;

    // Shows every driver row in the list again.
    void RefillList();
};
