/*
 * Runs a login in two stages. StartLogin reads the form and conf.ini, connects a push socket,
 * sends the login message and starts a timer; the attempt then stays open, with the button
 * disabled, until the server answers or the timer runs out. DoLogin posts the same user and
 * password over HTTP, stores the session values and has the host load the data. Each path that
 * ends an attempt enables the button again, and boxes about a failed connection or a refusal are
 * left out while the host is reconnecting.
 */
#include "app/loginwnd.h"

#include "app/filewarnings.h"
#include "app/model/sessionrules.h"
#include "app/net/confini.h"
#include "app/net/mysocket.h"
#include "app/net/postreply.h"
#include "app/net/protectedpassword.h"
#include "app/net/pushmessages.h"
#include "app/net/request.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "app/pagesettings.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"
#include "kit/dataexchange.h"
#include "kit/edit.h"
#include "kit/seams.h"
#include "res/resource.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace {

constexpr const char* kSection = "login";
// How long the server may take to answer the socket login.
constexpr int kLoginReplyTimer = 1;
constexpr int kLoginReplyMs = 30000;

} // namespace

CLoginWnd::CLoginWnd()
{
    OnCommand(IDC_BTN_LOGIN_SUBMIT, &CLoginWnd::OnLoginButton);
}

CLoginWnd::~CLoginWnd() = default;

void CLoginWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_LOGIN;
}

void CLoginWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

void CLoginWnd::SetSettings(PageSettings* pSettings)
{
    m_pSettings = pSettings;
}

const PageHost& CLoginWnd::Host() const
{
    // Static because a reference to it is returned; callers can use Host() without a null check.
    static const PageHost kNoHost;
    return m_pHost ? *m_pHost : kNoHost;
}

int CLoginWnd::OnCreate()
{
    // The form cannot work without these five controls: if one is absent, -1 is returned before
    // any setting is read.
    if (!GetDlgItem(IDC_EDT_LOGIN_USER) || !GetDlgItem(IDC_EDT_LOGIN_PASSWORD) || !GetDlgItem(IDC_EDT_LONG_SERVER)
        || !GetDlgItem(IDC_BTN_LOGIN_SUBMIT) || !GetDlgItem(IDC_STA_LOGIN_ERROR))
        return -1;
    if (auto* pPassword = GetDlgItemAs<CEdit>(IDC_EDT_LOGIN_PASSWORD))
        pPassword->SetPassword(true);
    const std::string conf = ConfIniPath();
    m_strUser = ReadConfValue(conf, kSection, "user");
    // The password is stored in protected form; SaveLogin does the reverse with ProtectPassword.
    m_strPassword = UnprotectPassword(ReadConfValue(conf, kSection, "pass"));
    m_strServer = ReadConfValue(conf, kSection, "server");
    m_strStation = ReadConfValue(conf, kSection, "changqu");
    SetDlgItemText(IDC_EDT_SITE, m_strStation);
    ShowDlgItem(IDC_EDT_SITE, false);
    ShowDlgItem(IDC_STA_SITE, false);
    // Moves the values just read into the edits, through DoDataExchange.
    UpdateData(false);
    return 0;
}

void CLoginWnd::FocusFirstEmptyField()
{
    QWidget* pFocus = GetDlgItem(IDC_EDT_LOGIN_PASSWORD);
    for (const int id : { IDC_EDT_LONG_SERVER, IDC_EDT_LOGIN_USER, IDC_EDT_LOGIN_PASSWORD }) {
        // A control that is absent or not an edit is passed over, so the focus goes to the next
        // empty one.
        auto* pEdit = GetDlgItemAs<CEdit>(id);
        if (pEdit && pEdit->text().isEmpty()) {
            pFocus = pEdit;
            break;
        }
    }
    if (pFocus)
        pFocus->setFocus(Qt::OtherFocusReason);
}

void CLoginWnd::showEvent(QShowEvent* event)
{
    CUIWnd::showEvent(event);
    FocusFirstEmptyField();
}

void CLoginWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is taken even while the button is disabled, so Enter during a running attempt
        // neither starts another nor reaches the base class.
        event->accept();
        const QWidget* pButton = GetDlgItem(IDC_BTN_LOGIN_SUBMIT);
        if (pButton && pButton->isEnabled())
            OnLoginButton();
        return;
    }
    CUIWnd::keyPressEvent(event);
}

void CLoginWnd::DoDataExchange(CDataExchange& dx)
{
    // One list serves both directions: UpdateData(false) fills the controls from the members,
    // UpdateData(true) reads them back.
    DDX_Text(dx, IDC_EDT_LOGIN_USER, m_strUser);
    DDX_Text(dx, IDC_EDT_LOGIN_PASSWORD, m_strPassword);
    DDX_Text(dx, IDC_EDT_LONG_SERVER, m_strServer);
    DDX_Text(dx, IDC_STA_LOGIN_ERROR, m_strError);
}

void CLoginWnd::EnableLoginButton(bool bEnable)
{
    EnableDlgItem(IDC_BTN_LOGIN_SUBMIT, bEnable);
}

void CLoginWnd::ShowError(const std::string& text)
{
    m_strError = Host().Reconnecting() ? kReconnectingText : text;
    SetDlgItemText(IDC_STA_LOGIN_ERROR, m_strError);
}

void CLoginWnd::ReadSessionSettings(const std::string& conf)
{
    // Both addresses are built from m_strServer, so the form must have been read into the members
    // before this is called.
    const std::string port1 = ReadConfValue(conf, kSection, "port1");
    g_strScheduleUrl = "http://" + m_strServer + ":" + port1 + "/Tarnel/vehiclescheduleAction.action";
    g_strClientUrl = "http://" + m_strServer + ":" + port1 + "/Tarnel/ClientManagerAction.action";
    ShowError(std::string());

    m_strPort = ReadConfValue(conf, kSection, "port");
    m_nPagePort = ReadPagePort(conf);
    g_strBoxName = ReadConfValue(conf, kSection, "boxname");
    // Without a settings object only the page's own values, the two addresses and the box name are
    // renewed.
    if (!m_pSettings)
        return;
    m_pSettings->nRows = ReadLeadingInt(ReadConfValue(conf, kSection, "row"));
    m_pSettings->nColumns = ReadLeadingInt(ReadConfValue(conf, kSection, "column"));
    // Unlike the rows and columns, which are stored as read, this and the next two settings change
    // only for a positive number: 15 is stored, 0 leaves the earlier value in place.
    if (const int n = ReadLeadingInt(ReadConfValue(conf, kSection, "huidantime")); n > 0)
        m_pSettings->nReceiptMinutes = n;
    if (const int n = ReadLeadingInt(ReadConfValue(conf, kSection, "Refreshtime")); n > 0)
        m_pSettings->nReloadMinutes = n;
    if (const int n = ReadLeadingInt(ReadConfValue(conf, kSection, "ShowTask")); n > 0)
        m_pSettings->nShowTask = n;
}

void CLoginWnd::SaveLogin(const std::string& conf)
{
    bool written = WriteConfValue(conf, kSection, "user", m_strUser);
    // The write stands to the left of "&& written", so each key is still tried after an earlier
    // one has failed.
    written = WriteConfValue(conf, kSection, "pass", ProtectPassword(m_strPassword)) && written;
    written = WriteConfValue(conf, kSection, "server", m_strServer) && written;
    written = WriteConfValue(conf, kSection, "server1", m_strServer) && written;
    // The login goes on; the user and the password are not remembered.
    if (!written)
        SayUnwritableFiles(this, { conf + ": 无法保存用户和密码" });
}

void CLoginWnd::OnLoginButton()
{
    m_bAutomatic = false;
    StartLogin();
}

void CLoginWnd::LoginAgain()
{
    m_bAutomatic = true;
    StartLogin();
}

void CLoginWnd::StartLogin()
{
    // A new login while one is still connecting waits for that one.
    if (m_bConnecting)
        return;
    // Comes first: the addresses, the checks for empty fields and the login message all use the
    // members filled here.
    UpdateData(true);
    EnableLoginButton(false);
    // Stops the timer of an earlier attempt, which could otherwise time out and end this one.
    KillTimer(kLoginReplyTimer);
    Host().ResetRecvBuffer();

    const std::string conf = ConfIniPath();
    ReadSessionSettings(conf);

    // The first empty field from server, user, password is the one named. The checks stand after
    // ReadSessionSettings because the box's title, g_strBoxName, is read there.
    const char* missing = nullptr;
    if (m_strServer.empty())
        missing = "服务器地址不能为空！";
    else if (m_strUser.empty())
        missing = "用户名不能为空！";
    else if (m_strPassword.empty())
        missing = "登陆密码不能为空！";
    if (missing) {
        kit::MessageBox(this, missing, g_strBoxName, MB_OK);
        EnableLoginButton(true);
        return;
    }

    const std::string message = MakeLoginMessage(m_strUser, m_strPassword);
    // The old connection is dropped only after the checks, so a login stopped by an empty field
    // leaves it alone.
    DeletePushSocket();
    ShowError("登陆中，请稍后...");

    // The socket becomes the session's only once connected, so nothing that
    // runs during the wait sends on it or replaces it.
    auto* pSocket = Host().NewPushSocket();
    if (!pSocket) {
        EnableLoginButton(true);
        return;
    }
    // Connect handles events while it waits; a second login started from one of them sees this
    // flag and returns.
    m_bConnecting = true;
    const bool bConnected = pSocket->Connect(m_strServer, ReadLeadingInt(m_strPort));
    m_bConnecting = false;
    if (bConnected) {
        g_pPushSocket = pSocket;
        if (pSocket->Send(message)) {
            // The button stays disabled from here on; DoLogin or OnLoginReplyTimeout enables it
            // again.
            SetTimer(kLoginReplyTimer, kLoginReplyMs);
        } else {
            if (!Host().Reconnecting())
                kit::MessageBox(this, "登录失败", g_strBoxName, MB_OK);
            EnableLoginButton(true);
        }
    } else {
        // This socket never became g_pPushSocket, so it is disposed of here, and by deleteLater so
        // that events still under way for it can finish first.
        pSocket->Close();
        pSocket->deleteLater();
        if (!Host().Reconnecting())
            kit::MessageBox(this, "连接服务器失败！", g_strBoxName, MB_OK);
        Host().Logout();
        EnableLoginButton(true);
    }
    // Reached whether or not the connection was made, so the fields are remembered even when the
    // server is down. A missing field or a missing socket returns earlier and saves nothing.
    SaveLogin(conf);
}

void CLoginWnd::OnSocketLoginAnswered()
{
    // Left running, the timer would log out a session that the server has already answered.
    KillTimer(kLoginReplyTimer);
}

void CLoginWnd::OnTimer(int id)
{
    if (id == kLoginReplyTimer)
        OnLoginReplyTimeout();
    else
        CUIWnd::OnTimer(id);
}

void CLoginWnd::OnLoginReplyTimeout()
{
    // The server took the socket login but never answered it.
    KillTimer(kLoginReplyTimer);
    if (!Host().Reconnecting())
        kit::MessageBox(this, "连接服务器失败！", g_strBoxName, MB_OK);
    Host().Logout();
    ShowError("连接服务器失败！");
    EnableLoginButton(true);
}

bool CLoginWnd::DoLogin()
{
    Json::Value body;
    // User and password are those StartLogin read from the form; text typed since then is not
    // used.
    body["name"] = m_strUser;
    body["pass"] = m_strPassword;
    // The session values are in the reply's body: read below.
    const net::Reply reply
        = net::Post(g_strClientUrl, MakeRequest("login", "1", body, 0), { .form = net::ReplyForm::Text });
    // The reply can carry the session key, so it is masked before it goes to the trace file.
    WriteTraceLog(MaskSecrets(reply.text));
    // A login that the client makes by itself shows no box: a desk that
    // nobody watches goes on trying.
    const bool bBoxes = !Host().Reconnecting();
    if (reply.outcome == net::Outcome::PostFailed) {
        const std::string text = "服务器异常，请稍后再试！";
        if (bBoxes)
            kit::MessageBox(this, text, g_strBoxName, MB_OK);
        Host().Logout();
        EnableLoginButton(true);
        ShowError(text);
        return false;
    }

    // The session values of the reply; a reply that cannot be read is a refusal.
    const LoginReply login = ReadLoginReply(reply.text);
    if (login.error.empty())
        WriteTraceLog(login.result);
    else
        WriteTraceLog("login reply not read: " + login.error);
    const std::string& msg = login.msg;
    if (login.result == "success") {
        // The session values are in place before the load begins, and are set for no result other
        // than "success".
        g_strKey = login.key;
        g_strCreater = login.creater;
        g_strPID = login.pid;
        g_strUserType = login.userType;
        std::string failure;
        // LoginSucceeded is called only after a complete load; a failed one ends the session in
        // OnLoadFailed, which also enables the button.
        if (!Host().LoadAllData(&failure)) {
            OnLoadFailed(failure);
            return false;
        }
        Host().LoginSucceeded();
        EnableLoginButton(true);
        return true;
    }

    if (bBoxes)
        kit::MessageBox(this, "IServer" + msg, g_strBoxName, MB_OK);
    else
        WriteTraceLog("login refused: " + msg);
    // A refusal ends the session whether it was shown in a box or only traced; the status line
    // gets the server's message without the box's prefix.
    Host().Logout();
    EnableLoginButton(true);
    ShowError(msg);
    return false;
}

void CLoginWnd::OnLoadFailed(const std::string& text)
{
    // Without the plant's records the login does not complete: what was
    // loaded goes with the session, whose logout the server may refuse.
    WriteTraceLog("full load failed: " + text);
    Host().LogoutQuietly();
    EnableLoginButton(true);
    // Set directly, because ShowError would put the reconnecting text in place of the reason while
    // the host is reconnecting.
    m_strError = text;
    SetDlgItemText(IDC_STA_LOGIN_ERROR, m_strError);
}
