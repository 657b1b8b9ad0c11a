/*
 * Keeps one dialog control in step with the length of the push connection's silence. Repeated
 * calls are cheap.
 */
#include "app/quietnotice.h"

#include "app/model/sessionrules.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "kit/seams.h"
#include "kit/uiwnd.h"
#include "res/resource.h"

#include <string>

void QuietNotice::Update()
{
    const bool bLoggedIn = !g_strKey.empty() && g_pPushSocket;
    const std::string text = bLoggedIn ? QuietLinkText(kit::Now() - m_state.tLastMessage) : std::string();
    if (text.empty()) {
        if (m_bShown) {
            m_bShown = false;
            m_window.SetDlgItemText(IDC_STA_LINK_QUIET, std::string());
            m_window.ShowDlgItem(IDC_STA_LINK_QUIET, false);
        }
        return;
    }
    // The trace belongs to the change from hidden to shown, so one silence leaves one line however
    // often Update runs.
    if (!m_bShown) {
        m_bShown = true;
        WriteTraceLog("no pushed message for " + std::to_string(kit::Now() - m_state.tLastMessage) + " s");
        m_window.ShowDlgItem(IDC_STA_LINK_QUIET, true);
    }
    // Unchanged text is not set again.
    if (m_window.GetDlgItemText(IDC_STA_LINK_QUIET) != text)
        m_window.SetDlgItemText(IDC_STA_LINK_QUIET, text);
}
