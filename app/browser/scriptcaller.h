#pragma once

// Calls a named script function of a page with text arguments.

#include <QPointer>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

class CHtmlWndCtrl;

class CScriptCaller {
public:
    CScriptCaller();
    virtual ~CScriptCaller();

    // The page whose functions are called. Null keeps the previous one and
    // gives false; a view without a page gives false and holds none.
    bool SetDocument(CHtmlWndCtrl* pDocument);

    // Calls name(args...) with every argument as a text. Without pResult the
    // call is sent and true returned; a function the page does not have is
    // reported in m_strLastError once the page has answered. With pResult
    // the answer is waited for (a bounded wait): false when the function is
    // missing, fails or does not answer in time.
    bool CallScript(const std::string& name, const std::vector<std::string>& args, QVariant* pResult = nullptr);
    bool CallScript1(const std::string& name, const std::string& a1);
    bool CallScript2(const std::string& name, const std::string& a1, const std::string& a2);
    bool CallScript4(const std::string& name, const std::string& a1, const std::string& a2, const std::string& a3,
        const std::string& a4);

    void SetError(const std::string& text);

    // Raised by the owner page when its document has finished loading.
    int m_bDocReady = 0;
    QPointer<CHtmlWndCtrl> m_pDocument;
    std::string m_strLastError;

    // How long a call with a result waits for the page.
    static constexpr int kResultWaitMs = 5000;

private:
    // Lets an answer that arrives late know whether this caller still lives.
    std::shared_ptr<CScriptCaller*> m_pSelf;
};

// Error codes of a script call.
enum : long {
    SCRIPT_E_UNKNOWNNAME = static_cast<long>(0x80020006L),
    SCRIPT_E_EXCEPTION = static_cast<long>(0x80020009L),
    SCRIPT_E_TIMEOUT = static_cast<long>(0x800705B4L),
};

// The text of an error code; "FormatMessage Netive Error" for a code that
// has none.
std::string GetSystemErrorText(long code);
