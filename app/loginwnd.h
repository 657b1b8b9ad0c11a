#pragma once

// The login page: user name, password and server of the session.

#include "kit/uiwnd.h"

#include <string>

class CMainWnd;

class CLoginWnd : public CUIWnd {
    Q_OBJECT
public:
    explicit CLoginWnd(CMainWnd* pMainWnd);
    ~CLoginWnd() override;

    void SetSkinWindowId() override;

    CMainWnd* m_pMainWnd = nullptr;
    // Exchanged with the edits; read by the main window and the push handler.
    std::string m_strUser;
    std::string m_strServer;
    std::string m_strPassword;
    std::string m_strError;
    std::string m_strPort;
    std::string m_strStation;
};
