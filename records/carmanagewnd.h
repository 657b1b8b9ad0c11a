#pragma once

// The vehicle management page: the vehicles by group and the vehicle form.

#include "kit/uiwnd.h"

class CCarManageWnd : public CUIWnd {
    Q_OBJECT
public:
    CCarManageWnd();
    ~CCarManageWnd() override;

    void SetSkinWindowId() override;
};
