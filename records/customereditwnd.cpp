/*
 * Saves one customer, new or changed. Submitting pulls the controls into m_form and posts it to
 * the server; only after the server accepts are the local customer records changed and the list
 * refilled from them. The host's form mode chooses between add and update, so with no host set
 * nothing is saved. Presenter and records are called without a null check because their setters
 * replace null with a default object, while the host pointer is tested before each use.
 */
#include "records/customereditwnd.h"

#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "app/pagepresenter.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "res/resource.h"

#include <exception>
#include <initializer_list>

CCustomerEditWnd::CCustomerEditWnd()
{
    OnCommand(IDC_BTN_USER_SUBMIT, &CCustomerEditWnd::OnSubmit);
}

CCustomerEditWnd::~CCustomerEditWnd() = default;

void CCustomerEditWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_ADD;
}

void CCustomerEditWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

int CCustomerEditWnd::OnCreate()
{
    // A combo that the window does not have is skipped.
    auto fill = [this](int id, std::initializer_list<const char*> items) {
        if (auto* pCombo = GetDlgItemAs<CComboBox>(id)) {
            pCombo->ResetContent();
            for (const char* item : items)
                pCombo->AddString(item);
        }
    };
    fill(IDC_CMB_SUB_JBXX_LX, { "普通", "VIP" });
    fill(IDC_CMB_SUB_JBXX_HD, { "是", "否" });
    fill(IDC_CMB_SUB_JBXX_JS, { "现付", "提付", "回单付", "月结" });
    // Numbers are given by the server.
    EnableDlgItem(IDC_EDT_SUB_KHXX_BIANHAO, false);
    return 0;
}

// Entry n is the control of text n in m_form.Columns(), so this order must follow the customer's
// fields. Two swapped entries would still compile and would save each text in the other's field.
const std::array<int, fields::Customer::kColumns> CCustomerEditWnd::kControls = {
    IDC_EDT_SUB_KHXX_BIANHAO,
    IDC_EDT_SUB_JBXX_MC,
    IDC_CMB_SUB_JBXX_LX,
    IDC_EDT_SUB_JBXX_CITY,
    IDC_EDT_SUB_JBXX_ADDRESS,
    IDC_CMB_SUB_JBXX_HD,
    IDC_CMB_SUB_JBXX_JS,
    IDC_EDT_SUB_JBXX_YB,
    IDC_EDT_SUB_JBXX_XY,
    IDC_EDT_SUB_JBXX_CZ,
    IDC_EDT_SUB_LXRX_LXR,
    IDC_EDT_SUB_LXRX_PHONE,
    IDC_EDT_SUB_LXRX_MOBILE,
    IDC_EDT_SUB_LXRX_ZW,
    IDC_EDT_SUB_LXRX_EMAIL,
    IDC_EDT_SUB_FZRX_FZR,
    IDC_EDT_SUB_FZRX_PHONE,
    IDC_EDT_SUB_FZRX_MOBILE,
    IDC_EDT_SUB_JBXX_BZ,
};

void CCustomerEditWnd::DoDataExchange(CDataExchange& dx)
{
    // The entries point into m_form, so this one loop serves both directions, form to controls and
    // back.
    const auto texts = m_form.Columns();
    for (std::size_t column = 0; column < texts.size(); ++column)
        DDX_Text(dx, kControls[column], *texts[column]);
}

void CCustomerEditWnd::OnSubmit()
{
    UpdateData(true);
    if (m_form.information.name.empty()) {
        kit::MessageBox(this, "客户名称不能为空！", g_strBoxName, MB_OK);
        return;
    }
    // Only an add (1) or an update (2) is saved; in the delete and search
    // modes the form shows no customer to save.
    const int nMode = m_pHost ? m_pHost->FormMode() : 0;
    if (nMode != 1 && nMode != 2)
        return;
    const bool bAdd = nMode == 1;

    const Json::Value request = MakeRequest("kehuguanli", Json::Value(bAdd ? 1 : 2),
        recordrules::CustomerSaveBody(m_form, bAdd), kSessionMembers | kWithKey);
    const net::Say refusal = net::Say::TextThenReadMsg("错误信息：");
    const net::Reply reply = PostOrSay(this, g_strClientUrl, request,
        { .postFailed = net::Say::Text("连接服务器失败，请重试！"), .unparsable = refusal, .refused = refusal });
    // Leaving here keeps the records, the page and the typed texts as they are, so the clerk can
    // submit again.
    if (reply.outcome != net::Outcome::Success)
        return;
    // After an add the reply's message is the number of the new customer; the form has none to
    // give.
    const std::string& msg = reply.strMsg;

    if (bAdd) {
        // A null record skips only the local copy. The server already holds the customer, so the
        // refill and the message still follow.
        if (CustomerRecord* pCustomer = m_pRecords->AppendCustomer()) {
            recordrules::FillCustomerFromForm(*pCustomer, m_form);
            pCustomer->number = msg;
            pCustomer->creater = g_strCreater;
        }
        m_pPresenter->RefillCustomerList();
        kit::MessageBox(this, "增加成功", g_strBoxName, MB_OK);
        if (m_pHost)
            m_pHost->ShowPage(0, 1);
        // Emptied last, since the new record is filled from m_form above.
        m_pPresenter->ClearCustomerForm();
        return;
    }

    // The form holds the number with its prefix, the host and the records use it without: "KH25"
    // is passed on as "25".
    if (m_pHost)
        m_pHost->NoteOwnSave("client", recordrules::StripPrefix(m_form.number, "KH"));
    // The customer may have gone meanwhile (a change notice): then only the
    // list is shown again.
    if (CustomerRecord* pCustomer = m_pRecords->FindCustomer(recordrules::StripPrefix(m_form.number, "KH"))) {
        recordrules::FillCustomerFromForm(*pCustomer, m_form);
        pCustomer->creater = g_strCreater;
    }
    m_pPresenter->RefillCustomerList();
    if (m_pHost)
        m_pHost->ShowPage(0, 1);
    kit::MessageBox(this, "修改成功", g_strBoxName, MB_OK);
}
