/*
 * Shows one task through its number rather than a kept pointer. FillFromTask has to run before the
 * window is created: it stores the figures that OnCreate copies into the edits and the number used
 * for each task look-up. Drawing, the right-click menu, its commands and the dispatch query go
 * through CardOrClose, which yields the task's card or closes the view. The view's icons are built
 * from the card's icons, so a vehicle action is handed to the card and the icons are then drawn
 * again. Menus and posts can run an event loop, hence the QPointer checks after them.
 */
#include "dispatch/tasksituation.h"

#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "dispatch/boardlinks.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/menu.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/tasklistrules.h"
#include "rules/vehiclemenu.h"

#include <QMouseEvent>

namespace {

// The position of a box in this array is also its position in the pens of DrawVehicles, so a box
// id that SituationBox can return has to be listed here.
constexpr int kBoxes[] = { IDC_EDT_INPLANTPIC, IDC_EDT_GOPIC, IDC_EDT_INSITEPIC, IDC_EDT_RETRUNPIC };

std::string TraceLine(const VehicleRecord& vehicle, const CMyStatic& cardIcon)
{
    // Phase and progress come from the card's icon, not from the vehicle record, and are joined
    // without a separator: phase 1 with progress 50 ends the line in "150".
    return "CTask_situation:" + vehicle.code.str() + vehicle.nb_ID.str() + vehicle.state.str()
        + std::to_string(cardIcon.m_nPhase) + std::to_string(cardIcon.m_nProgress);
}

} // namespace

CTask_situation::CTask_situation()
    : m_watch(this, [this] { OnCardDestroyed(); })
{
    OnCommand(IDC_BTN_ask_all, &CTask_situation::OnQueryAll);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CTask_situation::OnCloseBox);
}

CTask_situation::~CTask_situation() = default;

void CTask_situation::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_RENWUCHAKAN;
}

void CTask_situation::FillFromTask(const TaskRecord& task)
{
    m_strTaskNo = task.bianhao.str();
    // The same number goes to two members: m_strTaskNo is exchanged with an edit, while m_strRwdId
    // stays out of the exchange and serves as the look-up key.
    m_strRwdId = task.bianhao.str();
    m_strGrade = task.biaohao.str();
    const ContractRecord* pContract = m_pRecords->FindContract(task.ht_num);
    m_strProject = pContract ? pContract->ht_name.str() : std::string();
    m_strPourPos = task.sg_site.str();
    m_strPlanned = task.guliang.str();
    m_strDelivered = task.Complete.str();
    m_strDistance = task.distance.str();
    m_strTrips = task.altime.str();
}

int CTask_situation::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LST_All_Car);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int nColumn = 0;
    for (const char* heading : { "派车单号", "内部编号", "车牌号", "交付方量", "状态" })
        pList->InsertColumn(nColumn++, heading, LVCFMT_LEFT, 100);
    pList->SetWholeColumns({ 0, 1, 2, 3 });
    // Copies the members into the edits, so they must be filled by now. DrawVehicles needs
    // m_strRwdId as well: with an empty number the look-up returns null and no icon is made.
    UpdateData(false);
    DrawVehicles();
    return 0;
}

void CTask_situation::OnDestroy()
{
    DeleteIcons();
}

void CTask_situation::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_QUORLEN_RWCK_RWDH, m_strTaskNo);
    DDX_Text(dx, IDC_EDT_QUORLEN_RWCK_BIAOHAO, m_strGrade);
    DDX_Text(dx, IDC_EDT_QUORLEN_RWCK_GONGCHENGNAME, m_strProject);
    DDX_Text(dx, IDC_EDT_QUORLEN_RWCK_SHIGONG, m_strPourPos);
    DDX_Text(dx, IDC_EDT_QUORLEN_RWCK_YJZFL, m_strPlanned);
    DDX_Text(dx, IDC_EDT_QUORLEN_RWCK_JFZFL, m_strDelivered);
    DDX_Text(dx, IDC_EDT_RWCK_YUNJU, m_strDistance);
    DDX_Text(dx, IDC_EDT_RWCK_ALLCHECI, m_strTrips);
}

// ---------------------------------------------------------------- the task and its card

CTaskCardWnd* CTask_situation::CardOrClose()
{
    TaskRecord* pTask = m_watch.Find(*m_pRecords, m_strRwdId);
    if (!pTask) {
        // Set before anything is torn down, so that a later notice from the watch does not redraw
        // a view that is ending. Find also returns null for a task without a card, so the card
        // returned below is not null.
        m_bClosing = true;
        DeleteIcons();
        CloseForGoneTask(*this);
        return nullptr;
    }
    return pTask->card.get();
}

void CTask_situation::OnCardDestroyed()
{
    if (m_bClosing)
        return;
    // The icons stand for vehicles of the card that went: redraw from the
    // task as it is now, or close.
    DrawVehicles();
}

void CTask_situation::DeleteIcons()
{
    // An icon that was already deleted leaves a null QPointer and is skipped. The vector is
    // emptied at once, so no later step here reaches an icon that was handed over for deletion.
    for (QPointer<CMyStatic>& pIcon : m_vecIcons) {
        if (pIcon)
            kit::DeleteWhenNoModal(pIcon);
    }
    m_vecIcons.clear();
}

// ---------------------------------------------------------------- drawing

void CTask_situation::DrawVehicles()
{
    // The old icons go before the look-up, so a view whose task is gone keeps none, and the ids
    // can start again at kFirstIconId.
    DeleteIcons();
    m_pRecords->SortVehiclesByEntryTime();
    CTaskCardWnd* pCard = CardOrClose();
    if (!pCard)
        return;
    tasklists::BoxPen pens[std::size(kBoxes)];
    // Advances only when an icon is made, which keeps icon i of m_vecIcons at id 8000 + i. If the
    // second of three card icons is skipped, the third gets 8001, not 8002.
    int nextId = kFirstIconId;
    for (const QPointer<CMyStatic>& pCardIcon : pCard->m_vecIcons) {
        if (!pCardIcon)
            continue;
        const VehicleRecord* pVehicle = m_pRecords->FindVehicle(pCardIcon->m_strVehicleId);
        if (!pVehicle)
            continue;
        auto* pIcon = new CMyStatic;
        pIcon->SetRecords(m_pRecords);
        pIcon->Create(this, QRect(0, 0, 22, 22), nextId++, false);
        pIcon->SetBitmap(kit::CachedBitmap(
            tasklists::SituationBitmap(pVehicle->carType, pVehicle->states, pVehicle->motionState, pVehicle->veo)));
        pIcon->SetTextToVehicleNumber();
        pIcon->m_strVehicleId = pVehicle->id.str();
        pIcon->m_strState = pVehicle->state.str();
        pIcon->m_strNbId = pVehicle->nb_ID.str();
        pIcon->m_nForward = 0;
        m_vecIcons.emplace_back(pIcon);
        BoardTrace(TraceLine(*pVehicle, *pCardIcon));
        // The icon is already in the vector at this point, whatever the state. Only a vehicle in
        // "执行中" whose phase and progress lead to a box is given a place and shown below.
        if (pVehicle->state != "执行中")
            continue;
        const int box = tasklists::SituationBox(pCardIcon->m_nPhase, pCardIcon->m_nProgress);
        const QWidget* pBox = box ? GetDlgItem(box) : nullptr;
        if (!pBox)
            continue;
        // The second trace line for the same vehicle tells that a box was found for it; a vehicle
        // traced once in a redraw was not placed.
        BoardTrace(TraceLine(*pVehicle, *pCardIcon));
        const std::size_t boxIndex
            = static_cast<std::size_t>(std::find(std::begin(kBoxes), std::end(kBoxes), box) - std::begin(kBoxes));
        const QPoint place = tasklists::NextPlaceInBox(pens[boxIndex], CRect(pBox->geometry()));
        pIcon->setGeometry(place.x(), place.y(), 22, 22);
        pIcon->raise();
        pIcon->show();
    }
}

// ---------------------------------------------------------------- vehicle menu

void CTask_situation::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
    else
        CUIWnd::mousePressEvent(event);
}

void CTask_situation::OnRButtonDown(const QPoint& pos)
{
    CMyStatic* pHit = nullptr;
    // The icons' geometry and the point are both in the view's coordinates. Where two icons
    // overlap, the earlier one in the vector is taken.
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons) {
        if (pIcon && pIcon->isVisible() && pIcon->geometry().contains(pos)) {
            pHit = pIcon;
            break;
        }
    }
    if (!pHit)
        return;
    // When this returns null the icons have been handed over for deletion, so pHit must not be
    // used after that.
    CTaskCardWnd* pCard = CardOrClose();
    if (!pCard)
        return;
    // A vehicle whose icon left the card meanwhile has no menu.
    CMyStatic* pCardIcon = pCard->FindVehicleIcon(pHit->m_strVehicleId);
    if (!pCardIcon)
        return;
    pCard->m_nSelectedId = pCardIcon->m_nId;
    // The vehicle is remembered by id, not by icon, because a redraw while the menu is open
    // replaces the icons.
    m_strMenuVehicleId = pHit->m_strVehicleId;

    CMenu menu;
    menu.CreatePopupMenu();
    const VehicleRecord* pVehicle = m_pRecords->FindVehicle(m_strMenuVehicleId);
    for (const boardrules::MenuEntry& e : boardrules::VehicleMenuFor(
             boardrules::VehicleMenuPlace::TaskView, pVehicle ? pVehicle->state.str() : std::string()))
        menu.AppendMenu(MF_STRING, e.id, e.text);
    QPointer<CTask_situation> self(this);
    // The view can be destroyed before the menu returns, so self is tested before any member is
    // touched. A result of 0 means that nothing was chosen.
    const int chosen = menu.TrackPopupMenu(mapToGlobal(pos), this, true);
    if (self && chosen != 0)
        OnMenuCommand(chosen);
}

void CTask_situation::OnMenuCommand(int id)
{
    using boardrules::VehicleCommand;
    const std::optional<VehicleCommand> command
        = boardrules::VehicleCommandAt(boardrules::VehicleMenuPlace::TaskView, id);
    // "车辆管理器" and "车辆报告" do nothing here.
    if (!command
        || (*command != VehicleCommand::Return && *command != VehicleCommand::CancelTrip
            && *command != VehicleCommand::ShowPosition && *command != VehicleCommand::TransportState))
        return;
    CTaskCardWnd* pCard = CardOrClose();
    if (!pCard)
        return;
    // The menu ran a loop of its own: the card's selected vehicle is set
    // again from the vehicle that was chosen.
    CMyStatic* pCardIcon = pCard->FindVehicleIcon(m_strMenuVehicleId);
    if (!pCardIcon)
        return;
    pCard->m_nSelectedId = pCardIcon->m_nId;
    QPointer<CTask_situation> self(this);
    QPointer<CTaskCardWnd> card(pCard);
    // The card's handlers take no vehicle argument, so the selected id has to be set before them.
    // The view may be gone when a handler returns.
    switch (*command) {
    case VehicleCommand::Return:
        card->OnVehicleReturn();
        break;
    case VehicleCommand::CancelTrip:
        card->OnCancelTrip();
        break;
    case VehicleCommand::ShowPosition:
        card->OnShowVehiclePosition();
        // Showing the position ends the view and skips the redraw; the other three commands leave
        // it open and redraw it.
        if (self && IsModalRunning())
            EndDialog(IDCANCEL);
        return;
    case VehicleCommand::TransportState:
        card->OnTransportState();
        break;
    default:
        break;
    }
    if (self)
        DrawVehicles();
}

// ---------------------------------------------------------------- all dispatches

void CTask_situation::OnQueryAll()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LST_All_Car);
    if (!pList)
        return;
    // Cleared before the request, so a missing task or a failed post leaves an empty list instead
    // of the rows of an earlier query.
    pList->DeleteAllItems();
    if (!CardOrClose())
        return;
    QPointer<CTask_situation> self(this);
    const net::Reply reply
        = net::Post(g_strScheduleUrl, boardreq::TaskNotesRequest(m_strRwdId), { .form = net::ReplyForm::Documents });
    if (!self || reply.outcome == net::Outcome::PostFailed)
        return;
    // The list pointer from before the post may be stale by now, so it is fetched again.
    pList = GetDlgItemAs<CListCtrl>(IDC_LST_All_Car);
    if (!pList)
        return;
    std::vector<std::vector<std::string>> rows;
    // A document that does not parse or is not a note is skipped without losing the others. A note
    // whose vehicle is not in the records still gets its row, with the internal number and plate
    // left blank.
    for (const std::string& text : SplitReplyDocuments(reply.text)) {
        Json::Value doc;
        if (!ParseJson(text, doc))
            continue;
        const std::optional<tasklists::ViewNote> note = tasklists::ReadViewNote(doc);
        if (!note)
            continue;
        const VehicleRecord* pVehicle = m_pRecords->FindVehicle(note->strVehicleId);
        rows.push_back({ note->strNumber, pVehicle ? pVehicle->nb_ID.str() : std::string(),
            pVehicle ? pVehicle->code.str() : std::string(), std::to_string(note->nVolume),
            tasklists::NoteStateText(note->nFlag) });
    }
    pList->InsertRows(pList->GetItemCount(), rows);
}

void CTask_situation::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
