/*
 * Runs the contract page: a tree of contracts beside a form that is either viewed or edited. A
 * click in the tree loads the selected contract into m_form and from there into the controls.
 * OnAdd and OnUpdate open the form for editing, and OnSave checks it, posts it and only then
 * changes the records and the tree. Posts and questions can let the lists change meanwhile, so the
 * handlers keep a contract's number across them and look the record up again.
 */
#include "records/contractwnd.h"

#include "app/groupicons.h"
#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "app/pagepresenter.h"
#include "app/postorsay.h"
#include "app/recordtrees.h"
#include "app/treeindex.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/rangectrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/contractquerydlg.h"
#include "records/customerpickdlg.h"
#include "res/resource.h"

#include <QDate>
#include <QLineEdit>

namespace {

// The form's controls that the edit mode enables.
constexpr int kEditControls[] = {
    IDC_EDT_GC_JBXX_GXHTMC,
    IDC_CMB_GX_JBXX_GDMC,
    IDC_DATETIME_GC_JBXX_GCSTIME,
    IDC_DATETIME_GX_JBXX_GCETIME,
    IDC_CMB_GX_JBXX_HTLB,
    IDC_EDT_GX_JBXX_FZR,
    IDC_EDT_GX_JBXX_FZRPHONE,
    IDC_EDT_GX_JBXX_FZRMOBILE,
    IDC_EDT_GX_JBXX_ZT,
    IDC_EDT_GX_JBXX_JBR,
    IDC_EDT_GX_JBXX_BZ,
    IDC_EDT_GC_JBXX_HT,
    IDC_BTN_GC_JBXX_UPLOAD,
    IDC_BTN_GC_JBXX_VIEW,
    IDC_BTN_GC_IKHXX_MCXZ,
    IDC_BTN_GONGCHENG_SUB_SAVE,
    IDC_BTN_GONGCHENG_SUB_QUXIAO,
};
// The customer fields: filled by the picker and by loading, never typed.
constexpr int kCustomerControls[] = { IDC_EDT_GC_KHXX_KHMC, IDC_EDT_GX_KHXX_KHLX, IDC_EDT_GX_KHXX_HDJS,
    IDC_EDT_GC_KHXX_JSFS, IDC_EDT_GC_KHXX_LXR, IDC_EDT_GC_KHXX_PHONE, IDC_EDT_GC_KHXX_MOBILE };
// The buttons of the view mode.
constexpr int kViewControls[] = { IDC_BTN_GONGCHENG_SUB_ADD, IDC_BTN_GONGCHENG_SUB_UPDATE, IDC_BTN_GONGCHENG_SUB_DELE,
    IDC_BTN_GONGCHENG_SUB_END, IDC_BTN_GONGCHENG_SUB_CHAXUN, IDC_BTN_GONGCHENG_SUB_REFRESH,
    IDC_BTN_GONGCHENG_SUB_RETURN, IDC_TREECTRL_GONGCHENG_LIST };

// Gives the zero-padded form that SaveRefusal needs for comparing dates as texts; a missing
// control gives an empty text.
std::string DateText(const CDateTimeCtrl* pDate)
{
    return pDate ? pDate->GetDateTime().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString() : std::string();
}

// Leaves the control as it was when the text is no date. The second test is needed because
// ReadDate lets days such as "2023-2-30" through, which QDate refuses. Any time after the date is
// dropped.
void SetDate(CDateTimeCtrl* pDate, const std::string& text)
{
    int y = 0, m = 0, d = 0;
    if (!pDate || !contractrules::ReadDate(text, y, m, d))
        return;
    const QDate date(y, m, d);
    if (date.isValid())
        pDate->SetDateTime(QDateTime(date, QTime(0, 0)));
}

} // namespace

// A double click and a right click in the tree share one handler, so both load the contract under
// the mouse.
CContractWnd::CContractWnd()
{
    OnCommand(IDC_BTN_GONGCHENG_SUB_ADD, &CContractWnd::OnAdd);
    OnCommand(IDC_BTN_GONGCHENG_SUB_UPDATE, &CContractWnd::OnUpdate);
    OnCommand(IDC_BTN_GONGCHENG_SUB_DELE, &CContractWnd::OnDelete);
    OnCommand(IDC_BTN_GONGCHENG_SUB_SAVE, &CContractWnd::OnSave);
    OnCommand(IDC_BTN_GONGCHENG_SUB_QUXIAO, &CContractWnd::OnCancel);
    OnCommand(IDC_BTN_GONGCHENG_SUB_CHAXUN, &CContractWnd::OnQuery);
    OnCommand(IDC_BTN_GONGCHENG_SUB_REFRESH, &CContractWnd::OnRefresh);
    OnCommand(IDC_BTN_GC_IKHXX_MCXZ, &CContractWnd::OnChooseCustomer);
    OnCommand(IDC_CMB_GX_JBXX_GDMC, CBN_EDITCHANGE, &CContractWnd::OnSiteEditUpdate);
    OnNotify(IDC_TREECTRL_GONGCHENG_LIST, NM_DBLCLK, &CContractWnd::OnTreeClick);
    OnNotify(IDC_TREECTRL_GONGCHENG_LIST, NM_RCLICK, &CContractWnd::OnTreeClick);
}

CContractWnd::~CContractWnd() = default;

void CContractWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_GONGCHENG;
}

void CContractWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

CTreeCtrl* CContractWnd::ContractTree() const
{
    return GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_GONGCHENG_LIST);
}

int CContractWnd::OnCreate()
{
    // Hiding is separate from enabling: some of these ids are also in the mode lists, and a mode
    // change enables them without showing them.
    for (int id : { IDC_BTN_GONGCHENG_SUB_END, IDC_BTN_GONGCHENG_SUB_RETURN, IDC_STA_GC_JBXX_HT, IDC_EDT_GC_JBXX_HT,
             IDC_BTN_GC_JBXX_UPLOAD, IDC_BTN_GC_JBXX_VIEW, IDC_STA_GC_JBXX_FORMAT })
        ShowDlgItem(id, false);
    if (auto* pType = GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_HTLB)) {
        pType->AddString("临时合同");
        pType->AddString("交易合同");
    }
    // The skin's tree is the page's tree: every filler reaches it by its id.
    if (CTreeCtrl* pTree = ContractTree()) {
        pTree->SetImageList(&g_ImageList);
        pTree->show();
    }
    for (int id : { IDC_DATETIME_GC_JBXX_GCSTIME, IDC_DATETIME_GX_JBXX_GCETIME })
        if (auto* pDate = GetDlgItemAs<CDateTimeCtrl>(id))
            pDate->SetDateTime(kit::NowDateTime());
    EnterViewMode();
    // This control is in none of the three lists, so no mode change touches it and it stays
    // disabled from here on.
    EnableDlgItem(IDC_EDT_GX_HTXX_NBHTH, false);
    return 0;
}

// Moves the form's texts in both directions, but not the two dates. Code that needs those as well
// must pair UpdateData(true) with ReadDates and UpdateData(false) with WriteDates.
void CContractWnd::DoDataExchange(CDataExchange& dx)
{
    contractrules::ContractForm& f = m_form;
    DDX_Text(dx, IDC_EDT_GC_HTXX_GCHTH, f.number);
    DDX_Text(dx, IDC_EDT_GX_HTXX_NBHTH, f.nb_num);
    DDX_Text(dx, IDC_EDT_GC_JBXX_GXHTMC, f.ht_name);
    DDX_Text(dx, IDC_CMB_GX_JBXX_GDMC, f.site);
    DDX_Text(dx, IDC_CMB_GX_JBXX_HTLB, f.type);
    DDX_Text(dx, IDC_EDT_GX_JBXX_FZR, f.fuzeren);
    DDX_Text(dx, IDC_EDT_GX_JBXX_FZRPHONE, f.Tel);
    DDX_Text(dx, IDC_EDT_GX_JBXX_FZRMOBILE, f.mobile);
    DDX_Text(dx, IDC_EDT_GX_JBXX_ZT, f.state);
    DDX_Text(dx, IDC_EDT_GX_JBXX_JBR, f.jingbanren);
    DDX_Text(dx, IDC_EDT_GX_JBXX_BZ, f.remark);
    DDX_Text(dx, IDC_EDT_GC_JBXX_HT, f.file);
    DDX_Text(dx, IDC_EDT_GC_KHXX_KHMC, f.customerName);
    DDX_Text(dx, IDC_EDT_GX_KHXX_KHLX, f.customerType);
    DDX_Text(dx, IDC_EDT_GX_KHXX_HDJS, f.huidan);
    DDX_Text(dx, IDC_EDT_GC_KHXX_JSFS, f.jiesuan);
    DDX_Text(dx, IDC_EDT_GC_KHXX_LXR, f.linkman);
    DDX_Text(dx, IDC_EDT_GC_KHXX_PHONE, f.linkTel);
    DDX_Text(dx, IDC_EDT_GC_KHXX_MOBILE, f.linkMobile);
}

// The counterpart of EnterEditMode. Both work from the same two lists, so a control added to one
// of the lists is switched in both modes.
void CContractWnd::EnterViewMode()
{
    m_bEditing = false;
    for (int id : kEditControls)
        EnableDlgItem(id, false);
    for (int id : kCustomerControls)
        EnableDlgItem(id, false);
    for (int id : kViewControls)
        EnableDlgItem(id, true);
}

// The tree is among the controls disabled here, so the user cannot load another contract over a
// form being edited. The customer fields are not touched and stay disabled, as only the picker
// fills them.
void CContractWnd::EnterEditMode()
{
    m_bEditing = true;
    for (int id : kEditControls)
        EnableDlgItem(id, true);
    for (int id : kViewControls)
        EnableDlgItem(id, false);
}

void CContractWnd::ReadDates()
{
    m_form.q_time = DateText(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_GC_JBXX_GCSTIME));
    m_form.z_time = DateText(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_GX_JBXX_GCETIME));
}

void CContractWnd::WriteDates()
{
    SetDate(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_GC_JBXX_GCSTIME), m_form.q_time);
    SetDate(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_GX_JBXX_GCETIME), m_form.z_time);
}

// Used for a new contract and after a delete. The date texts in m_form become empty while the
// controls show the present day; ReadDates fills the texts again on saving.
void CContractWnd::ClearForm()
{
    m_form = contractrules::ContractForm();
    // A new contract starts without a customer: the last one chosen is not
    // attached to it unseen.
    m_strCustomerNumber.clear();
    m_strLoadedBianhao.clear();
    for (int id : { IDC_DATETIME_GC_JBXX_GCSTIME, IDC_DATETIME_GX_JBXX_GCETIME })
        if (auto* pDate = GetDlgItemAs<CDateTimeCtrl>(id))
            pDate->SetDateTime(kit::NowDateTime());
    UpdateData(false);
}

void CContractWnd::FillSiteCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_GDMC);
    if (!pCombo)
        return;
    // Kept and put back after the refill, so that filling the list does not cost the user the text
    // in the combo.
    const std::string text = pCombo->GetWindowText();
    pCombo->ResetContent();
    pCombo->AddStrings(contractrules::SitesBeginningWith(std::string()));
    pCombo->SetWindowText(text);
}

// Narrows the site list while the user types: "ab" leaves the sites whose names begin with "ab".
// An emptied text hides the suggestions and brings the full list back.
void CContractWnd::OnSiteEditUpdate()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_GDMC);
    if (!pCombo)
        return;
    const std::string text = pCombo->GetWindowText();
    m_form.site = text;
    if (text.empty()) {
        pCombo->HideSuggestions();
        FillSiteCombo();
        return;
    }
    const std::vector<std::string> names = contractrules::SitesBeginningWith(text);
    pCombo->ResetContent();
    for (const std::string& name : names)
        pCombo->AddString(name);
    // The text stays as typed, the caret at its end; the list below the
    // combo leaves the keyboard with the combo's text.
    pCombo->SetWindowText(text);
    if (QLineEdit* pEdit = pCombo->lineEdit())
        pEdit->setCursorPosition(pEdit->text().size());
    pCombo->ShowSuggestions(names);
}

// Null when nothing is selected, for a top-level item such as the "查询结果" heading, for an item
// without a key, and when the key's contract is no longer in the records.
ContractRecord* CContractWnd::SelectedContract() const
{
    CTreeCtrl* pTree = ContractTree();
    HTREEITEM item = pTree ? pTree->GetSelectedItem() : nullptr;
    if (!item || !pTree->GetParentItem(item))
        return nullptr;
    const std::string key = recordtrees::ItemKey(item);
    return key.empty() ? nullptr : m_pRecords->FindContract(key);
}

// m_form must be loaded first, since both calls after it copy from m_form into the controls.
void CContractWnd::ShowForm(const ContractRecord& contract)
{
    contractrules::LoadContract(contract, m_form);
    UpdateData(false);
    WriteDates();
}

void CContractWnd::OnTreeClick(const NotifyInfo& info)
{
    // Selects the clicked item first because SelectedContract goes by the selection. Without a
    // clicked item the present selection is loaded.
    if (CTreeCtrl* pTree = ContractTree(); pTree && info.treeItem)
        pTree->SelectItem(static_cast<HTREEITEM>(info.treeItem));
    if (const ContractRecord* pContract = SelectedContract())
        ShowForm(*pContract);
}

// Empty while viewing and while a new contract is being entered. m_bEditing is needed in the test
// because m_nEditMode keeps its value after a save or a cancel.
std::string CContractWnd::EditedContractNumber() const
{
    return m_bEditing && m_nEditMode == 2 ? m_strLoadedBianhao : std::string();
}

void CContractWnd::OnAdd()
{
    m_nEditMode = 1;
    ClearForm();
    EnterEditMode();
}

// Asks the server whether this user may touch the contract. A failed post shows its own message,
// while an unreadable answer counts as a refusal and shows the caller's text. Only a success
// returns true.
bool CContractWnd::CheckPermission(const std::string& bianhao, const std::string& refusal)
{
    const net::Say refused = net::Say::Text(refusal);
    const net::Reply reply = PostOrSay(this, g_strClientUrl, contractrules::CheckRequest(bianhao),
        { .postFailed = net::Say::Text("连接服务器失败"), .unparsable = refused, .refused = refused });
    return reply.outcome == net::Outcome::Success;
}

void CContractWnd::OnUpdate()
{
    const ContractRecord* pContract = SelectedContract();
    if (!pContract) {
        kit::MessageBox(this, "请先选中，然后修改", g_strBoxName, MB_OK);
        return;
    }
    // A copy, because the record behind pContract may be gone once the permission post returns.
    const std::string bianhao = pContract->bianhao;
    if (!CheckPermission(bianhao, "你的权限级别不能修改该合同"))
        return;
    // Looked up again: a notice may have changed the list meanwhile.
    pContract = m_pRecords->FindContract(bianhao);
    if (!pContract)
        return;
    // Set only after the permission is given and the record found again, so a refused change
    // leaves the page in view mode with its former state.
    m_nEditMode = 2;
    // Taken from the record so that a save without a visit to the customer picker sends the same
    // customer again.
    m_strCustomerNumber = pContract->kh_num;
    m_strLoadedBianhao = bianhao;
    ShowForm(*pContract);
    EnterEditMode();
}

// The checks run from cheap to final: a selection, no task sheets, the server's permission, the
// user's consent. The records and the tree change only after the server has confirmed the delete.
void CContractWnd::OnDelete()
{
    const ContractRecord* pContract = SelectedContract();
    if (!pContract) {
        kit::MessageBox(this, "请先选中正确的目标再操作！", g_strBoxName, MB_OK);
        return;
    }
    const std::string bianhao = pContract->bianhao;
    for (const TaskRecord* t = m_pRecords->Tasks(); t; t = t->next) {
        // Tasks name their contract by the bare number, so one match is enough to refuse before
        // the server is asked.
        if (t->ht_num == bianhao) {
            kit::MessageBox(this, "该合同下有任务单，不能删除！", g_strBoxName, MB_OK);
            return;
        }
    }
    if (!CheckPermission(bianhao, "你的权限级别不能删除该合同"))
        return;
    if (kit::MessageBox(this, "您确定要删除此工程合同信息吗？", g_strBoxName, MB_OKCANCEL) != IDOK)
        return;
    const net::Say refusal = net::Say::TextThenMsg("错误信息:");
    const net::Reply reply = PostOrSay(this, g_strClientUrl, contractrules::DeleteRequest(bianhao),
        { .postFailed = net::Say::Text("连接服务器失败"), .unparsable = refusal, .refused = refusal });
    if (reply.outcome != net::Outcome::Success)
        return;
    m_pRecords->DeleteContract(bianhao);
    // The item is found again by its number: the tree may have been filled
    // again while the question was open.
    if (CTreeCtrl* pTree = ContractTree())
        if (HTREEITEM item = recordtrees::FindContractItem(*pTree, bianhao))
            pTree->DeleteItem(item);
    ClearForm();
}

// Works in three stages: check the form, post it, then bring the records and the tree in line. A
// refusal or a failed post returns early and leaves the page in edit mode with the typed texts.
void CContractWnd::OnSave()
{
    // Both reads must come before the checks, since SaveRefusal looks at m_form and not at the
    // controls.
    UpdateData(true);
    ReadDates();
    if (m_form.ht_name.empty() || m_form.site.empty()) {
        std::string gdId;
        kit::MessageBox(this, contractrules::SaveRefusal(m_form, gdId), g_strBoxName, MB_OK);
        return;
    }
    // Only 1 (add) and 2 (change) can be saved; with any other mode nothing is sent.
    if (m_nEditMode != 1 && m_nEditMode != 2)
        return;
    std::string gdId;
    if (const std::string refusal = contractrules::SaveRefusal(m_form, gdId); !refusal.empty()) {
        kit::MessageBox(this, refusal, g_strBoxName, MB_OK);
        return;
    }
    // The mode, number, form and customer are copied so that what is written to the record after
    // the post is exactly what was sent, even if the page's members change while it waits.
    const int nMode = m_nEditMode;
    // A change uses the bare number kept by OnUpdate, because the number shown in the form carries
    // the "HT" prefix.
    const std::string bianhao = nMode == 1 ? m_form.number : m_strLoadedBianhao;
    const contractrules::ContractForm form = m_form;
    const std::string customerNumber = m_strCustomerNumber;
    const net::Say refusal = net::Say::TextThenMsg("错误信息:");
    const net::Reply reply
        = PostOrSay(this, g_strClientUrl, contractrules::SaveRequest(form, nMode, bianhao, gdId, customerNumber),
            { .postFailed = net::Say::Text("连接服务器失败，请稍后再试"), .unparsable = refusal, .refused = refusal });
    if (reply.outcome != net::Outcome::Success)
        return;
    if (nMode == 2 && m_pHost)
        m_pHost->NoteOwnSave("contract", bianhao);
    CTreeCtrl* pTree = ContractTree();
    // For a new contract the server's message is its number; for a change it is the number already
    // known.
    const std::string saved = nMode == 1 ? reply.strMsg : bianhao;
    if (nMode == 1) {
        // Without a number from the server there is no record to keep; the
        // change notice or the next load brings it.
        if (!reply.strMsg.empty() && !m_pRecords->FindContract(reply.strMsg)) {
            // Reached only when no record has the number yet, so a contract that a notice brought
            // in during the post is not added twice.
            if (ContractRecord* pContract = m_pRecords->AppendContract()) {
                pContract->bianhao = reply.strMsg;
                // Has to come before the tree insertion, which takes the customer text and the
                // name from the record.
                contractrules::ApplyForm(*pContract, form, gdId, customerNumber);
                if (pTree)
                    recordtrees::InsertContractItem(
                        *pTree, contractrules::CustomerText(*pContract), pContract->ht_name, pContract->bianhao);
            }
        }
    } else if (ContractRecord* pContract = m_pRecords->FindContract(bianhao)) {
        // The record was looked up after the post; if it has gone meanwhile, neither the records
        // nor the tree are changed.
        contractrules::ApplyForm(*pContract, form, gdId, customerNumber);
        if (pTree)
            if (HTREEITEM item = recordtrees::FindContractItem(*pTree, bianhao))
                pTree->SetItemText(item, pContract->ht_name);
    }
    EnterViewMode();
    // The clerk sees what was saved, with the number the server gave it.
    if (const ContractRecord* pSaved = saved.empty() ? nullptr : m_pRecords->FindContract(saved)) {
        if (pTree)
            recordtrees::ShowSavedItem(*pTree, recordtrees::FindContractItem(*pTree, saved));
        // Loads from the record and not from the typed form, so a new contract saved under "15"
        // now shows "HT15".
        ShowForm(*pSaved);
    }
}

void CContractWnd::OnCancel()
{
    // Nothing is sent and no record changes. Leaving edit mode is enough to make
    // EditedContractNumber empty again.
    EnterViewMode();
}

void CContractWnd::OnRefresh()
{
    m_pPresenter->RefillContractTree();
}

void CContractWnd::OnChooseCustomer()
{
    // The UpdateData(false) at the end rewrites every exchanged control from m_form, so texts
    // typed but not yet read would be lost without this.
    UpdateData(true);
    CCustomerPickDlg dlg;
    dlg.SetRecords(m_pRecords);
    if (dlg.DoModal(this) != IDOK)
        return;
    m_form.customerName = dlg.m_strName;
    m_form.customerType = dlg.m_strType;
    m_form.huidan = dlg.m_strHuidan;
    m_form.jiesuan = dlg.m_strJiesuan;
    m_form.linkman = dlg.m_strLinkman;
    m_form.linkTel = dlg.m_strLinkTel;
    m_form.linkMobile = dlg.m_strLinkMobile;
    // Kept beside the form because no control shows it; the save request and the record link the
    // contract to its customer by this number.
    m_strCustomerNumber = dlg.m_strNumber;
    UpdateData(false);
}

// Replaces the whole tree with the matching contracts; a cancelled dialog leaves the tree as it
// is. Only the customer and contract texts are used as filters.
void CContractWnd::OnQuery()
{
    CContractQueryDlg dlg;
    dlg.SetRecords(m_pRecords);
    if (dlg.DoModal(this) != IDOK)
        return;
    CTreeCtrl* pTree = ContractTree();
    if (!pTree)
        return;
    pTree->DeleteAllItems();
    pTree->InsertItem("查询结果");
    TreeIndex index(pTree);
    for (const ContractRecord* c = m_pRecords->Contracts(); c; c = c->next) {
        // Serves as filter text and as the tree's customer text, so a search for "其他" finds the
        // contracts without a known customer.
        const std::string customer = contractrules::CustomerText(*c);
        if (contractrules::QueryMatches(customer, c->ht_name, dlg.m_strCustomer, dlg.m_strContract))
            recordtrees::AddContractItem(index, customer, c->ht_name, c->bianhao);
    }
}
