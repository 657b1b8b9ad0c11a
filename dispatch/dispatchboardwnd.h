#pragma once

// The dispatch board page: the task cards of the plant and the controls above them.

#include "kit/uiwnd.h"

class CDispatchBoardWnd : public CUIWnd {
    Q_OBJECT
public:
    CDispatchBoardWnd();
    ~CDispatchBoardWnd() override;

    void SetSkinWindowId() override;
};
