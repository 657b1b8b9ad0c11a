#include "app/clientapp.h"

#include "app/mainwnd.h"
#include "app/net/httppost.h"
#include "kit/busycursor.h"
#include "kit/guardedwait.h"
#include "kit/seams.h"
#include "kit/skinloader.h"

#include <QLocale>

#include <clocale>

CClientApp theApp;

CClientApp::~CClientApp() = default;

void UseProgramLocales()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

bool WaitForPost(PostWait& wait)
{
    return kit::WaitGuarded({
        .text = [&wait] { return wait.Text(); },
        .finished = [&wait] { return wait.Finished(); },
        .setWake = [&wait](std::function<void()> wake) { wait.SetWake(std::move(wake)); },
    });
}

bool CClientApp::InitInstance()
{
    UseProgramLocales();
    // A post waits in the guarded loop, with the busy cursor.
    SetPostBusyHandler(&kit::ShowBusyCursor);
    SetPostWaitHandler(&WaitForPost);
    // Sockets need no start-up step on this platform; the skin does.
    if (!CSkinLoader::SkinAvailable()) {
        kit::MessageBox(
            nullptr, "Failed to set the ui path or the ui path isn't exist!", "Quorlen_web", MB_OK | MB_ICONERROR);
        return false;
    }
    m_pMainWnd = new CMainWnd;
    if (!m_pMainWnd->CreateTopLevel("Quorlen_web")) {
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
        return false;
    }
    m_pMainWnd->SetWindowText("商砼车调度管理");
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    return true;
}

int CClientApp::ExitInstance()
{
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return 0;
}
