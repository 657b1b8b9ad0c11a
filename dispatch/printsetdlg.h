#pragma once

// The print settings window: one of the four layouts of the transport note.
// It always opens on "全部(默认)"; OK stores the choice as the program's
// print layout (PrintLayout in boardlinks.h).

#include "kit/uiwnd.h"

class CPrintSetDlg : public CUIWnd {
    Q_OBJECT
public:
    CPrintSetDlg();
    ~CPrintSetDlg() override;

    void SetSkinWindowId() override;

    void OnConfirm();

protected:
    int OnCreate() override;

private:
    void OnCloseBox();
};
