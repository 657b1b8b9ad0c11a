/*
 * Shows one task as a card with labels, a progress bar, vehicle icons and menus. A fill has two
 * steps: SettleFromTask updates the map nodes, a blank site name and the icon list, then Present
 * writes the labels and places the icons. A hidden card can take the first step at once and owe
 * the second until it is shown. Mouse hits set m_nSelectedId, from which the vehicle commands find
 * their icon. Commands that wait on a window or a request can lose the card meanwhile, so several
 * of them hold it through a QPointer and keep copies of what they need.
 */
#include "dispatch/taskcardwnd.h"

#include "app/model/records.h"
#include "app/net/session.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"
#include "dispatch/boardlinks.h"
#include "dispatch/mystatic.h"
#include "dispatch/scrollwndrwd.h"
#include "kit/controlutil.h"
#include "kit/menu.h"
#include "kit/rangectrl.h"
#include "kit/seams.h"
#include "kit/statictext.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/boardrules.h"
#include "rules/marktime.h"
#include "rules/vehiclemenu.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// CreateForTask gives this same id to the cards it makes, so the id does not identify a card; its
// task number does.
constexpr int kCardChildId = 109;
constexpr int kPlantPicture = IDC_WL_PIC_QUORLEN_START;
constexpr int kSitePicture = IDC_WL_PIC_QUORLEN_END;
constexpr int kWorkArea = IDC_WL_PIC_WORK;
// The two states of the site picture: 191 while the task's site name is empty, 192 once it has
// one. Present changes it in fills that come from the panel.
constexpr int kBitmapNoSite = 191;
constexpr int kBitmapSite = 192;

// The position is in the card's coordinates, as is the geometry of a direct child. A null or
// hidden child takes no hit, so an icon hidden by PlaceIcons cannot be clicked.
bool HitChild(const QWidget* child, const QPoint& pos)
{
    return child && child->isVisible() && child->geometry().contains(pos);
}

// The project text of a card: with ShowTask on, the task number before the
// project name.
std::string ProjectText(const TaskRecord& task, const ContractRecord* pContract, int nShowTask)
{
    // With number "12" and project "A", a value of 1 gives "12 A" and 0 gives "A". An ERP task
    // carries its project name itself, other tasks take it from the contract, and with no contract
    // the number stands alone or the text is empty.
    const bool bNumber = nShowTask >= 1;
    const std::string number = task.bianhao.str();
    if (task.remark == "ERP")
        return bNumber ? number + " " + task.ht_name.str() : task.ht_name.str();
    if (pContract)
        return bNumber ? number + " " + pContract->ht_name.str() : pContract->ht_name.str();
    return bNumber ? number : std::string();
}

// Appends the decimal digits of a number.
void AppendNumber(std::string& text, int number)
{
    // The longest int, -2147483648, takes 11 characters, so to_chars has room enough. It writes no
    // closing zero, which is why the length comes from the returned end.
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

// The trace line of an icon that a fill placed: "TEST", then the plate, the
// return time, the internal number, the progress, the phase and the task
// number, separated by commas.
void MakeIconTrace(std::string& line, const VehicleRecord& vehicle, const CMyStatic& icon, const std::string& taskNo)
{
    // This comes to 31 characters; with the variable texts added, the line is built without
    // growing on the way. The plate follows "TEST" directly, so the five commas stand after the
    // plate, the time, the number, the progress and the phase.
    constexpr std::size_t kFixed = 4 + 5 + 2 * 11; // "TEST", the commas, two numbers at their longest
    line.clear();
    line.reserve(kFixed + vehicle.code.size() + vehicle.finishtime.size() + vehicle.nb_ID.size() + taskNo.size());
    line.append("TEST").append(vehicle.code.str());
    line.append(1, ',').append(vehicle.finishtime.str());
    line.append(1, ',').append(vehicle.nb_ID.str());
    line.append(1, ',');
    AppendNumber(line, icon.m_nProgress);
    line.append(1, ',');
    AppendNumber(line, icon.m_nPhase);
    line.append(1, ',').append(taskNo);
}

} // namespace

// Bitmap 179 is what a new icon shows until its first fill; 174 and 175 are the two that
// PlaceIcons takes from here instead of asking the cache again.
CTaskCardWnd::CTaskCardWnd()
    : m_bmpCar(kit::CachedBitmap(179))
    , m_bmpPumpWorking(kit::CachedBitmap(174))
    , m_bmpPump(kit::CachedBitmap(175))
{
}

CTaskCardWnd::~CTaskCardWnd() = default;

void CTaskCardWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_CAR_PIC;
}

// Both ends of the refused range are included; ids outside it are made as usual.
bool CTaskCardWnd::UsesSkinControl(int id) const
{
    // The sample trucks of the skin are never shown: the card's trucks are
    // icons of their own.
    return id < IDW_QUORLEN_CAR_STOP || id > IDW_QUORLEN_CAR_XIEGUOLIAO;
}

// Makes a hidden card and ties it to its task in both directions: the task holds the card, and the
// card finds the task by number. With no parent given, the board's card panel is used. If there is
// no panel or the creation fails, the result is null and task.card stays as it was.
CTaskCardWnd* CTaskCardWnd::CreateForTask(TaskRecord& task, PlantRecords* pRecords, QWidget* pParent)
{
    QWidget* pPanel = pParent;
    if (!pPanel) {
        CScrollWndRWD* pBoardPanel = BoardCardPanel();
        pPanel = pBoardPanel ? pBoardPanel->CardParent() : nullptr;
    }
    if (!pPanel)
        return nullptr;
    // Most cards are off the board's page: a card's controls are made when
    // it is first shown or read.
    auto* pCard = new CTaskCardWnd;
    // The records must be set before UpdateTaskTooltip below, which looks the task up in them.
    pCard->SetRecords(pRecords);
    if (!pCard->CreateHiddenLater(pPanel, kCardChildId)) {
        pCard->DestroyWindow();
        return nullptr;
    }
    // A placeholder size: LayoutCards sets the real rectangle before it fills and shows the card.
    pCard->setGeometry(0, 0, 10, 10);
    pCard->hide();
    // The number has to be known before the tip is asked for, because the tip's task is found by
    // it.
    pCard->m_strTaskNo = task.bianhao.str();
    task.card = pCard;
    pCard->UpdateTaskTooltip();
    return pCard;
}

// Runs when the controls are made, which for a card created by CreateForTask can be long after the
// card itself.
int CTaskCardWnd::OnCreate()
{
    for (int id : { IDC_STA_QUORLEN_QI, IDC_STA_QUORLEN_JZ_T, IDC_STA_QUORLEN_JZ_N })
        EnableDlgItem(id, false);
    // The loop walks a range of resource numbers, both ends included, so a control given an id
    // between these two is disabled as well.
    for (int id = IDC_STA_QUORLEN_GC_T; id <= IDC_STA_QUORLEN_JD_N; ++id)
        EnableDlgItem(id, false);
    m_bmpBackground = kit::LoadImageFile("quorlen_pic_bg.bmp");
    // This pointer also tells the fills that the controls are there: Fill and Present return
    // without it.
    m_pProgress = GetDlgItemAs<CProgressCtrl>(IDC_PRG_QUORLEN_JINDU);
    if (m_pProgress)
        m_pProgress->SetRange(0, 100);
    // The flag is cleared before the call, so that UpdateTaskTooltip can set it again if it still
    // finds no controls.
    if (std::exchange(m_bTaskTipLater, false))
        UpdateTaskTooltip();
    return 0;
}

// An entry is null when its icon has already been deleted elsewhere; such entries are passed over
// and the list is emptied as a whole.
void CTaskCardWnd::OnDestroy()
{
    for (QPointer<CMyStatic>& pIcon : m_vecIcons)
        if (pIcon)
            kit::DeleteWhenNoModal(pIcon);
    m_vecIcons.clear();
}

void CTaskCardWnd::OnPaint(QPainter& painter)
{
    if (!m_bmpBackground.isNull())
        painter.drawPixmap(rect(), m_bmpBackground);
}

// ---------------------------------------------------------------- icons

CMyStatic* CTaskCardWnd::FindVehicleIcon(const std::string& vehicleId) const
{
    // Entries of deleted icons are null and are skipped; PlaceIcons takes them out of the list at
    // the next fill.
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons)
        if (pIcon && pIcon->m_strVehicleId == vehicleId)
            return pIcon;
    return nullptr;
}

// Keeps one icon per vehicle on a card: for a vehicle that already has one the result is null, not
// the existing icon. The new icon gets a provisional place and stays hidden until PlaceIcons gives
// it a slot.
CMyStatic* CTaskCardWnd::AddVehicleIcon(const VehicleRecord& vehicle)
{
    if (FindVehicleIcon(vehicle.id))
        return nullptr;
    auto* pIcon = new CMyStatic;
    pIcon->SetRecords(m_pRecords);
    // The control id is the number at the start of the vehicle's id, while lookups by vehicle
    // compare the full id text.
    const int id = ReadLeadingInt(vehicle.id.str());
    pIcon->Create(this, QRect(110, 50, 22, 22), id, false);
    // On a card not shown yet the icon is polished with the card, by its
    // first show, not by the event loop on its own.
    if (!testAttribute(Qt::WA_WState_Polished))
        kit::LeavePolishToFirstShow(pIcon);
    pIcon->SetBitmap(m_bmpCar);
    pIcon->m_strVehicleId = vehicle.id.str();
    pIcon->SetTextToVehicleNumber();
    pIcon->m_nForward = 0;
    pIcon->m_strNbId = vehicle.nb_ID.str();
    pIcon->m_strFinishTime = vehicle.finishtime.str();
    // The starting progress and phase; PlaceIcons hands whatever the icon holds to PlaceCardIcons,
    // which picks the slot from them.
    pIcon->m_nProgress = -1;
    pIcon->m_nPhase = 0;
    // The icon is hidden until a fill places it: its first tip is made
    // when it is shown or read.
    pIcon->SetTipWhenShown(
        "车牌号码:" + vehicle.code + "\r\nGPS时间:" + vehicle.gpstime + "\r\nGPS位置:" + vehicle.posinfo, 200);
    pIcon->raise();
    m_vecIcons.emplace_back(pIcon);
    return pIcon;
}

// Takes the entry out of the list and has its icon deleted. Later entries move down by one, so a
// loop that drops index i must look at i again. An index past the end is ignored.
void CTaskCardWnd::DropIcon(std::size_t index)
{
    if (index >= m_vecIcons.size())
        return;
    if (CMyStatic* pIcon = m_vecIcons[index])
        kit::DeleteWhenNoModal(pIcon);
    m_vecIcons.erase(m_vecIcons.begin() + static_cast<std::ptrdiff_t>(index));
}

// The icon is detached from its vehicle before it is dropped, as the fills do too. The return at
// the first match is enough because AddVehicleIcon allows no second icon for a vehicle.
bool CTaskCardWnd::RemoveVehicleIcon(const std::string& vehicleId)
{
    for (std::size_t i = 0; i < m_vecIcons.size(); ++i) {
        if (m_vecIcons[i] && m_vecIcons[i]->m_strVehicleId == vehicleId) {
            m_vecIcons[i]->ClearVehicle();
            DropIcon(i);
            return true;
        }
    }
    return false;
}

// Drops finished icons from the front and stops at the first one still under way. With finished,
// finished, running, finished, two go and two stay, the last finished one among them. The result
// tells whether entries are left.
bool CTaskCardWnd::ClearFinishedIcons()
{
    while (!m_vecIcons.empty()) {
        CMyStatic* pIcon = m_vecIcons.front();
        if (pIcon && !boardrules::IsFinishedIcon(pIcon->m_strVehicleId, pIcon->m_nPhase))
            break;
        DropIcon(0);
    }
    return !m_vecIcons.empty();
}

// The selection is an id, not a pointer, so an icon that has gone since the click gives null. The
// id can also be that of the plant or site picture, which the menu stores in the same field.
CMyStatic* CTaskCardWnd::SelectedIcon() const
{
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons)
        if (pIcon && pIcon->m_nId == m_nSelectedId)
            return pIcon;
    return nullptr;
}

// The vehicle is looked up anew at each call; null means that no icon is selected or that its
// vehicle is no longer in the records.
VehicleRecord* CTaskCardWnd::SelectedVehicle() const
{
    const CMyStatic* pIcon = SelectedIcon();
    return pIcon ? m_pRecords->FindVehicle(pIcon->m_strVehicleId) : nullptr;
}

// ---------------------------------------------------------------- fill

void CTaskCardWnd::SetLabel(int id, const std::string& text)
{
    // The card is filled again with every report of its trucks: a text that
    // did not change is not set again.
    auto known = std::find_if(m_labelTexts.begin(), m_labelTexts.end(),
        [id](const std::pair<int, std::string>& label) { return label.first == id; });
    // This relies on the labels being written through SetLabel alone: a text set past it would
    // leave the remembered one stale, and a later fill could skip the label.
    if (known != m_labelTexts.end() && known->second == text)
        return;
    // With no control nothing is remembered, so the next fill tries the same text again.
    QWidget* pLabel = GetDlgItem(id);
    if (!pLabel)
        return;
    SetDlgItemText(id, text);
    if (known == m_labelTexts.end())
        m_labelTexts.emplace_back(id, text);
    else
        known->second = text;
    pLabel->update();
}

void CTaskCardWnd::UpdateTaskTooltip()
{
    // A card whose controls are not made yet gets its tip when they are.
    if (!HasControls()) {
        m_bTaskTipLater = true;
        return;
    }
    // A task that is no longer in the records leaves the controls with the tip they had.
    const TaskRecord* pTask = m_pRecords->FindTask(m_strTaskNo);
    if (!pTask)
        return;
    const MarkerRecord* pPlant = m_pRecords->FindMarker(pTask->changqu, true);
    std::string project;
    if (pTask->remark == "ERP") {
        project = pTask->ht_name.str();
    } else if (const ContractRecord* pContract = m_pRecords->FindContract(pTask->ht_num)) {
        project = pContract->ht_name.str();
    }
    // A distance of "0" gives "--km" in the tip and "12.5" gives "12.5km".
    const std::string route = ReadLeadingReal(pTask->distance.str()) == 0 ? "--" : pTask->distance.str();
    const std::string tip = "任务单号:" + pTask->bianhao + " " + (pPlant ? pPlant->name.str() : std::string())
        + " 工程:" + project + " 部位:" + pTask->sg_site + " 标号:" + pTask->biaohao + " 浇注方式:" + pTask->jz_type
        + " 运距:" + route + "km " + pTask->gd_name + " 已发车次" + pTask->altime;
    for (int id : { IDC_STA_INFO, IDC_STA_QUORLEN_END, IDC_STA_QUORLEN_YFCC_N, IDC_STA_QUORLEN_YFCC_T })
        if (QWidget* w = GetDlgItem(id))
            kit::SetToolTip(w, tip);
}

// A fill outside a panel layout: it leaves a blank site name and the site picture as they are and
// asks for a repaint at its end.
void CTaskCardWnd::FillFromTask(TaskRecord* pTask)
{
    Fill(pTask, false);
}

// The fill that LayoutCards uses: it also completes a blank site name from the contract and
// chooses the site picture.
void CTaskCardWnd::FillFromPanel(TaskRecord* pTask)
{
    Fill(pTask, true);
}

// Spares a hidden card the work on its labels. Map nodes and departed icons are still dealt with
// at once, since they matter while the card is unseen; the rest waits for BringUpToDate.
void CTaskCardWnd::FillWhenSeen(TaskRecord* pTask)
{
    if (isVisible()) {
        // A card whose controls exist but lack the progress bar is passed over below, just as Fill
        // returns for it. One whose controls are not made yet can still owe a fill.
        Fill(pTask, false);
    } else if (pTask && (m_pProgress || !HasControls())) {
        SettleFromTask(*pTask, false);
        m_bFillPending = true;
    }
}

void CTaskCardWnd::BringUpToDate()
{
    if (!m_bFillPending)
        return;
    // Cleared before the work, so that a nested call returns at once instead of filling again.
    m_bFillPending = false;
    // The card's own task, as it is now.
    for (TaskRecord* pTask = m_pRecords->Tasks(); pTask; pTask = pTask->next) {
        // The task is recognised by the card it holds, not by its number. If no task holds this
        // card any more, nothing is presented.
        if (pTask->card.get() == this) {
            // SettleFromTask has already run when the fill was put off, so just the second step is
            // left.
            Present(*pTask, pTask->gd_name.str(), false);
            return;
        }
    }
}

void CTaskCardWnd::showEvent(QShowEvent* event)
{
    // The owed fill comes before the base class handles the show, so the card appears with current
    // texts.
    BringUpToDate();
    CUIWnd::showEvent(event);
}

void CTaskCardWnd::Fill(TaskRecord* pTask, bool bFromPanel)
{
    // The controls come first, because OnCreate is what sets m_pProgress for the check below.
    MakeControlsLeft();
    if (!m_pProgress || !pTask)
        return;
    // This fill presents the task as it is now, so an earlier owed one is settled with it.
    m_bFillPending = false;
    // The site label shows the site name the fill began with.
    const std::string siteLabel = pTask->gd_name.str();
    // With a blank name and a contract site "S", this call stores "S" in the task and the picture
    // changes at once, while the label still gets the blank taken above.
    SettleFromTask(*pTask, bFromPanel);
    Present(*pTask, siteLabel, bFromPanel);
}

// The step that needs none of the card's controls, which is why FillWhenSeen can run it on a card
// that has none yet. It can change the task: a panel fill may write gd_name.
void CTaskCardWnd::SettleFromTask(TaskRecord& task, bool bFromPanel)
{
    if (const MarkerRecord* pPlant = m_pRecords->FindMarker(task.changqu, true))
        ShowMarkerNodeOnMap(pPlant->scriptId);
    if (const MarkerRecord* pSite = m_pRecords->FindMarkerByName(task.gd_name))
        ShowMarkerNodeOnMap(pSite->scriptId);
    if (bFromPanel) {
        // A blank site name is taken from the contract's site marker; the
        // label shows it from the next fill on.
        const ContractRecord* pContract = m_pRecords->FindContract(task.ht_num);
        if (TrimText(task.gd_name.str()).empty() && pContract) {
            // A name made of blanks counts as blank here. If the contract's site has no marker,
            // the name becomes truly empty, which is what Present tests when it chooses the
            // picture.
            const MarkerRecord* pContractSite = m_pRecords->FindMarker(pContract->gd_id, true);
            task.gd_name = pContractSite ? pContractSite->name.str() : std::string();
        }
        // The lookup is repeated because the name may just have been filled in; the one above
        // worked with the old name.
        if (!task.gd_name.empty())
            if (const MarkerRecord* pSite = m_pRecords->FindMarkerByName(task.gd_name))
                ShowMarkerNodeOnMap(pSite->scriptId);
    }
    // Done on hidden cards too, so a vehicle sent to another task loses its icon here without
    // waiting for this card to be shown.
    DropDepartedIcons(task);
}

void CTaskCardWnd::Present(TaskRecord& task, const std::string& siteLabel, bool bFromPanel)
{
    // BringUpToDate comes here without passing through Fill, so the controls may still have to be
    // made.
    MakeControlsLeft();
    CProgressCtrl* pBar = m_pProgress;
    if (!pBar)
        return;
    const ContractRecord* pContract = m_pRecords->FindContract(task.ht_num);

    // Plant.
    const MarkerRecord* pPlant = m_pRecords->FindMarker(task.changqu, true);
    const std::string plantName = pPlant ? pPlant->name.str() : std::string();
    SetLabel(IDC_STA_QUORLEN_QI, plantName);

    // Project, pour position, site.
    const std::string project = ProjectText(task, pContract, BoardSettings().nShowTask);
    SetLabel(IDC_STA_QUORLEN_GC_N, project);
    SetLabel(IDC_STA_QUORLEN_BW_N, task.sg_site);
    SetLabel(IDC_STA_QUORLEN_END, siteLabel);
    if (bFromPanel) {
        // The picture follows the name now in the task, not siteLabel, which may be older.
        if (auto* pSitePicture = GetDlgItemAs<CWLPicture>(kSitePicture))
            pSitePicture->SetBitmap(kit::CachedBitmap(task.gd_name.empty() ? kBitmapNoSite : kBitmapSite));
    }

    // Grade, pour method, route, trips, volumes.
    const bool bSiteKnown = m_pRecords->FindMarkerByName(task.gd_name) != nullptr;
    SetLabel(IDC_STA_QUORLEN_BH_N, task.biaohao);
    SetLabel(IDC_STA_QUORLEN_JZ_N, task.jz_type);
    SetLabel(IDC_STA_QUORLEN_YJ_N, boardrules::RouteLabel(task.distance, bSiteKnown));
    SetLabel(IDC_STA_QUORLEN_YFCC_N, task.altime);
    SetLabel(IDC_STA_QUORLEN_GL_N, task.guliang);
    SetLabel(IDC_STA_QUORLEN_JF_N, task.Complete);
    const double percent
        = boardrules::DeliveredPercent(ReadLeadingReal(task.guliang.str()), ReadLeadingReal(task.Complete.str()));
    SetLabel(IDC_STA_QUORLEN_JD_N, FormatFixed(percent, 1) + "%");
    // The bar takes whole per cents from 0 to 100: 99.7 sets it to 99, and 120.5 sets it to 100
    // while the label shows 120.5%. The value is limited before the cast, so a huge percentage
    // cannot overflow the int.
    pBar->SetPos(static_cast<int>(std::clamp(std::trunc(percent), 0.0, 100.0)));

    // Summary line.
    SetLabel(IDC_STA_INFO,
        plantName + "  " + project + "  " + task.sg_site + "  " + task.biaohao + "  " + task.jz_type + "  "
            + boardrules::SummaryRoute(task.distance, bSiteKnown) + "km");

    // The labels' places depend only on the card's size.
    const CRect rcCard = GetClientRect();
    // The stored rectangle is empty before the first fill, so that one lays the labels out; later
    // fills do so after a change of size.
    if (!m_rcLaidOut || *m_rcLaidOut != rcCard) {
        LayoutControls(rcCard);
        m_rcLaidOut = rcCard;
    }
    PlaceIcons(task, bFromPanel && !pContract ? std::string() : project, bFromPanel);
    // A panel fill goes without this, as LayoutCards shows the card straight afterwards.
    if (!bFromPanel)
        update();
}

namespace {

// A vehicle that no longer works for the card's task: set idle, or on
// another task.
bool LeftTheTask(const VehicleRecord& vehicle, const TaskRecord& task)
{
    // Either condition is enough: an idle vehicle counts as gone even while it still carries this
    // task's number.
    return vehicle.state == "空闲" || !(vehicle.rwdID == task.bianhao.str());
}

} // namespace

// Drops the icons of vehicles that have left the task. An icon whose vehicle is not found in the
// records is kept; PlaceIcons hides it.
void CTaskCardWnd::DropDepartedIcons(const TaskRecord& task)
{
    // The index moves on just when an entry is kept, because DropIcon brings the next one to the
    // same place.
    for (std::size_t i = 0; i < m_vecIcons.size();) {
        CMyStatic* pIcon = m_vecIcons[i];
        const VehicleRecord* pVehicle = pIcon ? pIcon->Vehicle() : nullptr;
        if (pVehicle && LeftTheTask(*pVehicle, task)) {
            pIcon->ClearVehicle();
            DropIcon(i);
            continue;
        }
        ++i;
    }
}

// Works in two passes: the first refreshes the icons and collects their phases and progress, the
// second moves them to the slots that PlaceCardIcons worked out for the whole set.
void CTaskCardWnd::PlaceIcons(TaskRecord& task, const std::string& project, bool)
{
    // These two lists grow together, so slot i belongs to placed[i]; an icon left out of one must
    // be left out of the other.
    std::vector<CMyStatic*> placed;
    std::vector<boardrules::IconTrip> trips;
    // Both strings stand outside the loop so that their storage can be reused from icon to icon.
    std::string tip;
    std::string trace;
    for (std::size_t i = 0; i < m_vecIcons.size();) {
        CMyStatic* pIcon = m_vecIcons[i];
        if (!pIcon) {
            m_vecIcons.erase(m_vecIcons.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const VehicleRecord* pVehicle = pIcon->Vehicle();
        if (!pVehicle) {
            // Hidden but kept: a later fill can place the icon once its vehicle is found again.
            pIcon->hide();
            ++i;
            continue;
        }
        // Tested again although SettleFromTask does it too: a fill put off while the card was
        // hidden may be presented much later, and the vehicle can have left in between.
        if (LeftTheTask(*pVehicle, task)) {
            // The vehicle no longer works for this task.
            pIcon->ClearVehicle();
            DropIcon(i);
            continue;
        }
        pIcon->SetTextToVehicleNumber();
        pIcon->m_strNbId = pVehicle->nb_ID.str();
        pIcon->m_strFinishTime = pVehicle->finishtime.str();
        // The card fills its icons with every report of one of its trucks:
        // an icon whose bitmap and tip would come out as before keeps them.
        const int bitmap
            = boardrules::CardVehicleBitmap(pVehicle->carType, pVehicle->states, pVehicle->motionState, pVehicle->veo);
        // The number goes in with the picture, so that the next fill has something to compare. 174
        // and 175 use the bitmaps held by the card, other numbers the cache.
        if (pIcon->BitmapNumber() != bitmap)
            pIcon->SetBitmap(bitmap == 174 ? m_bmpPumpWorking
                    : bitmap == 175        ? m_bmpPump
                                           : kit::CachedBitmap(bitmap),
                bitmap);
        // These five texts decide whether the tip is built again. A field added to the tip below
        // must be added here as well, or a change in it would go unnoticed.
        const std::initializer_list<std::string_view> tipTexts = { pVehicle->code.str(), pVehicle->gpstime.str(),
            pVehicle->states.str(), pVehicle->posinfo.str(), project };
        if (!pIcon->ShowsTipOf(tipTexts)) {
            tip.clear();
            tip.append("车牌号码:").append(pVehicle->code.str()).append("\r\nGPS时间:").append(pVehicle->gpstime.str());
            tip.append("\r\n车辆状态:")
                .append(pVehicle->states.str())
                .append("\r\nGPS位置:")
                .append(pVehicle->posinfo.str());
            tip.append("\r\n任务:").append(project);
            pIcon->SetTipOf(tipTexts, tip, 200);
        }
        // The trace is sent for each icon that gets this far, even when its bitmap and tip stayed
        // the same.
        MakeIconTrace(trace, *pVehicle, *pIcon, task.bianhao.str());
        BoardTrace(trace);
        placed.push_back(pIcon);
        trips.push_back({ pIcon->m_nPhase, pIcon->m_nProgress });
        ++i;
    }
    // The slots are worked out from the bar's place and the card's size, which is why LayoutCards
    // sets the card's geometry before it fills.
    const QWidget* pBar = m_pProgress;
    const std::vector<boardrules::IconSlot> places
        = boardrules::PlaceCardIcons(trips, pBar ? pBar->geometry() : QRect(), rect());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        CMyStatic* pIcon = placed[i];
        switch (places[i].kind) {
        case boardrules::IconSlot::Move:
            // An icon already shown in its slot stays where it is in the
            // stacking order too.
            if (pIcon->geometry() != places[i].rect || pIcon->isHidden()) {
                pIcon->setGeometry(places[i].rect);
                pIcon->raise();
                pIcon->show();
            }
            pIcon->update();
            break;
        case boardrules::IconSlot::Hide:
            pIcon->hide();
            break;
        // The icon stays where it is, shown or hidden as it was.
        case boardrules::IconSlot::Keep:
            break;
        }
    }
}

// Places the controls for a new card size and leaves their texts alone. It can run many times on
// one card, so the places must not depend on the layout before.
void CTaskCardWnd::LayoutControls(const CRect& rcCard)
{
    // The parts of the summary on the top row, from the left, hidden.
    int x = rcCard.left;
    for (int id : { IDC_STA_QUORLEN_QI, IDC_STA_QUORLEN_GC_N, IDC_STA_QUORLEN_BW_N, IDC_STA_QUORLEN_BH_N,
             IDC_STA_QUORLEN_JZ_N, IDC_STA_QUORLEN_YJ_N }) {
        if (QWidget* w = GetDlgItem(id)) {
            w->move(x, rcCard.top);
            x += w->width();
            // The hidden labels stay in use: the plant commands read the plant's name back from
            // IDC_STA_QUORLEN_QI.
            w->hide();
        }
    }
    for (int id : { IDC_STA_QUORLEN_YJ_U, IDC_STA_QUORLEN_GC_T, IDC_STA_QUORLEN_BW_T, IDC_STA_QUORLEN_BH_T,
             IDC_STA_QUORLEN_YJ_T, IDC_STA_QUORLEN_JZ_T })
        ShowDlgItem(id, false);
    // On a card narrower than its skin (two columns) the volumes and the
    // work area come in from the right edge, so that their units stay on it.
    const int shift = std::min(0, rcCard.Width() - SkinSize().width());
    // With a skin 600 wide and a card of 450 the shift is -150, and a control at 500 goes to 350.
    // On a card as wide as the skin or wider the shift is 0.
    for (int id :
        { IDC_WL_PIC_WORK, IDC_STA_QUORLEN_GL_T, IDC_STA_QUORLEN_GL_N, IDC_STA_QUORLEN_GL_U, IDC_STA_QUORLEN_JF_T,
            IDC_STA_QUORLEN_JF_N, IDC_STA_QUORLEN_JF_U, IDC_STA_QUORLEN_JD_T, IDC_STA_QUORLEN_JD_N }) {
        if (QWidget* w = GetDlgItem(id)) {
            const char* kSkinX = "cardSkinX";
            // The skin position is stored at the first layout and later layouts start from it.
            // Taken from the current place instead, two layouts at -150 would move the control by
            // 300.
            if (!w->property(kSkinX).isValid())
                w->setProperty(kSkinX, w->x());
            w->move(w->property(kSkinX).toInt() + shift, w->y());
        }
    }
    // Trip count, its label and the site name from the right edge.
    x = rcCard.right;
    for (int id : { IDC_STA_QUORLEN_YFCC_N, IDC_STA_QUORLEN_YFCC_T, IDC_STA_QUORLEN_END }) {
        if (QWidget* w = GetDlgItem(id)) {
            // Here x is the right edge of the control to be placed, so its width comes off before
            // the move: from 450, widths of 40 and 60 give 410 and 350.
            x -= w->width();
            w->move(x, rcCard.top);
            w->show();
        }
    }
    update();
}

// ---------------------------------------------------------------- mouse

void CTaskCardWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        OnRButtonDown(pos);
    else if (event->button() == Qt::LeftButton)
        OnLButtonDown(pos);
    else
        CUIWnd::mousePressEvent(event);
}

// Qt delivers the second press of a double click as this event, so OnLButtonDown runs once for a
// double click.
void CTaskCardWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    else
        CUIWnd::mouseDoubleClickEvent(event);
}

// Builds the menu of the first thing hit, in the order icons, plant picture, site picture, work
// area. The icons come first, so one lying over a picture or the work area takes the click.
void CTaskCardWnd::OnRButtonDown(const QPoint& pos)
{
    CMenu menu;
    menu.CreatePopupMenu();
    bool bHit = false;
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons) {
        if (HitChild(pIcon, pos)) {
            // Stored before the menu opens, because the chosen command finds its vehicle through
            // this id.
            m_nSelectedId = pIcon->m_nId;
            const VehicleRecord* pVehicle = m_pRecords->FindVehicle(pIcon->m_strVehicleId);
            for (const boardrules::MenuEntry& e : boardrules::VehicleMenuFor(
                     boardrules::VehicleMenuPlace::Card, pVehicle ? pVehicle->state.str() : std::string()))
                menu.AppendMenu(MF_STRING, e.id, e.text);
            bHit = true;
            break;
        }
    }
    if (!bHit && HitChild(GetDlgItem(kPlantPicture), pos)) {
        m_nSelectedId = kPlantPicture;
        menu.AppendMenu(MF_STRING, ID_CARD_PLANT_POSITION, "厂区位置");
        menu.AppendMenu(MF_STRING, ID_CARD_DISPATCH, "派车");
        menu.AppendMenu(MF_STRING, ID_CARD_TASK_MANAGER, "任务管理器");
        menu.AppendMenu(MF_STRING, ID_CARD_TASK_VIEW, "任务查看");
        menu.AppendMenu(MF_STRING, ID_CARD_TASK_REPORT, "任务报告");
        menu.AppendMenu(MF_STRING, ID_CARD_RECEIPT, "回单");
        menu.AppendMenu(MF_STRING, ID_CARD_DISPATCH_RESULTS, "派车结果");
        bHit = true;
    }
    if (!bHit && HitChild(GetDlgItem(kSitePicture), pos)) {
        m_nSelectedId = kSitePicture;
        menu.AppendMenu(MF_STRING, ID_CARD_SITE_POSITION, "工地位置");
        menu.AppendMenu(MF_STRING, ID_CARD_UNLOAD_LIST, "卸料查看");
        bHit = true;
    }
    // The selection stays as it was here: the one command offered works on the card's task.
    if (!bHit && HitChild(GetDlgItem(kWorkArea), pos)) {
        menu.AppendMenu(MF_STRING, ID_CARD_WAYBILLS, "运输单管理");
        bHit = true;
    }
    if (!bHit)
        return;
    // The guarded pointer turns null if the card is deleted while the menu waits; a result of 0
    // means that no command is to be run.
    QPointer<CTaskCardWnd> self(this);
    const int chosen = menu.TrackPopupMenu(mapToGlobal(pos), this, true);
    // A card given up while its menu was open (its task deleted, the records
    // reloaded or freed) offers nothing more.
    if (self && !self->IsDestroyed() && chosen != 0)
        OnMenuCommand(chosen);
}

// A click on the plant picture makes this card's plant the strip's plant; clicks elsewhere on the
// card do nothing. The plant is set first, as StripShowIdleInPlant is told nothing about it.
void CTaskCardWnd::OnLButtonDown(const QPoint& pos)
{
    if (!HitChild(GetDlgItem(kPlantPicture), pos))
        return;
    // A plant name that no marker carries leaves the strip with no plant.
    const MarkerRecord* pPlant = m_pRecords->FindMarker(GetDlgItemText(IDC_STA_QUORLEN_QI), false);
    StripSetPlant(pPlant ? pPlant->id.str() : std::string());
    StripShowIdleInPlant();
}

// The icon is selected first, because OnShowVehiclePosition works from the selection. Double
// clicks beside the icons have no effect.
void CTaskCardWnd::OnLButtonDblClk(const QPoint& pos)
{
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons) {
        if (HitChild(pIcon, pos)) {
            m_nSelectedId = pIcon->m_nId;
            OnShowVehiclePosition();
            return;
        }
    }
}

void CTaskCardWnd::OnMenuCommand(int id)
{
    using boardrules::VehicleCommand;
    // Vehicle commands are tried first; an id that is not one of them falls through to the task
    // commands below.
    if (const std::optional<VehicleCommand> command
        = boardrules::VehicleCommandAt(boardrules::VehicleMenuPlace::Card, id)) {
        switch (*command) {
        case VehicleCommand::Return:
            OnVehicleReturn();
            break;
        case VehicleCommand::CancelTrip:
            OnCancelTrip();
            break;
        case VehicleCommand::ShowPosition:
            OnShowVehiclePosition();
            break;
        case VehicleCommand::TransportState:
            OnTransportState();
            break;
        case VehicleCommand::Report:
            OnVehicleReport();
            break;
        case VehicleCommand::Delete:
            OnDeleteVehicle();
            break;
        case VehicleCommand::Manager: // "车辆管理器" does nothing
        // Listed by name and without a default, so that a compiler which checks enum switches can
        // point out a new command.
        case VehicleCommand::Dispatch:
        case VehicleCommand::SortTime:
        case VehicleCommand::SetRepair:
        case VehicleCommand::SetNormal:
            break;
        }
        return;
    }
    switch (id) {
    case ID_CARD_PLANT_POSITION:
        OnPlantPosition();
        break;
    case ID_CARD_DISPATCH:
        OnDispatchTask();
        break;
    case ID_CARD_TASK_VIEW:
        OnTaskView();
        break;
    case ID_CARD_TASK_REPORT:
        OnTaskReport();
        break;
    case ID_CARD_RECEIPT:
        OnReceipt();
        break;
    case ID_CARD_DISPATCH_RESULTS:
        OnDispatchResults();
        break;
    case ID_CARD_SITE_POSITION:
        OnSitePosition();
        break;
    case ID_CARD_UNLOAD_LIST:
        OnUnloadList();
        break;
    case ID_CARD_WAYBILLS:
        OnWaybills();
        break;
    default:
        break; // "任务管理器" does nothing
    }
}

// ---------------------------------------------------------------- vehicle commands

void CTaskCardWnd::Schedule(bool bCancel)
{
    // One request serves both commands: bCancel tells a cancelled trip from a return, in the
    // request and in the message. With no selected vehicle nothing is sent.
    const VehicleRecord* pVehicle = SelectedVehicle();
    if (!pVehicle)
        return;
    QPointer<CTaskCardWnd> self(this);
    const net::Reply reply = PostOrSay(
        this, g_strScheduleUrl, boardreq::ScheduleRequest(pVehicle->id, bCancel), { .refused = net::Say::ReplyMsg() });
    // If the card went while the reply was awaited, the message opens without a parent. No record
    // is changed here.
    QWidget* pParent = self ? static_cast<QWidget*>(self.data()) : nullptr;
    if (reply.outcome == net::Outcome::Success)
        kit::MessageBox(pParent, bCancel ? "取消完成！" : "回车完成！", g_strBoxName, MB_OK);
}

void CTaskCardWnd::OnVehicleReturn()
{
    Schedule(false);
}

void CTaskCardWnd::OnCancelTrip()
{
    Schedule(true);
}

void CTaskCardWnd::OnShowVehiclePosition()
{
    if (const VehicleRecord* pVehicle = SelectedVehicle())
        ShowVehicleOnMap(pVehicle->id);
}

void CTaskCardWnd::OnTransportState()
{
    const VehicleRecord* pSelected = SelectedVehicle();
    if (!pSelected)
        return;
    // Copied because the record behind pSelected need not survive MarkTime; the code after that
    // call works from locals, not from members.
    const std::string vehicleId = pSelected->id.str();
    QPointer<CTaskCardWnd> self(this);
    // The records outlive the card, which MarkTime's request may end.
    PlantRecords* pRecords = m_pRecords;
    const std::string taskNo = m_strTaskNo;
    MarkTime(vehicleId);
    // The vehicle and the task are looked up afresh, with the times MarkTime
    // stored.
    const VehicleRecord* pVehicle = pRecords->FindVehicle(vehicleId);
    // The vehicle may have left the records during the request, and then no window opens.
    if (!pVehicle)
        return;
    VehicleTripFacts facts;
    facts.strVehicleId = vehicleId;
    facts.strPlate = pVehicle->code.str();
    facts.strTaskNo = pVehicle->rwdID.str();
    if (const TaskRecord* pTask = pRecords->FindTask(taskNo))
        facts.strPosition = pTask->sg_site.str();
    // Without a transport note the volume, grade, site and flag keep their default values; the
    // flag "1" says that a note was found.
    if (const TransportNoteRecord* pNote = pRecords->FindTransportNote(vehicleId, false)) {
        facts.strVolume = pNote->fangliang.str();
        facts.strGrade = pNote->biaohao.str();
        facts.strSite = pNote->gd_name.str();
        facts.strNoteFlag = "1";
    }
    facts.strState = pVehicle->state.str();
    facts.strPlantLeave = pVehicle->plantLeaveTime.str();
    // The arrival at the site is taken from lastFinishTime, the other three times from fields with
    // matching names.
    facts.strSiteArrive = pVehicle->lastFinishTime.str();
    facts.strSiteLeave = pVehicle->siteLeaveTime.str();
    facts.strPlantArrive = pVehicle->plantArriveTime.str();
    RunVehicleTrip(self ? static_cast<QWidget*>(self.data()) : nullptr, pRecords, facts);
}

void CTaskCardWnd::OnVehicleReport()
{
    // Report mode 0 filters by the plate; OnTaskReport uses mode 1 with the task number.
    if (const VehicleRecord* pVehicle = SelectedVehicle())
        RunReportList(this, 0, pVehicle->code);
}

void CTaskCardWnd::OnDeleteVehicle()
{
    // The icon carries out the deletion itself, and nothing of the card is read after the call.
    if (CMyStatic* pIcon = SelectedIcon())
        pIcon->OnDeleteVehicle();
}

// ---------------------------------------------------------------- task commands

void CTaskCardWnd::OpenMarker(int labelId, const char* missingText)
{
    // The marker is looked up by the text the label shows, not by the ids held in the task, so the
    // map opens what the dispatcher sees on the card.
    const MarkerRecord* pMarker = m_pRecords->FindMarker(GetDlgItemText(labelId), false);
    if (!pMarker) {
        kit::MessageBox(this, missingText, g_strBoxName, MB_OK);
        return;
    }
    OpenMarkerOnMap(pMarker->scriptId);
}

void CTaskCardWnd::OnPlantPosition()
{
    OpenMarker(IDC_STA_QUORLEN_QI, "未在标注表中找到该厂区！");
}

void CTaskCardWnd::OnSitePosition()
{
    OpenMarker(IDC_STA_QUORLEN_END, "未在标注表中找到该工地！");
}

void CTaskCardWnd::OnDispatchTask()
{
    const TaskRecord* pTask = m_pRecords->FindTask(m_strTaskNo);
    if (!pTask)
        return;
    TaskDispatchFacts facts;
    facts.strTaskNo = pTask->bianhao.str();
    // The project, the customer and the site are reached through the contract: without one these
    // three keep their default values. The site is the contract's marker, not the task's gd_name.
    if (const ContractRecord* pContract = m_pRecords->FindContract(pTask->ht_num)) {
        facts.strProject = pContract->ht_name.str();
        if (const CustomerRecord* pCustomer = m_pRecords->FindCustomer(pContract->kh_num))
            facts.strCustomer = pCustomer->information.name.str();
        if (const MarkerRecord* pSite = m_pRecords->FindMarker(pContract->gd_id, true))
            facts.strSite = pSite->name.str();
    }
    facts.strPosition = pTask->sg_site.str();
    facts.strDelivered = pTask->Complete.str();
    facts.strEstimated = pTask->guliang.str();
    facts.strGrade = pTask->biaohao.str();
    facts.strStart = pTask->q_time.str();
    facts.strEnd = pTask->z_time.str();
    // Estimated less delivered, with two decimals: 120 and 45.5 give "74.50". More delivered than
    // estimated gives a negative text, such as "-4.00" for 100 and 104.
    facts.strRemaining = FormatFixed(ReadLeadingReal(pTask->guliang.str()) - ReadLeadingReal(pTask->Complete.str()), 2);
    if (const MarkerRecord* pPlant = m_pRecords->FindMarker(pTask->changqu, true))
        facts.strPlant = pPlant->name.str();
    const std::string taskNo = m_strTaskNo;
    QPointer<CTaskCardWnd> self(this);
    // The card may go while the window is open; its records stay.
    PlantRecords* pRecords = m_pRecords;
    // The results window follows just when RunTaskDispatch returns true, and it uses the copied
    // number and records.
    if (RunTaskDispatch(this, pRecords, facts))
        RunDispatchResults(self ? static_cast<QWidget*>(self.data()) : nullptr, pRecords, taskNo, "派车结果", 0);
}

void CTaskCardWnd::OnTaskView()
{
    if (TaskRecord* pTask = m_pRecords->FindTask(m_strTaskNo))
        RunTaskView(this, m_pRecords, *pTask);
}

void CTaskCardWnd::OnTaskReport()
{
    // The lookup serves as a check that the task still exists; the report itself needs just the
    // number.
    if (m_pRecords->FindTask(m_strTaskNo))
        RunReportList(this, 1, m_strTaskNo);
}

void CTaskCardWnd::OnReceipt()
{
    const std::string taskNo = m_strTaskNo;
    QPointer<CTaskCardWnd> self(this);
    // The results window comes before the request, and its return value decides: on false the
    // command ends and no receipt is posted.
    if (!RunDispatchResults(this, m_pRecords, taskNo, std::string(), -1))
        return;
    const net::Reply reply
        = PostOrSay(this, g_strScheduleUrl, boardreq::ReceiptRequest(taskNo), { .refused = net::Say::ReplyMsg() });
    QWidget* pParent = self ? static_cast<QWidget*>(self.data()) : nullptr;
    if (reply.outcome == net::Outcome::Success)
        kit::MessageBox(pParent, "回单成功", g_strBoxName, MB_OK);
}

void CTaskCardWnd::OnDispatchResults()
{
    // The same window as in OnReceipt, but its result is not used and no request follows.
    RunDispatchResults(this, m_pRecords, m_strTaskNo, "派车结果", 0);
}

void CTaskCardWnd::OnUnloadList()
{
    RunUnloadList(this, m_pRecords, m_strTaskNo);
}

void CTaskCardWnd::OnWaybills()
{
    // The lookup result is passed on as it is, null included, whereas OnTaskView stops when the
    // task is not found.
    RunWaybills(this, m_pRecords, m_pRecords->FindTask(m_strTaskNo));
}
