#pragma once

// The login page: user name, password and server of the session. It keeps
// them in conf.ini, opens the push connection and sends the socket login;
// when the server accepts it, DoLogin makes the HTTP login and sets the
// session values.

#include "app/net/confini.h"
#include "kit/uiwnd.h"

#include <string>

class PageHost;
struct PageSettings;

class CLoginWnd : public CUIWnd {
    Q_OBJECT
public:
    CLoginWnd();
    ~CLoginWnd() override;

    void SetSkinWindowId() override;
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The settings each login reads from conf.ini.
    void SetSettings(PageSettings* pSettings);

    // The login button (a login by hand).
    void OnLoginButton();
    // The main window's new login after a lost connection.
    void LoginAgain();
    // The login running or last run was the main window's own.
    bool m_bAutomatic = false;
    // The HTTP login, once the server has accepted the socket login; false
    // when it failed (the failure is shown and the session logged out).
    bool DoLogin();
    // The server answered the socket login, either way.
    void OnSocketLoginAnswered();
    // No answer came within 30 s of the socket login: the attempt fails.
    void OnLoginReplyTimeout();
    void EnableLoginButton(bool bEnable);

    // Exchanged with the edits; read by the main window and the push handler.
    std::string m_strUser;
    std::string m_strServer;
    std::string m_strPassword;
    std::string m_strError;
    std::string m_strPort;
    std::string m_strStation;
    // The port of the pages on the server (conf.ini "pageport"), read at login.
    int m_nPagePort = kDefaultPagePort;

    // The status line under the form. While the program logs in again
    // after the connection was lost, it says so whatever the attempt's own
    // status.
    void ShowError(const std::string& text);
    static constexpr const char* kReconnectingText = "与服务器的连接已断开，正在重新登录…";

    // Puts the focus in the first empty field from the top (server, user,
    // password); in the password when all are filled (a remembered user).
    void FocusFirstEmptyField();

protected:
    int OnCreate() override;
    // Return or Enter in any field logs in, as a dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnTimer(int id) override;

private:
    const PageHost* m_pHost = nullptr;
    PageSettings* m_pSettings = nullptr;
    // The host, or one that does nothing.
    const PageHost& Host() const;
    void StartLogin();
    // The full load failed: the session ends, the page says why.
    void OnLoadFailed(const std::string& text);
    void ReadSessionSettings(const std::string& confPath);
    void SaveLogin(const std::string& confPath);

    // A login attempt is connecting (its wait handles events).
    bool m_bConnecting = false;
};
