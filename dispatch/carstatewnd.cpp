#include "dispatch/carstatewnd.h"

#include "app/model/records.h"
#include "app/net/confini.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "dispatch/boardlinks.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/gbk.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/boardrules.h"
#include "rules/carstaterules.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int kFirstIconId = 5001;
constexpr int kTipWidth = 200;
constexpr int kGroupRadios[] = { IDC_RAD_QUORLEN_CAR_ZT_ZCKX, IDC_RAD_QUORLEN_CAR_ZT_LCKX, IDC_RAD_QUORLEN_CAR_ZT_GPS,
    IDC_RAD_QUORLEN_CAR_ZT_LCKC };
// The strip's own pictures: pump truck, pump truck with its ignition on,
// under repair.
constexpr int kStripBitmaps[] = { 195, 194, 200 };
const char kMoreCaption[] = "显示更多车辆";
// The board: its row above the cards and six rows of cards in one column.
constexpr int kBoardTopRow = 38; // the row above the cards, one line
constexpr int kCardRows = 6 * 90;

// zhuchangqu and changqu of conf.ini, as the 100-byte buffers held them.
carstate::PlantConf ReadPlantConf()
{
    const std::string path = ConfIniPath();
    carstate::PlantConf conf;
    conf.strMainPlant = kit::CutToGbkWidth(ReadConfValue(path, "login", "zhuchangqu"), 99);
    conf.strPlant = kit::CutToGbkWidth(ReadConfValue(path, "login", "changqu"), 99);
    return conf;
}

// An icon that leaves the strip: out of sight now, deleted once no loop runs
// (one of its own commands, or its menu, may be running).
void RetireIcon(CMyStatic* pIcon)
{
    pIcon->setToolTip(QString());
    kit::DeleteWhenNoModal(pIcon);
}

} // namespace

CCarStateWnd::CCarStateWnd()
{
    OnCommand(IDC_RAD_QUORLEN_CAR_ZT_ZCKX, &CCarStateWnd::OnIdleInPlant);
    OnCommand(IDC_RAD_QUORLEN_CAR_ZT_LCKX, &CCarStateWnd::OnOutOnTask);
    OnCommand(IDC_RAD_QUORLEN_CAR_ZT_GPS, &CCarStateWnd::OnUnderRepair);
    OnCommand(IDC_RAD_QUORLEN_CAR_ZT_LCKC, &CCarStateWnd::OnIdleOutside);
    OnCommand(IDC_CHK_QUORLEN_UP_DOWN, &CCarStateWnd::OnCompactCheck);
    OnCommand(IDC_BTN_PREVIOUSPAGE, &CCarStateWnd::OnPrevPage);
    OnCommand(IDC_BTN_NEXTPAGE, &CCarStateWnd::OnNextPage);
    OnCommand(IDC_BTN_RETRUN, &CCarStateWnd::OnGoPage);
}

CCarStateWnd::~CCarStateWnd() = default;

void CCarStateWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_CAR_ZHUANGTAI;
}

void CCarStateWnd::SetBoard(CDispatchBoardWnd* pBoard)
{
    m_pBoard = pBoard;
}

int CCarStateWnd::OnCreate()
{
    for (int nResource : kStripBitmaps)
        kit::CachedBitmap(nResource);
    for (int id : kGroupRadios)
        if (!GetDlgItem(id))
            return -1;
    if (!GetDlgItem(IDC_CHK_QUORLEN_UP_DOWN))
        return -1;
    CheckDlgButton(IDC_RAD_QUORLEN_CAR_ZT_ZCKX, true);
    CheckDlgButton(IDC_CHK_QUORLEN_UP_DOWN, true);
    m_bCompact = 1;
    UpdatePageText();
    m_bCreated = true;
    return 0;
}

void CCarStateWnd::OnDestroy()
{
    ClearIcons();
    m_bCreated = false;
}

void CCarStateWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_CHK_QUORLEN_UP_DOWN, m_bCompact);
    DDX_Text(dx, IDC_EDT_TOPAGE, m_strPageNo);
}

void CCarStateWnd::keyPressEvent(QKeyEvent* event)
{
    // Under the board, the page keys scroll its cards.
    CScrollWndRWD* pPanel = BoardCardPanel();
    if (pPanel && pPanel->isVisible() && pPanel->ScrollByKey(event->key())) {
        event->accept();
        return;
    }
    CUIWnd::keyPressEvent(event);
}

void CCarStateWnd::OnSize(int, int, int)
{
    update();
    RefreshIcons();
}

std::vector<CMyStatic*> CCarStateWnd::Icons() const
{
    std::vector<CMyStatic*> icons;
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons)
        if (pIcon)
            icons.push_back(pIcon.data());
    return icons;
}

// --- The groups ---

void CCarStateWnd::OnIdleInPlant()
{
    RebuildGroup(carstate::kIdleInPlant);
}

void CCarStateWnd::OnOutOnTask()
{
    RebuildGroup(carstate::kOutOnTask);
}

void CCarStateWnd::OnUnderRepair()
{
    RebuildGroup(carstate::kUnderRepair);
}

void CCarStateWnd::OnIdleOutside()
{
    RebuildGroup(carstate::kIdleOutside);
}

void CCarStateWnd::RefreshIcons()
{
    if (m_nFilter >= carstate::kIdleInPlant && m_nFilter <= carstate::kIdleOutside)
        RebuildGroup(m_nFilter);
}

void CCarStateWnd::ClearIcons()
{
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons)
        if (pIcon)
            RetireIcon(pIcon.data());
    m_vecIcons.clear();
}

void CCarStateWnd::RebuildGroup(int nGroup)
{
    // Before creation has finished there are no controls to set, whichever
    // group is asked for.
    if (!m_bCreated)
        return;
    const carstate::PlantConf conf = ReadPlantConf();
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(kGroupRadios[i], i + 1 == nGroup);
    if (QWidget* pLine = GetDlgItem(IDC_WL_LINE_CARSORT)) {
        if (nGroup == carstate::kIdleInPlant) {
            pLine->setGeometry(0, height() / 2, width(), 1);
            pLine->setVisible(carstate::ShowsSeparator(conf));
        } else {
            pLine->hide();
        }
    }
    m_nFilter = nGroup;
    // A trace line for each vehicle: written to the file together.
    const LogBatch logBatch;

    // The vehicle at place k of the group takes over the icon at place k of
    // the last build. An icon whose own menu or command is running keeps its
    // vehicle (the command acts on it) and leaves the strip; a new icon takes
    // its place.
    std::vector<CMyStatic*> vecOld;
    vecOld.reserve(m_vecIcons.size());
    for (const QPointer<CMyStatic>& pIcon : m_vecIcons) {
        CMyStatic* pOld = pIcon.data();
        if (pOld && pOld->IsBusy()) {
            RetireIcon(pOld);
            pOld = nullptr;
        }
        vecOld.push_back(pOld);
    }
    m_vecIcons.clear();

    int nIdle = 0;
    int nBusy = 0;
    for (const VehicleRecord* v = m_pRecords->Vehicles(); v; v = v->next) {
        if (v->state == "空闲")
            ++nIdle;
        else if (v->state == "执行中")
            ++nBusy;
    }
    SetDlgItemText(IDC_STA_QUORLEN_CAR_ZT_KX_1, std::to_string(nIdle));
    SetDlgItemText(IDC_STA_QUORLEN_CAR_ZT_CC_1, std::to_string(nBusy));
    update();

    m_pRecords->SortVehiclesByEntryTime();
    if (nGroup == carstate::kIdleInPlant)
        m_pRecords->SortVehiclesByDate();

    carstate::IconPlacer placer(height());
    int nId = kFirstIconId;
    for (const VehicleRecord* v = m_pRecords->Vehicles(); v; v = v->next) {
        if (nGroup == carstate::kIdleInPlant)
            WriteTraceLog(carstate::IdleInPlantTraceLine(*v));
        const carstate::Half half = carstate::GroupHalf(nGroup, carstate::FactsOf(*v), conf);
        if (half == carstate::Half::None)
            continue;
        int x = 0;
        int y = 0;
        if (!carstate::NextIconPos(placer, half, width(), m_bCompact != 0, x, y))
            break;
        const std::size_t nPlace = m_vecIcons.size();
        CMyStatic* pIcon = nPlace < vecOld.size() ? vecOld[nPlace] : nullptr;
        const bool bNew = !pIcon;
        if (bNew)
            pIcon = new CMyStatic(this);
        pIcon->SetRecords(m_pRecords);
        pIcon->SetBitmap(kit::CachedBitmap(carstate::StripBitmap(nGroup, carstate::BitmapFactsOf(*v))));
        pIcon->SetTextToVehicleNumber();
        pIcon->m_strVehicleId = v->id;
        pIcon->m_strState = v->state;
        pIcon->m_strNbId = v->nb_ID;
        pIcon->m_nForward = 1;
        pIcon->m_strTaskNo.clear();
        pIcon->SetTip(carstate::StripTooltip(nGroup, *v), kTipWidth);
        const QRect rc(x, y, carstate::kIconSize, carstate::kIconSize);
        if (bNew) {
            pIcon->Create(this, rc, nId);
        } else {
            pIcon->setGeometry(rc);
            pIcon->m_nId = nId;
            kit::SetControlId(pIcon, nId);
            pIcon->show();
            pIcon->update();
        }
        ++nId;
        m_vecIcons.emplace_back(pIcon);
    }
    // The icons of the last build that no vehicle took over.
    for (std::size_t i = m_vecIcons.size(); i < vecOld.size(); ++i)
        if (vecOld[i])
            RetireIcon(vecOld[i]);
    if (nGroup == carstate::kOutOnTask || nGroup == carstate::kUnderRepair)
        UpdateData(false);
}

// --- Layout ---

void CCarStateWnd::LayoutWithBoard(bool bBoardShown)
{
    auto* pHolder = qobject_cast<CUIWnd*>(parentWidget());
    if (!pHolder)
        return;
    const CRect rc = pHolder->GetClientRect();
    CDispatchBoardWnd* pBoard = m_pBoard;
    const bool bBoardReady = pBoard && pBoard->IsCreated();
    // A main window smaller than the page area gives empty pages, never
    // negative sizes.
    const int nWidth = std::max(0, rc.Width() - 2);
    if (bBoardShown) {
        // A low window gives the board room for its six rows of cards, down
        // to the strip's design height.
        // (The board runs 4 pixels under the strip, as at full height.)
        // A narrow board's row above the cards takes two lines.
        int nTopRow = kBoardTopRow;
        if (bBoardReady) {
            pBoard->LayoutTopRow(nWidth);
            nTopRow = pBoard->TopRowHeight();
        }
        const int nStrip = std::clamp(rc.Height() - 101 - nTopRow - kCardRows, SkinSize().height(), 153);
        if (bBoardReady) {
            pBoard->MoveWindow(rc.left + 1, rc.top + 100, nWidth, std::max(0, rc.Height() - 97 - nStrip));
            pBoard->ShowWindow(SW_SHOW);
        }
        MoveWindow(rc.left + 1, rc.bottom - nStrip - 1, nWidth, nStrip);
    } else {
        if (bBoardReady) {
            pBoard->MoveWindow(rc.left + 1, rc.top + 100, nWidth, std::max(0, rc.Height() - 156));
            pBoard->ShowWindow(SW_HIDE);
        }
        MoveWindow(rc.left + 1, rc.top + 100, nWidth, std::max(0, rc.Height() - 101));
    }
    ShowWindow(SW_SHOW);
    RefreshIcons();
}

void CCarStateWnd::OnCompactCheck()
{
    SetDlgItemText(IDC_CHK_QUORLEN_UP_DOWN,
        GetDlgItemText(IDC_CHK_QUORLEN_UP_DOWN) == kMoreCaption ? std::string() : std::string(kMoreCaption));
    m_bCompact = m_bCompact ? 0 : 1;
    CheckDlgButton(IDC_CHK_QUORLEN_UP_DOWN, m_bCompact != 0);
    LayoutWithBoard(m_bCompact != 0);
}

// --- Pages ---

void CCarStateWnd::UpdatePageText()
{
    // The board keeps the pages: it works them out and writes both texts.
    CDispatchBoardWnd* pBoard = m_pBoard;
    if (pBoard && pBoard->IsCreated())
        pBoard->UpdatePageLabel();
}

void CCarStateWnd::ShowPageState(const carstate::PageState& st)
{
    EnableDlgItem(IDC_BTN_PREVIOUSPAGE, st.bPrevEnabled);
    EnableDlgItem(IDC_BTN_NEXTPAGE, st.bNextEnabled);
    SetDlgItemText(IDC_STA_SHOWPAGE, st.strText);
}

void CCarStateWnd::AfterPageMove()
{
    UpdatePageText();
    CDispatchBoardWnd* pBoard = m_pBoard;
    if (pBoard && pBoard->IsCreated())
        pBoard->RelayoutCards();
}

void CCarStateWnd::OnPrevPage()
{
    if (CDispatchBoardWnd* pBoard = m_pBoard)
        pBoard->m_nPageNo -= 1;
    AfterPageMove();
}

void CCarStateWnd::OnNextPage()
{
    if (CDispatchBoardWnd* pBoard = m_pBoard)
        pBoard->m_nPageNo += 1;
    AfterPageMove();
}

void CCarStateWnd::OnGoPage()
{
    UpdateData(true);
    if (CDispatchBoardWnd* pBoard = m_pBoard) {
        int nPage = 0;
        if (boardrules::JumpPageTarget(m_strPageNo, pBoard->m_nPageCount, nPage))
            pBoard->m_nPageNo = nPage;
        else
            kit::MessageBox(this, "你所输入的页码超出范围", g_strBoxName, MB_OK);
    }
    AfterPageMove();
}
