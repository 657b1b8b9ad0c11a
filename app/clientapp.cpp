#include "app/clientapp.h"

#include "app/filewarnings.h"
#include "app/mainwnd.h"
#include "app/net/confini.h"
#include "app/net/httppost.h"
#include "app/support/crashdump.h"
#include "app/support/filefolders.h"
#include "app/support/logs.h"
#include "app/support/tracefiles.h"
#include "kit/busycursor.h"
#include "kit/clock.h"
#include "kit/guardedwait.h"
#include "kit/seams.h"
#include "kit/skinloader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <clocale>

CClientApp theApp;

CClientApp::CClientApp() = default;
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

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/images/appicon_%1.png").arg(size), QSize(size, size));
    return icon;
}

void RemoveOldTraceLogs()
{
    const int days = TraceDaysFrom(ReadConfValue(ConfIniPath(), "log", "TraceDays"));
    const std::vector<std::string> removed = RemoveOldTraceFiles(ProgramLogFolder(), days, kit::Now());
    if (!removed.empty())
        WriteTraceLog(
            "removed " + std::to_string(removed.size()) + " trace files older than " + std::to_string(days) + " days");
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
    // The folders of conf.ini and the logs: made, and conf.ini made from the
    // installed template, for an installed program; the crash report goes
    // with the logs.
    const FileFolders folders = ProgramFileFolders();
    const std::vector<std::string> unwritable = PrepareFileFolders(folders, kit::GetExeFolder());
    if (folders.portable)
        SetCrashDumpFolders(std::string(), folders.logs);
    else
        SetCrashDumpFolders(folders.logs, std::string());
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("quorlen_web"));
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
    // Old trace files go now and once a day.
    RemoveOldTraceLogs();
    m_pTraceTimer = std::make_unique<QTimer>();
    m_pTraceTimer->setInterval(24 * 3600 * 1000);
    m_pTraceTimer->callOnTimeout(&RemoveOldTraceLogs);
    m_pTraceTimer->start();
    // A file that cannot be written is said over the window, once the
    // program runs.
    if (!unwritable.empty()) {
        CMainWnd* pMainWnd = m_pMainWnd;
        QTimer::singleShot(0, pMainWnd, [pMainWnd, unwritable] { SayUnwritableFiles(pMainWnd, unwritable); });
    }
    return true;
}

int CClientApp::ExitInstance()
{
    m_pTraceTimer.reset();
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return 0;
}
