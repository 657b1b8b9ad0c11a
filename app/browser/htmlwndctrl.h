#pragma once

// The browser host of the map and report pages.

#include "kit/types.h"

#include <QWebEngineView>

#include <string>

class QWebEngineLoadingInfo;

class CHtmlWndCtrl : public QWebEngineView {
    Q_OBJECT
public:
    explicit CHtmlWndCtrl(QWidget* parent = nullptr);
    ~CHtmlWndCtrl() override;

    // Makes the view a visible child of parent at rc with the control id.
    bool CreateBrowser(const CRect& rc, QWidget* parent, int id);

    // Loads an address (encoded as it is to be sent).
    void Navigate(const std::string& url);
    // Whether a page was put into the view: script calls need one.
    bool HasDocument() const { return m_bHasDocument; }

    // A load failed: the error page beside the executable is shown, or the
    // built-in error text when that page is missing or fails itself; the
    // monitor page will be navigated again at its next opening.
    void NavigateError(const std::string& url);

    // The text shown when the error page cannot be.
    static std::string BuiltInErrorHtml();
    // The address of the error page beside the executable.
    static std::string ErrorPageUrl();

    // Called with the top-level window of a view whose load failed (the
    // main window then navigates its monitor page again at the next
    // opening). One for the program; none by default.
    using NavigateErrorHook = void (*)(QWidget* window);
    static void SetNavigateErrorHook(NavigateErrorHook hook);

protected:
    // A page opens a pop-up window: it opens in a browser window of its own.
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);

    bool m_bHasDocument = false;
    // 0 normally; 1 while the error page is being shown for a failed load;
    // 2 once the built-in text is shown for a failed error page.
    int m_nErrorDepth = 0;
};
