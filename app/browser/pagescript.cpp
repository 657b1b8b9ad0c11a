/*
 * Runs scripts in a view's page, either without waiting or waiting for one element's value. Both
 * functions test for a view with a document before they touch the browser.
 */
#include "app/browser/pagescript.h"

#include "app/browser/htmlwndctrl.h"
#include "app/support/scripttext.h"
#include "kit/browser.h"

void RunPageScript(CHtmlWndCtrl* pView, const std::string& script)
{
    if (!pView || !pView->HasDocument())
        return;
    kit::RunScript(pView, script);
}

std::optional<std::string> GetPageElement(CHtmlWndCtrl* pView, const std::string& name)
{
    if (!pView || !pView->HasDocument())
        return std::nullopt;
    // The name goes in as a quoted literal, so quotes in it cannot end the string early. The id
    // lookup is tried first, then the first element of that name.
    const std::string n = JsStringLiteral(name);
    const std::string script = "(function(){var e=document.getElementById(" + n + ")||document.getElementsByName(" + n
        + ")[0];if(!e)return null;"
          "return(typeof e.value==='string')?e.value:e.textContent;})()";
    const std::optional<QVariant> answer = kit::EvaluateScript(pView, script, kPageElementWaitMs);
    // The script's null for a missing element ends up here like a missing answer. A field that
    // exists but is blank still returns an empty string, so callers can tell the two apart.
    if (!answer || answer->isNull() || !answer->isValid())
        return std::nullopt;
    return answer->toString().toStdString();
}
