#include "app/browser/htmlwndctrl.h"

#include "app/support/logs.h"
#include "kit/browser.h"
#include "kit/controlutil.h"
#include "kit/heldcalls.h"
#include "kit/seams.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace {

CHtmlWndCtrl::NavigateErrorHook s_navigateErrorHook = nullptr;

} // namespace

void CHtmlWndCtrl::SetNavigateErrorHook(NavigateErrorHook hook)
{
    s_navigateErrorHook = hook;
}

CHtmlWndCtrl::CHtmlWndCtrl(QWidget* parent)
    : QWebEngineView(parent)
{
    // The pages are the program's own: no browser menu (back, save page,
    // view source) on a right click; the page's scripts still see it.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(page(), &QWebEnginePage::loadingChanged, this, &CHtmlWndCtrl::OnLoadingChanged);
}

CHtmlWndCtrl::~CHtmlWndCtrl() = default;

bool CHtmlWndCtrl::CreateBrowser(const CRect& rc, QWidget* parent, int id)
{
    if (!parent)
        return false;
    setParent(parent);
    kit::SetControlId(this, id);
    setGeometry(rc.ToQRect());
    show();
    return true;
}

void CHtmlWndCtrl::Navigate(const std::string& url)
{
    m_nErrorDepth = 0;
    m_bHasDocument = true;
    kit::Navigate(this, url);
}

std::string CHtmlWndCtrl::ErrorPageUrl()
{
    return QUrl::fromLocalFile(QString::fromStdString(kit::GetExeFolder() + "/error.htm")).toEncoded().toStdString();
}

std::string CHtmlWndCtrl::BuiltInErrorHtml()
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>错误</title></head>"
           "<body style=\"font-family:sans-serif;text-align:center;padding-top:80px;color:#555\">"
           "<h3>页面无法显示</h3><p>请检查网络连接和服务器地址后重试。</p></body></html>";
}

void CHtmlWndCtrl::NavigateError(const std::string& url)
{
    // The next opening of the monitor page navigates it again, whichever
    // page failed.
    if (s_navigateErrorHook)
        s_navigateErrorHook(window());
    if (m_nErrorDepth >= 2)
        return;
    const std::string errorPage = ErrorPageUrl();
    const bool errorPageFailed = m_nErrorDepth == 1 || url == errorPage;
    if (errorPageFailed || !QFileInfo::exists(QString::fromStdString(kit::GetExeFolder() + "/error.htm"))) {
        m_nErrorDepth = 2;
        m_bHasDocument = true;
        kit::ShowHtml(this, BuiltInErrorHtml());
        return;
    }
    m_nErrorDepth = 1;
    m_bHasDocument = true;
    kit::Navigate(this, errorPage);
}

void CHtmlWndCtrl::OnLoadingChanged(const QWebEngineLoadingInfo& info)
{
    const std::string url = info.url().toEncoded().toStdString();
    // The built-in text is data of our own; its loads are not followed.
    if (info.url().scheme() == QLatin1String("data"))
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        if (url != ErrorPageUrl())
            m_nErrorDepth = 0;
        return;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    // A load cut short by the next navigation is no error.
    constexpr int kAborted = -3;
    if (info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() == kAborted)
        return;
    NavigateError(url);
}

QWebEngineView* CHtmlWndCtrl::createWindow(QWebEnginePage::WebWindowType)
{
    auto* popup = new CHtmlWndCtrl(window());
    popup->setWindowFlags(Qt::Window);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->resize(800, 600);
    popup->m_bHasDocument = true;
    popup->show();
    // The box is shown once the browser has its new window.
    kit::QueueCall(this, [this] {
        kit::MessageBox(window(), "弹出框", "Quorlen_web", MB_OK);
        WriteTraceLog("弹出框");
    });
    return popup;
}
