// The records page's operations that the management toolbar starts: the
// update of the selected customer or driver (loaded into its form once the
// server allows it), the delete of the selected driver or customers, and the
// driver permission check.

#include "records/recordrowactions.h"

#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/pagepresenter.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "res/resource.h"
#include "rules/recordrules.h"

#include <exception>
#include <iterator>

namespace {

// What a failed permission check or driver delete says: a failed post, or
// the reply's msg, or where it has none or could not be read, the lack of
// permission.
net::FailureSays PermissionSays()
{
    const net::Say refusal = net::Say::ReadMsgOr("用户无该权限");
    return { .postFailed = net::Say::Text("连接服务器失败"), .unparsable = refusal, .refused = refusal };
}

CListCtrl* ListOf(CUIWnd* pPage, int id)
{
    return pPage ? pPage->GetDlgItemAs<CListCtrl>(id) : nullptr;
}

// Posts a permission check; a failed post or a refusal is shown.
bool PostPermissionCheck(QWidget* pParent, const std::string& url, const Json::Value& request)
{
    return PostOrSay(pParent, url, request, PermissionSays()).outcome == net::Outcome::Success;
}

} // namespace

bool RecordRowActions::CheckDriverPermission(const std::string& driverId)
{
    const Json::Value request
        = MakeRequest("driver", "4", recordrules::DriverCheckBody(driverId), kSessionMembers | kWithUserId);
    return PostPermissionCheck(m_pParent, g_strScheduleUrl, request);
}

bool RecordRowActions::EditSelectedRecord()
{
    if (!m_pages.pToolbar)
        return false;
    if (!m_pages.pToolbar->m_bCustomerKind) {
        CListCtrl* pList = ListOf(m_pages.pDriverSearch, IDC_LSTCTRL_JSY_SEARCH_MAIN);
        const int nRow = pList ? recordrules::LastSelectedRow(pList->GetSelectedItems()) : -1;
        if (nRow < 0) {
            kit::MessageBox(m_pParent, "请先选中，然后操作", g_strBoxName, MB_OK);
            return false;
        }
        // The row's texts are read before the check: the list may be
        // refilled while its box is open.
        std::string columns[5];
        for (int i = 0; i < 5; ++i)
            columns[i] = pList->GetItemText(nRow, i);
        const std::string strId = recordrules::StripPrefix(columns[0], "JS");
        if (!CheckDriverPermission(strId) || !m_pages.pDriverEdit)
            return false;
        m_pages.pDriverEdit->m_strDriverID = strId;
        m_pages.pDriverEdit->m_strName = columns[1];
        m_pages.pDriverEdit->m_strVehicleText = columns[2];
        m_pages.pDriverEdit->m_strBodyID = columns[3];
        m_pages.pDriverEdit->m_strLicenceNum = columns[4];
        if (m_pages.pDriverEdit->IsCreated())
            m_pages.pDriverEdit->UpdateData(false);
        return true;
    }

    CListCtrl* pList = ListOf(m_pages.pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN);
    const int nRow = pList ? recordrules::LastSelectedRow(pList->GetSelectedItems()) : -1;
    if (nRow < 0) {
        kit::MessageBox(m_pParent, "请先选中，然后操作", g_strBoxName, MB_OK);
        return false;
    }
    std::string columns[19];
    for (int i = 0; i < 19; ++i)
        columns[i] = pList->GetItemText(nRow, i);
    Json::Value body(Json::objectValue);
    body["number"] = recordrules::StripPrefix(columns[0], "KH");
    const Json::Value request = MakeRequest("kehuguanli", "4", body, kSessionMembers | kWithKey);
    if (!PostPermissionCheck(m_pParent, g_strClientUrl, request))
        return false;
    if (!m_pages.pCustomerEdit)
        return false;
    int i = 0;
    for (std::string* pText : m_pages.pCustomerEdit->m_form.Columns())
        *pText = columns[i++];
    m_pages.pCustomerEdit->UpdateData(false);
    return true;
}

bool RecordRowActions::DeleteSelectedRecord()
{
    if (!m_pages.pToolbar)
        return false;
    if (!m_pages.pToolbar->m_bCustomerKind) {
        CListCtrl* pList = ListOf(m_pages.pDriverSearch, IDC_LSTCTRL_JSY_SEARCH_MAIN);
        const int nRow = pList ? recordrules::LastSelectedRow(pList->GetSelectedItems()) : -1;
        if (nRow < 0) {
            kit::MessageBox(m_pParent, "请先选中，然后操作", g_strBoxName, MB_OK);
            return false;
        }
        const std::string strIdText = pList->GetItemText(nRow, 0);
        if (kit::MessageBox(m_pParent, "您确定要删除此驾驶员信息吗？", g_strBoxName, MB_OKCANCEL) != IDOK)
            return false;
        const std::string strId = recordrules::StripPrefix(strIdText, "JS");
        if (!CheckDriverPermission(strId))
            return false;
        const Json::Value request
            = MakeRequest("driver", "3", recordrules::DriverCheckBody(strId), kSessionMembers | kWithUserId);
        const net::Reply reply = PostOrSay(m_pParent, g_strScheduleUrl, request, PermissionSays());
        if (reply.outcome == net::Outcome::PostFailed)
            return false;
        if (reply.outcome != net::Outcome::Success)
            return true;
        if (!m_pages.pDriverSearch)
            return true;
        DriverRows& rows = m_pages.pDriverSearch->m_vecDrivers;
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (*it && (*it)->id == "JS" + strId) {
                // Taking the row out of the vector frees it.
                rows.erase(it);
                m_pages.pDriverSearch->RefillList();
                // No neighbour is aimed at by the next delete.
                if (CListCtrl* pAfter = ListOf(m_pages.pDriverSearch, IDC_LSTCTRL_JSY_SEARCH_MAIN))
                    pAfter->SelectNone();
                kit::MessageBox(m_pParent, "删除成功", g_strBoxName, MB_OK);
                break;
            }
        }
        return true;
    }

    CListCtrl* pList = ListOf(m_pages.pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN);
    if (!pList || pList->GetSelectedItems().empty()) {
        kit::MessageBox(m_pParent, "请先选中，然后操作", g_strBoxName, MB_OK);
        return false;
    }
    // The selected rows are read before the first box: the list may change
    // while a box is open.
    struct Row {
        std::string strNumberText;
        std::string strName;
    };
    std::vector<Row> selected;
    for (int nRow : pList->GetSelectedItems())
        selected.push_back({ pList->GetItemText(nRow, 0), pList->GetItemText(nRow, 1) });
    if (kit::MessageBox(m_pParent, "您确定要删除此客户信息吗？", g_strBoxName, MB_OKCANCEL) != IDOK)
        return false;
    bool bPostFailed = false;
    for (const Row& row : selected) {
        if (recordrules::CustomerNameHasContract(row.strName)) {
            kit::MessageBox(m_pParent, "该客户下有合同，不能删除！", g_strBoxName, MB_OK);
            continue;
        }
        const std::string strNumber = recordrules::StripPrefix(row.strNumberText, "KH");
        Json::Value body(Json::objectValue);
        body["number"] = strNumber;
        const Json::Value request = MakeRequest("kehuguanli", "3", body, kSessionMembers | kWithKey);
        // A failed post is said once for the whole delete; the customer stays.
        const net::Say refusal = net::Say::Text("你的权限级别不能修改该客户");
        const net::Reply reply
            = PostOrSay(m_pParent, g_strClientUrl, request, { .unparsable = refusal, .refused = refusal });
        if (reply.outcome == net::Outcome::PostFailed)
            bPostFailed = true;
        else if (reply.outcome == net::Outcome::Success)
            m_pRecords->DeleteCustomer(strNumber);
    }
    if (bPostFailed)
        kit::MessageBox(m_pParent, "连接服务器失败", g_strBoxName, MB_OK);
    m_pPresenter->RefillCustomerList();
    // No row stays aimed at by the next delete.
    if (CListCtrl* pAfter = ListOf(m_pages.pCustomerSearch, IDC_LSTCTRL_USER_SEARCH_MAIN))
        pAfter->SelectNone();
    return true;
}
