#pragma once

// The customer form of the records page.

#include "kit/uiwnd.h"

class CMainWnd;

class CCustomerEditWnd : public CUIWnd {
    Q_OBJECT
public:
    explicit CCustomerEditWnd(CMainWnd* pMainWnd);
    ~CCustomerEditWnd() override;

    void SetSkinWindowId() override;

    CMainWnd* m_pMainWnd = nullptr;
};
