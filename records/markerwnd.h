#pragma once

// The marker page: the plant areas and sites and the map they are drawn on.

#include "kit/uiwnd.h"

class CMarkerWnd : public CUIWnd {
    Q_OBJECT
public:
    CMarkerWnd();
    ~CMarkerWnd() override;

    void SetSkinWindowId() override;

protected:
    int OnCreate() override;
};
