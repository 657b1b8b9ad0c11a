#include "app/clientapp.h"

#include "app/mainwnd.h"
#include "app/net/httppost.h"
#include "app/support/logs.h"
#include "kit/busycursor.h"
#include "kit/seams.h"
#include "kit/skinloader.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

CClientApp theApp;

CClientApp::~CClientApp() = default;

void UseProgramLocales()
{
    std::setlocale(LC_NUMERIC, "C");
    const QLocale china(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(china);
    LoadQtTranslations(china);
}

bool LoadQtTranslations(const QLocale& locale)
{
    // Qt's own texts (edit menus, dialogs, the browser's) from the
    // translations installed with Qt; "qt" names the catalogue of every
    // module. Once per program: a second call keeps the first.
    static QTranslator* pTranslator = nullptr;
    if (pTranslator)
        return true;
    auto* pLoaded = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!pLoaded->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(pLoaded)) {
        WriteTraceLog("Qt translations not found in " + folder.toStdString() + "; Qt's own texts stay English");
        delete pLoaded;
        return false;
    }
    pTranslator = pLoaded;
    return true;
}

bool CClientApp::InitInstance()
{
    UseProgramLocales();
    // A post blocks the windows: they show the busy cursor meanwhile.
    SetPostBusyHandler(&kit::ShowBusyCursor);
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
