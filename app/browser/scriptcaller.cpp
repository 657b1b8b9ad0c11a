/*
 * Calls a named function in a bound page and turns the page's answer into a success flag and an
 * error text. SetDocument has to succeed first. Each call is wrapped in a script that returns a
 * small object, which AnswerCode reads. Without a result pointer the call returns at once and a
 * failure reaches the error text later; with one it waits for the answer.
 */
#include "app/browser/scriptcaller.h"

#include "app/browser/htmlwndctrl.h"
#include "app/support/scripttext.h"
#include "kit/browser.h"

#include <QVariantMap>

namespace {

// The call, run inside the page: it tells a missing function and a failing
// one apart from a result.
std::string WrappedCall(const std::string& name, const std::vector<std::string>& args)
{
    // Each argument becomes its own string literal, so the page's function receives strings only;
    // a number such as 2 arrives as "2". No arguments leave an empty array for apply.
    std::string list;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i)
            list += ",";
        list += JsStringLiteral(args[i]);
    }
    return "(function(){var f=window[" + JsStringLiteral(name)
        + "];if(typeof f!=='function')return{ok:false,code:'name'};"
          "try{var r=f.apply(window,["
        + list
        + "]);return{ok:true,value:(r===undefined?null:r)};}"
          "catch(e){return{ok:false,code:'exception'};}})()";
}

// The error code of a page's answer, or 0 for success.
long AnswerCode(const QVariant& answer)
{
    // An answer that is not an object gives an empty map, so it counts as a failure and falls to
    // the unknown-name code.
    const QVariantMap map = answer.toMap();
    if (map.value(QStringLiteral("ok")).toBool())
        return 0;
    return map.value(QStringLiteral("code")).toString() == QLatin1String("exception") ? SCRIPT_E_EXCEPTION
                                                                                      : SCRIPT_E_UNKNOWNNAME;
}

} // namespace

// The shared pointer holds this object's own address and dies with it. Pending callbacks keep only
// a weak reference, so an answer that arrives after destruction finds nothing to lock and is
// dropped.
CScriptCaller::CScriptCaller()
    : m_pSelf(std::make_shared<CScriptCaller*>(this))
{
}

CScriptCaller::~CScriptCaller() = default;

bool CScriptCaller::SetDocument(CHtmlWndCtrl* pDocument)
{
    // A null view leaves the earlier binding and error text as they were, while a view without a
    // document clears the binding and sets an error.
    if (!pDocument)
        return false;
    m_pDocument = nullptr;
    if (!pDocument->HasDocument()) {
        SetError("Failed to get HTML document COM object");
        return false;
    }
    m_pDocument = pDocument;
    return true;
}

bool CScriptCaller::CallScript(const std::string& name, const std::vector<std::string>& args, QVariant* pResult)
{
    // The document is tested again here because the caller may never have been bound, or its last
    // binding may have failed.
    if (!m_pDocument || !m_pDocument->HasDocument()) {
        SetError("Cannot GetScript");
        return false;
    }
    const std::string script = WrappedCall(name, args);
    // True here means only that the script was sent. A missing or throwing function shows up
    // afterwards in the error text.
    if (!pResult) {
        std::weak_ptr<CScriptCaller*> self = m_pSelf;
        kit::RunScript(m_pDocument, script, [self](const QVariant& answer) {
            const long code = AnswerCode(answer);
            if (code == 0)
                return;
            if (auto alive = self.lock())
                (*alive)->SetError(GetSystemErrorText(code));
        });
        return true;
    }
    // On each failure from here on the result is reset to an invalid value, so the caller never
    // reads one left from before. An undefined return from the page's function arrives as null and
    // still counts as success.
    const std::optional<QVariant> answer = kit::EvaluateScript(m_pDocument, script, kResultWaitMs);
    if (!answer) {
        SetError(GetSystemErrorText(SCRIPT_E_TIMEOUT));
        *pResult = QVariant();
        return false;
    }
    if (const long code = AnswerCode(*answer); code != 0) {
        SetError(GetSystemErrorText(code));
        *pResult = QVariant();
        return false;
    }
    *pResult = answer->toMap().value(QStringLiteral("value"));
    return true;
}

bool CScriptCaller::CallScript1(const std::string& name, const std::string& a1)
{
    return CallScript(name, { a1 });
}

bool CScriptCaller::CallScript2(const std::string& name, const std::string& a1, const std::string& a2)
{
    return CallScript(name, { a1, a2 });
}

bool CScriptCaller::CallScript4(
    const std::string& name, const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4)
{
    return CallScript(name, { a1, a2, a3, a4 });
}

// Keeps only the latest error, replacing the one before; a successful call does not clear it.
void CScriptCaller::SetError(const std::string& text)
{
    m_strLastError = "JSCall Error:\n" + text;
}

// The texts are fixed here for the three script codes; any other code gets the default text.
std::string GetSystemErrorText(long code)
{
    switch (code) {
    case SCRIPT_E_UNKNOWNNAME:
        return "Unknown name.";
    case SCRIPT_E_EXCEPTION:
        return "Exception occurred.";
    case SCRIPT_E_TIMEOUT:
        return "This operation returned because the timeout period expired.";
    default:
        return "FormatMessage Netive Error";
    }
}
