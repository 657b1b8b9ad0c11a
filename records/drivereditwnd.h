#pragma once

// The driver form of the records page.

#include "kit/uiwnd.h"

class CDriverEditWnd : public CUIWnd {
    Q_OBJECT
public:
    CDriverEditWnd();
    ~CDriverEditWnd() override;

    void SetSkinWindowId() override;

    // Fills the vehicle combo with every vehicle as "plate(internal number)".
    void FillVehicleCombo();
};
