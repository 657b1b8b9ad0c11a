#pragma once

// Data exchange between a window's controls and its members, called from
// CUIWnd::DoDataExchange.

#include <string>

class CUIWnd;

class CDataExchange {
public:
    CDataExchange(CUIWnd* wnd, bool saveAndValidate)
        : m_pWnd(wnd)
        , m_bSaveAndValidate(saveAndValidate)
    {
    }
    CUIWnd* Window() const { return m_pWnd; }
    bool Saving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_bFailed; }
    void Fail() { m_bFailed = true; }

private:
    CUIWnd* m_pWnd;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
};

// A control's text with a text member.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// A control's text with an int member; a text that is no integer shows
// "请输入一个整数。" and fails.
void DDX_Text(CDataExchange& dx, int id, int& value);
// The check state of a check box or radio with an int member (0 or 1).
void DDX_Check(CDataExchange& dx, int id, int& value);
// On saving, a value outside min..max shows
// "请输入一个介于 min 和 max 之间的整数。" and fails.
void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue);
