/*
 * Runs the task sheet page: a tree of tasks beside a form that is either viewed or edited.
 * Controls and m_form are kept in step by UpdateData, while the two calendar dates travel
 * separately through ReadDates and WriteDates. Changing or deleting starts from the number in the
 * selected tree item, asks the server for permission and only then goes on. Posts and message
 * boxes can let notices in, so tasks are remembered by number and looked up again rather than held
 * by pointer. A query is kept in m_query, from which its result can be filled again.
 */
#include "records/tasksheetwnd.h"

#include "app/groupicons.h"
#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "app/pagepresenter.h"
#include "app/postorsay.h"
#include "app/recordtrees.h"
#include "app/treeindex.h"
#include "dispatch/boardlinks.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/edit.h"
#include "kit/rangectrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/contractpickdlg.h"
#include "records/gradepickdlg.h"
#include "records/taskquerydlg.h"
#include "res/resource.h"

#include <QDate>

#include <cstdio>

namespace {

// The fields the edit mode enables (the contract's fields and the task
// number are never enabled).
constexpr int kEditFields[] = {
    IDC_BTN_RWD_GCHTXX_MC_XZ,
    IDC_EDT_RDW_JBXX_PBDH,
    IDC_EDT_RWD_JBXX_NBRWDH,
    IDC_EDT_RWD_JBXX_SJPHB,
    IDC_DATETIME_RWD_JBXX_JHQYSJ,
    IDC_DATETIME_RWD_JBXX_JHJSSJ,
    IDC_EDT_RWD_JBXX_JHQYSJ_H,
    IDC_SPN_RWD_JBXX_JHQYSJ,
    IDC_EDT_RWD_JBXX_JHJSSJ_H,
    IDC_SPN_RWD_JBXX_JHJSSJ,
    IDC_EDT_GC_JBXX_HT,
    IDC_CMB_RWD_JBXX_CQ,
    IDC_CMB_RWD_JBXX_JZFS,
    IDC_CMB_RWD_JBXX_BCLX,
    IDC_CMB_RWD_JBXX_BCSX,
    IDC_CMB_RWD_JBXX_BCCPH,
    IDC_EDT_RWD_JBXX_CZY,
    IDC_EDT_RWD_JBXX_BZ,
    IDC_EDT_RWD_YLXX_BH,
    IDC_BTN_RWD_YLXX_BH,
    IDC_EDT_RWD_YLXX_ZFL,
    IDC_EDT_RWD_YLXX_RWYJFL,
    IDC_EDT_RWD_YLXX_YJ,
    IDC_EDT_RWD_YLXX_TLD,
    IDC_EDT_RWD_YLXX_KSDJ,
    IDC_EDT_RWD_YLXX_QTYQ,
};
constexpr int kFixedFields[] = { IDC_EDT_IDC_STA_RWD_GCHTXX_MC, IDC_EDT_RWD_GCHTXX_GDMC, IDC_EDT_RWD_GCHTXX_HTLB,
    IDC_CMB_RWD_GCHTXX_ZT, IDC_EDT_RWD_GCHTXX_KHMC, IDC_EDT_RWD_GXHTXX_LXR, IDC_EDT_RWD_GCHTXX_PHONE,
    IDC_EDT_RWD_GCHTXX_MOBILE, IDC_EDT_RWD_JBXX_RWDD };
// The tree is in this list on purpose: while it is disabled, a double click cannot load another
// task over the one being edited.
constexpr int kViewButtons[] = { IDC_BTN_WORKORDER_SUB_ADD, IDC_BTN_WORKORDER_SUB_UPDATE, IDC_BTN_WORKORDER_SUB_DELE,
    IDC_BTN_WORKORDER_SUB_CHAXUN, IDC_BTN_WORKORDER_SUB_REFRESH, IDC_TREECTRL_WORKORDER_LIST };
constexpr int kEditButtons[] = { IDC_BTN_WORKORDER_SUB_SAVE, IDC_BTN_WORKORDER_SUB_QUXIAO };

// Two digits, as OnSpin writes them: 8 o'clock gives "08".
std::string HourNow()
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", kit::NowDateTime().time().hour());
    return text;
}

// Year first and zero-padded, so that SaveRefusal can compare dates as text and SetDate can read
// them back. Without a control the text is empty.
std::string DateText(const CDateTimeCtrl* pDate)
{
    return pDate ? pDate->GetDateTime().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString() : std::string();
}

// A text that does not give three numbers, or gives an impossible day such as month 2, day 30,
// leaves the control at its present date.
void SetDate(CDateTimeCtrl* pDate, const std::string& text)
{
    int y = 0, m = 0, d = 0;
    if (!pDate || std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
        return;
    const QDate date(y, m, d);
    if (date.isValid())
        pDate->SetDateTime(QDateTime(date, QTime(0, 0)));
}

} // namespace

CTaskSheetWnd::CTaskSheetWnd()
{
    OnCommand(IDC_BTN_WORKORDER_SUB_ADD, &CTaskSheetWnd::OnAdd);
    OnCommand(IDC_BTN_WORKORDER_SUB_UPDATE, &CTaskSheetWnd::OnUpdate);
    OnCommand(IDC_BTN_WORKORDER_SUB_DELE, &CTaskSheetWnd::OnDelete);
    OnCommand(IDC_BTN_WORKORDER_SUB_SAVE, &CTaskSheetWnd::OnSave);
    OnCommand(IDC_BTN_WORKORDER_SUB_QUXIAO, &CTaskSheetWnd::OnCancel);
    OnCommand(IDC_BTN_WORKORDER_SUB_CHAXUN, &CTaskSheetWnd::OnQuery);
    OnCommand(IDC_BTN_WORKORDER_SUB_REFRESH, &CTaskSheetWnd::OnRefresh);
    OnCommand(IDC_BTN_WORKORDER_SUB_RETURN, &CTaskSheetWnd::OnRestore);
    OnCommand(IDC_BTN_RWD_GCHTXX_MC_XZ, &CTaskSheetWnd::OnPickContract);
    OnCommand(IDC_BTN_RWD_YLXX_BH, &CTaskSheetWnd::OnPickGrade);
    OnNotify(IDC_TREECTRL_WORKORDER_LIST, NM_DBLCLK, &CTaskSheetWnd::OnTreeDblClk);
    OnCommand(IDC_CMB_RWD_JBXX_CQ, CBN_DROPDOWN, &CTaskSheetWnd::OnPlantDropDown);
    OnCommand(IDC_CMB_RWD_JBXX_CQ, CBN_SELCHANGE, &CTaskSheetWnd::OnPlantSelChange);
    // Both spins share one handler, which tells them apart by the id in the notice.
    OnNotify(IDC_SPN_RWD_JBXX_JHQYSJ, SB_POSCHANGED, &CTaskSheetWnd::OnSpin);
    OnNotify(IDC_SPN_RWD_JBXX_JHJSSJ, SB_POSCHANGED, &CTaskSheetWnd::OnSpin);
}

CTaskSheetWnd::~CTaskSheetWnd() = default;

void CTaskSheetWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WORKORDER;
}

void CTaskSheetWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

void CTaskSheetWnd::SetBoard(CDispatchBoardWnd* pBoard)
{
    m_pBoard = pBoard;
}

void CTaskSheetWnd::SetStrip(CCarStateWnd* pStrip)
{
    m_pStrip = pStrip;
}

CTreeCtrl* CTaskSheetWnd::TaskTree() const
{
    return GetDlgItemAs<CTreeCtrl>(IDC_TREECTRL_WORKORDER_LIST);
}

int CTaskSheetWnd::OnCreate()
{
    // Each spin button steps its hour edit through the hours of a day, from
    // the hour the edit holds.
    const std::pair<int, int> spins[] = { { IDC_SPN_RWD_JBXX_JHQYSJ, IDC_EDT_RWD_JBXX_JHQYSJ_H },
        { IDC_SPN_RWD_JBXX_JHJSSJ, IDC_EDT_RWD_JBXX_JHJSSJ_H } };
    for (const auto& [spinId, editId] : spins)
        if (auto* pSpin = GetDlgItemAs<CScrollBar>(spinId)) {
            // The range is the one SaveRefusal accepts, so the spin cannot step to an hour that
            // would be refused.
            pSpin->SetScrollRange(0, 23);
            // Turns the direction round: on a vertical bar the top then stands for 23, and moving
            // up raises the hour.
            pSpin->setInvertedAppearance(true);
            pSpin->SetBuddy(GetDlgItemAs<CEdit>(editId));
        }
    m_form.startHour = HourNow();
    m_form.endHour = m_form.startHour;
    // Writes the hours just set into the edits, together with the form's other texts.
    UpdateData(false);

    struct Items {
        int id;
        std::initializer_list<const char*> items;
    };
    // These texts are data as well as labels: DDX_Text copies the shown text into the form, and
    // ApplyForm stores it in the task. Rewording an item makes it differ from the tasks already
    // saved.
    const Items combos[] = {
        { IDC_CMB_RWD_JBXX_JZFS, { "泵送", "塔吊", "自卸" } },
        { IDC_CMB_RWD_JBXX_BCLX,
            { "地泵", "37米泵", "42米泵", "45米泵", "小象泵", "49米泵", "52米泵", "五十铃泵", "三一车载泵" } },
        { IDC_CMB_RWD_JBXX_BCSX, { "内泵", "外泵" } },
    };
    for (const Items& c : combos)
        if (auto* pCombo = GetDlgItemAs<CComboBox>(c.id)) {
            for (const char* item : c.items)
                pCombo->AddString(item);
            // Leaves the choice open instead of showing an item the user did not pick.
            pCombo->SetWindowText("");
        }

    // The skin's tree is the page's tree: every filler reaches it by its id.
    if (CTreeCtrl* pTree = TaskTree()) {
        pTree->SetImageList(&g_ImageList);
        pTree->show();
    }
    for (int id : { IDC_DATETIME_RWD_JBXX_JHQYSJ, IDC_DATETIME_RWD_JBXX_JHJSSJ })
        if (auto* pDate = GetDlgItemAs<CDateTimeCtrl>(id))
            pDate->SetDateTime(kit::NowDateTime());
    // The mode is 1 for a new task, 2 for a change begun by OnUpdate and 3 after a double click
    // has shown a task.
    m_nEditMode = 1;
    // Also disables the fixed fields, which EnterEditMode never enables again.
    EnterViewMode();
    return 0;
}

// Carries the texts in both directions, depending on dx. The calendar dates and the contract
// number are not among them: the dates have their own pair of methods, and the number has no
// control and lives only in m_form.
void CTaskSheetWnd::DoDataExchange(CDataExchange& dx)
{
    taskrules::TaskForm& f = m_form;
    DDX_Text(dx, IDC_EDT_IDC_STA_RWD_GCHTXX_MC, f.ht_name);
    DDX_Text(dx, IDC_EDT_RWD_GCHTXX_GDMC, f.gd_name);
    DDX_Text(dx, IDC_EDT_RWD_GXHTXX_LXR, f.linkman);
    DDX_Text(dx, IDC_EDT_RWD_GCHTXX_PHONE, f.Tel);
    DDX_Text(dx, IDC_EDT_RWD_GCHTXX_MOBILE, f.mobile);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_SJPHB, f.proportion);
    DDX_Text(dx, IDC_EDT_GC_JBXX_HT, f.sg_site);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_BH, f.biaohao);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_YJ, f.distance);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_ZFL, f.total);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_RWYJFL, f.guliang);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_QTYQ, f.other);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_TLD, f.slump);
    DDX_Text(dx, IDC_EDT_RWD_YLXX_KSDJ, f.kangshen);
    DDX_Text(dx, IDC_EDT_RWD_GCHTXX_HTLB, f.type);
    DDX_Text(dx, IDC_CMB_RWD_GCHTXX_ZT, f.zhuangtai);
    DDX_Text(dx, IDC_EDT_RWD_GCHTXX_KHMC, f.kh_name);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_RWDD, f.bianhao);
    DDX_Text(dx, IDC_EDT_RDW_JBXX_PBDH, f.pb_num);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_NBRWDH, f.nb_num);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_JHQYSJ_H, f.startHour);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_JHJSSJ_H, f.endHour);
    DDX_Text(dx, IDC_CMB_RWD_JBXX_CQ, f.plant);
    DDX_Text(dx, IDC_CMB_RWD_JBXX_JZFS, f.jz_type);
    DDX_Text(dx, IDC_CMB_RWD_JBXX_BCLX, f.car_type);
    DDX_Text(dx, IDC_CMB_RWD_JBXX_BCSX, f.car_attribute);
    DDX_Text(dx, IDC_CMB_RWD_JBXX_BCCPH, f.plate);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_CZY, f.caozuoyuan);
    DDX_Text(dx, IDC_EDT_RWD_JBXX_BZ, f.remark);
}

// Changes only the edit's text; m_form takes the hour over at the next UpdateData(true). Position
// 8 is written as "08".
void CTaskSheetWnd::OnSpin(const NotifyInfo& info)
{
    const int id = info.id == IDC_SPN_RWD_JBXX_JHQYSJ ? IDC_EDT_RWD_JBXX_JHQYSJ_H : IDC_EDT_RWD_JBXX_JHJSSJ_H;
    char text[8];
    std::snprintf(text, sizeof text, "%02d", info.item);
    SetDlgItemText(id, text);
}

// Sets what may be used, not what is shown: callers fill the form and set m_nEditMode themselves
// before this call.
void CTaskSheetWnd::EnterEditMode()
{
    m_bEditing = true;
    for (int id : kViewButtons)
        EnableDlgItem(id, false);
    for (int id : kEditButtons)
        EnableDlgItem(id, true);
    for (int id : kEditFields)
        EnableDlgItem(id, true);
}

// Changes only the flag and the enabling. The form's texts, m_nEditMode and m_strEditedNumber
// stay, which is why EditedTaskNumber must look at m_bEditing too.
void CTaskSheetWnd::EnterViewMode()
{
    m_bEditing = false;
    for (int id : kViewButtons)
        EnableDlgItem(id, true);
    for (int id : kEditButtons)
        EnableDlgItem(id, false);
    for (int id : kEditFields)
        EnableDlgItem(id, false);
    for (int id : kFixedFields)
        EnableDlgItem(id, false);
}

// Needed next to UpdateData(true) wherever the dates in m_form must be current, since
// DoDataExchange does not carry them.
void CTaskSheetWnd::ReadDates()
{
    m_form.startDate = DateText(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_RWD_JBXX_JHQYSJ));
    m_form.endDate = DateText(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_RWD_JBXX_JHJSSJ));
}

// The counterpart after UpdateData(false). An empty date in m_form leaves its control unchanged.
void CTaskSheetWnd::WriteDates()
{
    SetDate(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_RWD_JBXX_JHQYSJ), m_form.startDate);
    SetDate(GetDlgItemAs<CDateTimeCtrl>(IDC_DATETIME_RWD_JBXX_JHJSSJ), m_form.endDate);
}

void CTaskSheetWnd::ClearForm()
{
    // The contract number outlives the clearing, although the contract's visible fields are
    // emptied; OnPickContract replaces it.
    const std::string contractNumber = m_form.ht_num;
    m_form = taskrules::TaskForm();
    m_form.ht_num = contractNumber;
    m_form.startHour = HourNow();
    m_form.endHour = m_form.startHour;
    // The calendars are set directly because UpdateData does not reach them.
    for (int id : { IDC_DATETIME_RWD_JBXX_JHQYSJ, IDC_DATETIME_RWD_JBXX_JHJSSJ })
        if (auto* pDate = GetDlgItemAs<CDateTimeCtrl>(id))
            pDate->SetDateTime(kit::NowDateTime());
    UpdateData(false);
}

// Rebuilds the plant list from the markers without losing the user's choice.
void CTaskSheetWnd::FillPlantCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_RWD_JBXX_CQ);
    if (!pCombo)
        return;
    // The chosen plant stays chosen while it is still a plant area; a plant
    // that is gone leaves the combo with none, so no other plant is saved.
    const std::string chosen = pCombo->GetCurSel() >= 0 ? pCombo->GetWindowText() : std::string();
    // The chosen text has to be read before this, since emptying the combo loses the selection.
    pCombo->ResetContent();
    for (const MarkerRecord* p = m_pRecords->Markers(); p; p = p->next)
        if (p->flag == "0")
            pCombo->AddString(p->name);
    pCombo->SetCurSel(chosen.empty() ? -1 : pCombo->FindStringExact(chosen));
}

// Empty when nothing is selected or the item is a group without "RWD". OnUpdate and OnDelete then
// find no task and ask for a selection.
std::string CTaskSheetWnd::SelectedTaskNumber() const
{
    CTreeCtrl* pTree = TaskTree();
    HTREEITEM item = pTree ? pTree->GetSelectedItem() : nullptr;
    return item ? taskrules::TaskNumberOfItem(pTree->GetItemText(item)) : std::string();
}

void CTaskSheetWnd::ShowTask(const TaskRecord& task, bool bShown)
{
    // What the task does not name stays empty; dates and hours stay as they
    // are when the task has no planned time.
    taskrules::TaskForm f;
    // Fetches the dates from the calendars first, so that a task without planned times keeps what
    // the user sees and not an older value in m_form.
    ReadDates();
    f.startDate = m_form.startDate;
    f.endDate = m_form.endDate;
    f.startHour = m_form.startHour;
    f.endHour = m_form.endHour;
    taskrules::LoadTask(task, bShown, f);
    // Replaces the whole form, including the contract number that has no control, so nothing of
    // the previous task remains but the dates and hours carried over above.
    m_form = f;
    UpdateData(false);
    WriteDates();
}

// Gives a number only while an existing task is being changed. Both tests are needed: OnCancel
// leaves the mode at 2 and the number in place, and OnAdd edits without an existing task.
std::string CTaskSheetWnd::EditedTaskNumber() const
{
    return m_bEditing && m_nEditMode == 2 ? m_strEditedNumber : std::string();
}

// Drops the number of an earlier change before editing starts, so the new task is not taken for
// that one.
void CTaskSheetWnd::OnAdd()
{
    m_strEditedNumber.clear();
    ClearForm();
    m_nEditMode = 1;
    EnterEditMode();
}

// Only ends editing; what was typed stays visible in the disabled fields.
void CTaskSheetWnd::OnCancel()
{
    EnterViewMode();
}

void CTaskSheetWnd::OnRefresh()
{
    LeaveQueryView();
    m_pPresenter->RefillTaskTree();
}

void CTaskSheetWnd::OnRestore()
{
    RunRegain(this);
}

void CTaskSheetWnd::OnTreeDblClk(const NotifyInfo& info)
{
    CTreeCtrl* pTree = TaskTree();
    if (!pTree)
        return;
    // Selects the item under the double click, so that the form and a following change or delete
    // concern the same task. Without an item in the notice the present selection counts.
    if (info.treeItem)
        pTree->SelectItem(static_cast<HTREEITEM>(info.treeItem));
    HTREEITEM item = pTree->GetSelectedItem();
    const std::string text = item ? pTree->GetItemText(item) : std::string();
    // Group items carry no "RWD"; a double click on one loads nothing.
    if (text.find("RWD") == std::string::npos)
        return;
    const TaskRecord* pTask = m_pRecords->FindTask(taskrules::TaskNumberOfItem(text));
    if (!pTask)
        return;
    // Loads the display form, with "RWD" before the number, whereas OnUpdate loads the bare number
    // for editing.
    ShowTask(*pTask, true);
    m_nEditMode = 3;
}

// True only when the server answers with success. A refusal and an unreadable reply show the same
// text, so the user cannot tell them apart, and a failed post returns false without a message.
bool CTaskSheetWnd::CheckPermission(const std::string& number, const std::string& refusal)
{
    // A failed post is not said.
    const net::Say refused = net::Say::Text(refusal);
    const net::Reply reply = PostOrSay(
        this, g_strClientUrl, taskrules::CheckRequest(number), { .unparsable = refused, .refused = refused });
    return reply.outcome == net::Outcome::Success;
}

void CTaskSheetWnd::OnUpdate()
{
    // Kept as a copy of the text, because neither the tree item nor the record is sure to outlast
    // the permission request.
    const std::string number = SelectedTaskNumber();
    if (!m_pRecords->FindTask(number)) {
        kit::MessageBox(this, "请先选中，然后修改", g_strBoxName, MB_OK);
        return;
    }
    if (!CheckPermission(number, "你的权限级别不能修改该任务单"))
        return;
    // Looked up again: a notice may have removed it meanwhile.
    const TaskRecord* pTask = m_pRecords->FindTask(number);
    if (!pTask)
        return;
    // Set before editing starts, so EditedTaskNumber never reports an older number once m_bEditing
    // is true.
    m_strEditedNumber = number;
    ShowTask(*pTask, false);
    m_nEditMode = 2;
    EnterEditMode();
}

// Goes from selection to permission, question, server and finally the local data. Every step that
// fails ends the method, so the local task, the count and the tree are changed only after the
// server has confirmed the delete.
void CTaskSheetWnd::OnDelete()
{
    const std::string number = SelectedTaskNumber();
    if (!m_pRecords->FindTask(number)) {
        kit::MessageBox(this, "请先选中正确的目标再操作！", g_strBoxName, MB_OK);
        return;
    }
    if (!CheckPermission(number, "你的权限级别不能删除该任务单"))
        return;
    if (kit::MessageBox(this, "您确定要删除该任务单吗？", g_strBoxName, MB_OKCANCEL) != IDOK)
        return;
    // Shows the server's own message behind this text, unlike the permission check with its fixed
    // wording.
    const net::Say refusal = net::Say::TextThenMsg("错误信息:");
    const net::Reply reply = PostOrSay(
        this, g_strClientUrl, taskrules::DeleteRequest(number), { .unparsable = refusal, .refused = refusal });
    if (reply.outcome != net::Outcome::Success)
        return;
    // A notice may have taken the task away already: the count goes down
    // only for a task removed here.
    if (m_pPresenter->DeleteTask(m_pRecords->Tasks(), number) && m_pHost)
        m_pHost->AddTaskCount(-1);
    // Done even when a notice had already removed the task, as is the removal of the tree item
    // below.
    UpdateCarStatePageText();
    // The item is found again: the tree may have been filled again while the
    // question was open.
    if (CTreeCtrl* pTree = TaskTree())
        if (HTREEITEM item = recordtrees::FindTaskItem(*pTree, number))
            pTree->DeleteItem(item);
}

void CTaskSheetWnd::OnPickContract()
{
    // Brings typed texts and dates into m_form before the window opens; otherwise the
    // UpdateData(false) at the end would overwrite the edits with older values.
    UpdateData(true);
    ReadDates();
    CContractPickDlg dlg;
    dlg.SetRecords(m_pRecords);
    if (dlg.DoModal(this) == IDOK) {
        m_form.ht_name = dlg.m_strContractName;
        m_form.gd_name = dlg.m_strSiteName;
        m_form.type = dlg.m_strContractType;
        m_form.zhuangtai = dlg.m_strState;
        m_form.kh_name = dlg.m_strCustomerName;
        m_form.linkman = dlg.m_strLinkman;
        m_form.Tel = dlg.m_strTel;
        m_form.mobile = dlg.m_strMobile;
        m_form.ht_num = dlg.m_strContractNumber;
        // Must follow the copying above, because the suggestion is measured to the site of the
        // newly picked contract.
        if (const auto distance = taskrules::SuggestRouteLength(m_form.distance, m_form.plant, m_form.gd_name))
            m_form.distance = *distance;
    }
    // Runs after a cancel too, where it only writes back what was read at the start.
    UpdateData(false);
}

// A new plant changes the suggested distance, but SuggestRouteLength leaves an entered distance of
// 1 or more alone: "0" may be replaced, "12" stays.
void CTaskSheetWnd::OnPlantSelChange()
{
    UpdateData(true);
    if (const auto distance = taskrules::SuggestRouteLength(m_form.distance, m_form.plant, m_form.gd_name)) {
        m_form.distance = *distance;
        UpdateData(false);
    }
}

void CTaskSheetWnd::OnPlantDropDown()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_RWD_JBXX_CQ);
    // An empty list is the only case handled here; with plants present the combo simply opens.
    if (!pCombo || pCombo->GetCount() > 0)
        return;
    // The question appears even without a page host; agreeing then opens nothing.
    if (kit::MessageBox(this, "当前没有已标注的厂区，是否跳转页面标注厂区？", g_strBoxName, MB_OKCANCEL) == IDOK
        && m_pHost)
        m_pHost->OpenMarkerPage();
}

void CTaskSheetWnd::OnPickGrade()
{
    // Keeps what the user has typed: the UpdateData(false) after the choice rewrites all the
    // texts, not just the grade.
    UpdateData(true);
    CGradePickDlg dlg;
    if (dlg.DoModal(this) != IDOK)
        return;
    m_form.biaohao = dlg.m_strGrade;
    UpdateData(false);
}

void CTaskSheetWnd::OnQuery()
{
    CTaskQueryDlg dlg;
    dlg.SetRecords(m_pRecords);
    // A cancel returns before m_query is touched, so an earlier query and its result stay as they
    // are.
    if (dlg.DoModal(this) != IDOK)
        return;
    // Kept after the tree is filled, so that FillQueryResult can run again when the records
    // change.
    m_query = TaskQuery { dlg.m_strCustomer, dlg.m_strContract, dlg.m_strTaskNumber };
    // A new query's result starts afresh; the notices after it keep its
    // order and place.
    if (CTreeCtrl* pTree = TaskTree())
        pTree->DeleteAllItems();
    FillQueryResult();
}

// Builds the result afresh from all tasks each time and does nothing while no query is set.
// RefillTaskItems is given the complete list of matches, not just what changed.
void CTaskSheetWnd::FillQueryResult()
{
    CTreeCtrl* pTree = TaskTree();
    if (!pTree || !m_query)
        return;
    std::vector<recordtrees::TaskEntry> entries;
    for (const TaskRecord* t = m_pRecords->Tasks(); t; t = t->next) {
        // Not const, because the texts are moved into the entry once the match has been decided;
        // after push_back they must not be read.
        taskrules::QueryTexts texts = taskrules::QueryTextsOf(*t);
        if (taskrules::QueryMatches(texts, t->bianhao, m_query->customer, m_query->contract, m_query->number))
            entries.push_back({ std::move(texts.customer), std::move(texts.contract), t->bianhao });
    }
    recordtrees::RefillTaskItems(*pTree, std::move(entries), "查询结果");
}

// The strip may be missing or not yet created; OnDelete calls this without checking either.
void CTaskSheetWnd::UpdateCarStatePageText()
{
    if (m_pStrip && m_pStrip->IsCreated())
        m_pStrip->UpdatePageText();
}

void CTaskSheetWnd::RelayoutBoard()
{
    // Cards are laid out only on a board that exists as a window, so this can be called at any
    // time.
    if (!m_pBoard || !m_pBoard->IsCreated())
        return;
    m_pBoard->RelayoutCards();
}
