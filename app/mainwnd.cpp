#include "app/mainwnd.h"

#include "app/browser/htmlwndctrl.h"
#include "app/browser/pageaddress.h"
#include "app/loginwnd.h"
#include "app/model/records.h"
#include "app/net/confini.h"
#include "app/net/session.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/boardlinks.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/newreportwnd.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "records/carmanagewnd.h"
#include "records/contractwnd.h"
#include "records/customereditwnd.h"
#include "records/customersearchwnd.h"
#include "records/drivereditwnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"
#include "rules/boardrules.h"

#include <json/json.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <vector>

CImageList g_ImageList;

namespace {

// The menu radios in their order on the menu bar.
constexpr int kMenuBarRadios[] = { IDC_RAD_MENU_USER, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN,
    IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG, IDC_RAD_REPORT };

// The menu radios, by module page.
constexpr int kMenuRadios[] = { IDC_RAD_MENU_USER, IDC_RAD_MENU_HETONG, IDC_RAD_MENU_XIELIAO, IDC_RAD_MENU_RENWUDAN,
    IDC_RAD_MENU_QUORLEN, IDC_RAD_MENU_JIANKONG, 0, IDC_RAD_REPORT };

// Bitmaps of m_bmpIcons, in order.
constexpr int kIconBitmaps[14] = { 179, 176, 173, 178, 181, 180, 177, 199, 196, 193, 198, 201, 200, 197 };

// Bitmaps of g_ImageList, in order.
constexpr int kGroupIcons[5] = { 168, 169, 170, 171, 172 };

std::string HeartbeatMessage()
{
    Json::Value root;
    root["header"]["cmd"] = "1002";
    root["body"]["result"] = "";
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root);
}

} // namespace

CMainWnd::CMainWnd()
{
    OnCommand(IDC_BTN_SETTING, &CMainWnd::OnSetting);
    OnCommand(IDC_RAD_MENU_USER, &CMainWnd::OpenRecordsPage);
    OnCommand(IDC_RAD_MENU_HETONG, &CMainWnd::OpenContractPage);
    OnCommand(IDC_RAD_MENU_XIELIAO, &CMainWnd::OpenMarkerPage);
    OnCommand(IDC_RAD_MENU_RENWUDAN, &CMainWnd::OpenTaskPage);
    OnCommand(IDC_RAD_MENU_QUORLEN, &CMainWnd::OpenDispatchPage);
    OnCommand(IDC_RAD_MENU_JIANKONG, &CMainWnd::OpenMonitorPage);
    OnCommand(IDC_RAD_REPORT, &CMainWnd::OpenReportPage);
    OnCommand(IDC_BTN_LOGIN_LOGOUT, &CMainWnd::OnLogout);
    m_tLastMessage = kit::Now();
    m_receiver.SetTable(PushTable());
    m_receiver.SetShowGathered([this](session::Change& change) { m_presenter.Show(change); });
    // A message ends the quiet notice.
    m_receiver.SetOnMessage([this] {
        if (m_bQuietShown)
            UpdateQuietNotice();
    });
    // A page of this window that fails to load sends the monitor page to its
    // address again at its next opening.
    CHtmlWndCtrl::SetNavigateErrorHook([](QWidget* window) {
        if (auto* pMainWnd = qobject_cast<CMainWnd*>(window))
            pMainWnd->m_bMonitorNavigated = false;
    });
}

CMainWnd::~CMainWnd()
{
    // Deleted without being closed (the program's end, tests): the session
    // ends and the records go all the same.
    OnDestroy();
    ClearBoardLinks(&m_pageHost);
}

void CMainWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_MAIN;
}

void CMainWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_CHK_MAX, m_nMaxCheck);
}

int CMainWnd::OnCreate()
{
    if (InitControls() != 0)
        return -1;
    // The menu bar is the caption that moves the window. Below the skin's
    // size its boxes would slide under the menu radios.
    SetCaptionHeight(100);
    setMinimumSize(SkinSize());
    m_strConfPath = ConfIniPath();
    m_imgTree.Create(16, 16);
    m_imgTree.Add(182, QColor(Qt::black));
    CenterWindow();
    CreatePages();
    LoadImages();

    // The page windows, in the order of their child ids.
    struct PageWindow {
        CUIWnd* pPage;
        int nChildId;
    };
    const PageWindow windows[] = {
        { m_pManageToolbar, 100 },
        { m_pContractWnd, 101 },
        { m_pMarkerWnd, 102 },
        { m_pTaskSheet, 103 },
        { m_pDispatchBoard, 104 },
        { m_pMonitorWnd, 105 },
        { m_pCustomerEdit, 108 },
        { m_pCustomerSearch, 200 },
        { m_pCarState, 300 },
        { m_pLoginWnd, 301 },
        { m_pDriverEdit, 1641 },
        { m_pDriverSearch, 1655 },
        { m_pCarManage, 1664 },
        { m_pAlarmWnd, 1678 },
        { m_pReportWnd, 1740 },
    };
    for (const PageWindow& w : windows)
        w.pPage->Create(this, w.nChildId, true);

    EnableMenuButtons(false);
    m_bAlarmSound = 0;
    SetDlgItemText(IDC_STA_VER, "Ver2.0");
    setWindowState(windowState() | Qt::WindowMaximized);
    // The login page is what the window shows when it first appears.
    m_nCurPage = 6;
    ShowPage(-1, -1);
    SetTimer(kReloadTimer, 600000);
    // Whether the server has gone quiet, looked at while the window lives.
    SetTimer(kQuietTimer, 10000);
    return 0;
}

int CMainWnd::InitControls()
{
    EnableDlgItem(IDC_CHK_MAX, false);
    m_strHeartbeat = HeartbeatMessage();
    m_strLastMessage.clear();
    m_tLastMessage = kit::Now();
    return 0;
}

void CMainWnd::CreatePages()
{
    // Each page is a child of the main window from its construction on.
    auto own = [this](auto* pPage) {
        pPage->setParent(this);
        pPage->hide();
        return pPage;
    };
    m_pLoginWnd = own(new CLoginWnd);
    m_pTaskSheet = own(new CTaskSheetWnd);
    m_pDispatchBoard = own(new CDispatchBoardWnd);
    m_pManageToolbar = own(new CManageToolbarWnd);
    m_pContractWnd = own(new CContractWnd);
    m_pMarkerWnd = own(new CMarkerWnd);
    m_pMonitorWnd = own(new CMonitorWnd);
    m_pCustomerEdit = own(new CCustomerEditWnd);
    m_pCustomerSearch = own(new CCustomerSearchWnd);
    m_pCarState = own(new CCarStateWnd);
    m_pDriverEdit = own(new CDriverEditWnd);
    m_pDriverSearch = own(new CDriverSearchWnd);
    m_pCarManage = own(new CCarManageWnd);
    m_pAlarmWnd = own(new CAlarmWnd);
    m_pReportWnd = own(new CNewReportWnd);

    // What the pages ask of this window.
    PageHost& host = m_pageHost;
    host.showPage = [this](int nPage, int nSubPage) { ShowPage(nPage, nSubPage); };
    host.openRecordsPage = [this] { OpenRecordsPage(); };
    host.openMarkerPage = [this] { OpenMarkerPage(); };
    host.openMonitorPage = [this] { OpenMonitorPage(); };
    host.checkMenuButton = [this](int id, bool bCheck) { CheckDlgButton(id, bCheck); };
    host.refillCustomerList = [this] { RefillCustomerList(); };
    host.refillContractTree = [this] { RefillContractTree(); };
    host.refillTaskTree = [this] { RefillTaskTree(); };
    host.clearCustomerForm = [this] { ClearCustomerForm(); };
    host.editSelectedRecord = [this] { return EditSelectedRecord(); };
    host.deleteSelectedRecord = [this] { return DeleteSelectedRecord(); };
    host.noteOwnSave = [this](const std::string& type, const std::string& id) { NoteOwnSave(type, id); };
    host.deleteTask = [this](const std::string& taskNo) { return DeleteTask(g_pTaskHead, taskNo); };
    host.deleteVehicle = [this](const std::string& vehicleId) { OnVehicleDeleted(g_pVehicleHead, vehicleId); };
    host.reloadAllData = [this] { ReloadAllData(); };
    host.formatVehicleLabel = [this](const std::string& vehicleId) { return FormatVehicleLabel(vehicleId); };
    host.formMode = [this] { return m_nFormMode; };
    host.setFormMode = [this](int nMode) { m_nFormMode = nMode; };
    host.setTaskCount = [this](int nCount) { m_nTaskCount = nCount; };
    host.addTaskCount = [this](int nDelta) { m_nTaskCount += nDelta; };
    host.alarmsSeen = [this] {
        if (m_bAlarmSound == 1)
            m_bAlarmSound = 0;
        m_nAlarmCount = 0;
    };
    host.infosSeen = [this] { m_nInfoCount = 0; };
    host.reconnecting = [this] { return m_bReconnect; };
    host.resetRecvBuffer = [this] { ResetRecvBuffer(); };
    host.newPushSocket = [this] { return NewPushSocket(); };
    host.loadAllData = [this](std::string* pFailure) { return LoadAllData(pFailure); };
    host.loginSucceeded = [this] { OnLoginSucceeded(); };
    host.logout = [this] { OnLogout(); };
    host.logoutQuietly = [this] {
        m_bQuietLogout = true;
        OnLogout();
    };

    // Each page gets the host, the settings and the pages it talks to.
    m_pLoginWnd->SetPageHost(&host);
    m_pLoginWnd->SetSettings(&m_settings);
    m_pTaskSheet->SetPageHost(&host);
    m_pTaskSheet->SetBoard(m_pDispatchBoard);
    m_pTaskSheet->SetStrip(m_pCarState);
    m_pDispatchBoard->SetPageHost(&host);
    m_pManageToolbar->SetPageHost(&host);
    m_pManageToolbar->SetDriverEdit(m_pDriverEdit);
    m_pContractWnd->SetPageHost(&host);
    m_pMarkerWnd->SetPageHost(&host);
    m_pMarkerWnd->SetComboPages(m_pContractWnd, m_pTaskSheet);
    m_pMonitorWnd->SetPageHost(&host);
    m_pMonitorWnd->SetDriverSearch(m_pDriverSearch);
    m_pCustomerEdit->SetPageHost(&host);
    m_pCarState->SetBoard(m_pDispatchBoard);
    m_pDriverEdit->SetPageHost(&host);
    m_pDriverEdit->SetDriverSearch(m_pDriverSearch);
    m_pCarManage->SetPageHost(&host);
    m_pCarManage->SetDriverSearch(m_pDriverSearch);
    m_pCarManage->SetTreeImages(&m_imgTree);

    // The board's calls into the other pages.
    BoardLinks links;
    links.pHost = &host;
    links.pSettings = &m_settings;
    links.pBoard = m_pDispatchBoard;
    links.pMonitor = m_pMonitorWnd;
    links.pStrip = m_pCarState;
    links.pCarManage = m_pCarManage;
    links.pDriverSearch = m_pDriverSearch;
    links.pToolbar = m_pManageToolbar;
    SetBoardLinks(links);
}

void CMainWnd::LoadImages()
{
    // A missing image leaves its place empty; nothing fails.
    g_ImageList.Create(16, 16);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    for (int icon : kGroupIcons)
        if (g_ImageList.Add(icon) < 0)
            g_ImageList.Add(blank);
    for (std::size_t i = 0; i < m_bmpIcons.size(); ++i)
        m_bmpIcons[i] = kit::LoadBitmap(kIconBitmaps[i]);
}

void CMainWnd::EnableMenuButtons(bool bEnable)
{
    for (int id : kMenuBarRadios)
        EnableDlgItem(id, bEnable);
    EnableDlgItem(IDC_BTN_LOGIN_LOGOUT, bEnable);
}

void CMainWnd::HideAllPages()
{
    if (!m_pManageToolbar || !m_pManageToolbar->IsCreated())
        return;
    for (CUIWnd* pPage : std::initializer_list<CUIWnd*> { m_pDispatchBoard, m_pManageToolbar, m_pContractWnd,
             m_pTaskSheet, m_pMarkerWnd, m_pMonitorWnd, m_pCustomerEdit, m_pCustomerSearch, m_pCarState, m_pLoginWnd,
             m_pAlarmWnd, m_pReportWnd, m_pDriverEdit, m_pDriverSearch, m_pCarManage })
        if (pPage && pPage->IsCreated())
            pPage->ShowWindow(SW_HIDE);
}

void CMainWnd::PlacePage(CUIWnd* pPage, const CRect& rc)
{
    if (!pPage || !pPage->IsCreated())
        return;
    pPage->MoveWindow(rc, true);
    pPage->ShowWindow(SW_SHOW);
}

void CMainWnd::CheckMenuRadio(int id)
{
    for (int radio : kMenuRadios)
        if (radio != 0)
            CheckDlgButton(radio, radio == id);
}

void CMainWnd::ShowPage(int nPage, int nSubPage)
{
    if (nPage >= 0)
        m_nCurPage = nPage;
    if (nSubPage >= 0)
        m_nRecordsSubPage = nSubPage;
    const CRect client = GetClientRect();
    const CRect page(client.left + 1, client.top + 100, client.right - 1, client.bottom - 1);
    HideAllPages();
    if (m_nCurPage >= 0 && m_nCurPage < 8 && kMenuRadios[m_nCurPage] != 0)
        CheckMenuRadio(kMenuRadios[m_nCurPage]);
    switch (m_nCurPage) {
    case 0:
        PlacePage(m_pManageToolbar, CRect(client.left + 1, client.top + 100, client.right - 1, client.top + 142));
        ShowRecordsForm(CRect(client.left + 1, 184, client.right - 1, client.bottom - 1));
        break;
    case 1:
        PlacePage(m_pContractWnd, page);
        break;
    case 2:
        PlacePage(m_pMarkerWnd, page);
        break;
    case 3:
        PlacePage(m_pTaskSheet, page);
        break;
    case 4:
        if (m_pDispatchBoard && m_pDispatchBoard->IsCreated() && m_pCarState && m_pCarState->IsCreated()) {
            m_pCarState->LayoutWithBoard(m_pCarState->m_bCompact != 0);
            m_pCarState->UpdatePageText();
        }
        break;
    case 5:
        PlacePage(m_pMonitorWnd, page);
        break;
    case 6:
        PlacePage(m_pLoginWnd, page);
        break;
    case 7:
        PlacePage(m_pReportWnd, page);
        break;
    default:
        break;
    }
}

void CMainWnd::ShowRecordsForm(const CRect& rc)
{
    if (!m_pManageToolbar)
        return;
    if (m_pManageToolbar->m_bVehicleKind) {
        PlacePage(m_pCarManage, rc);
    } else if (m_nRecordsSubPage == 0) {
        if (m_pManageToolbar->m_bCustomerKind) {
            PlacePage(m_pCustomerEdit, rc);
        } else if (m_pDriverEdit && m_pDriverEdit->IsCreated()) {
            // The form keeps what is on screen: the toolbar's add and update
            // write its texts when they start an edit.
            m_pDriverEdit->FillVehicleCombo();
            PlacePage(m_pDriverEdit, rc);
        }
    } else {
        if (m_pManageToolbar->m_bCustomerKind) {
            PlacePage(m_pCustomerSearch, rc);
        } else if (m_pDriverSearch && m_pDriverSearch->IsCreated()) {
            m_pDriverSearch->RefillList();
            PlacePage(m_pDriverSearch, rc);
        }
    }
}

void CMainWnd::OpenRecordsPage()
{
    m_nCurPage = 0;
    HideAllPages();
    ShowPage(-1, -1);
}

void CMainWnd::OpenContractPage()
{
    m_nCurPage = 1;
    HideAllPages();
    ShowPage(-1, -1);
}

void CMainWnd::OpenMarkerPage()
{
    m_nCurPage = 2;
    HideAllPages();
    ShowPage(-1, -1);
}

void CMainWnd::OpenTaskPage()
{
    m_nCurPage = 3;
    HideAllPages();
    ShowPage(-1, -1);
}

void CMainWnd::OpenDispatchPage()
{
    m_nCurPage = 4;
    HideAllPages();
    ShowPage(-1, -1);
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->RelayoutCards();
}

void CMainWnd::OpenMonitorPage()
{
    m_nCurPage = 5;
    HideAllPages();
    if (!m_bMonitorNavigated && m_pMonitorWnd && m_pLoginWnd) {
        const std::string url = MonitorPageAddress(m_pLoginWnd->m_strServer, m_pLoginWnd->m_nPagePort,
            m_pLoginWnd->m_strUser, m_pLoginWnd->m_strPassword, std::rand());
        m_pMonitorWnd->m_wndMap.Navigate(url);
    }
    ShowPage(-1, -1);
    m_bMonitorNavigated = true;
    SetTimer(kMonitorTimer, 10000);
}

void CMainWnd::OpenReportPage()
{
    m_nCurPage = 7;
    HideAllPages();
    if (!m_bReportNavigated && m_pReportWnd && m_pLoginWnd) {
        const std::string url = ReportPageAddress(
            m_pLoginWnd->m_strServer, m_pLoginWnd->m_nPagePort, m_pLoginWnd->m_strUser, m_pLoginWnd->m_strPassword);
        m_pReportWnd->m_wndReport.Navigate(url);
    }
    ShowPage(-1, -1);
    m_bReportNavigated = true;
}

void CMainWnd::OnLoginSucceeded()
{
    // The datagram's receiver is looked up again for the new session.
    m_presenter.ForgetDatagramReceiver();
    if (m_pLoginWnd)
        m_pLoginWnd->ShowWindow(SW_HIDE);
    // A login by hand opens the monitor page; one that the client made by
    // itself after a lost link comes back to the page the dispatcher was on.
    const int nBack = m_pLoginWnd && m_pLoginWnd->m_bAutomatic ? m_nPageBeforeLost : -1;
    m_nPageBeforeLost = -1;
    m_nCurPage = 5;
    ShowPage(-1, -1);
    EnableMenuButtons(true);
    CheckDlgButton(IDC_RAD_MENU_JIANKONG, true);
    OpenMonitorPage();
    if (nBack >= 0 && nBack != 5 && nBack != 6)
        ReturnToPage(nBack, m_nSubPageBeforeLost);
    if (m_pLoginWnd)
        SetDlgItemText(IDC_STA_LOGIN_H_USERNAME, m_pLoginWnd->m_strUser);
}

void CMainWnd::ReturnToPage(int nPage, int nSubPage)
{
    m_nRecordsSubPage = nSubPage;
    switch (nPage) {
    case 0:
        OpenRecordsPage();
        break;
    case 1:
        OpenContractPage();
        break;
    case 2:
        OpenMarkerPage();
        break;
    case 3:
        OpenTaskPage();
        break;
    case 4:
        OpenDispatchPage();
        break;
    case 7:
        OpenReportPage();
        break;
    default:
        break;
    }
}

void CMainWnd::OnSetting()
{
    kit::MessageBox(this, "升序", g_strBoxName, MB_OK);
    for (const CustomerRecord* p = g_pCustomerHead; p; p = p->next)
        kit::MessageBox(this, p->linkman.name.str() + "\r\n" + p->linkman.Tel.str(), g_strBoxName, MB_OK);
}

namespace {

// The free stretch of the menu bar that is left for the caption, at least,
// between the last menu radio and the version text.
constexpr int kCaptionStretch = 80;

// A menu radio's place in the skin, kept the first time it is asked for
// (before the radios ever move).
QRect MenuRadioSkinPlace(QWidget* pRadio)
{
    constexpr char kProperty[] = "menuSkinPlace";
    if (!pRadio->property(kProperty).isValid())
        pRadio->setProperty(kProperty, pRadio->geometry());
    return pRadio->property(kProperty).toRect();
}

// Where the skin's places of the menu radios leave the caption too little
// room (the narrow widths), the radios move closer together and grow
// narrower: the menu bar keeps a stretch of caption to drag the window by
// and to double-click.
void LayOutMenuRadios(const CUIWnd& window)
{
    const QWidget* pVersion = window.GetDlgItem(IDC_STA_VER);
    std::vector<QWidget*> radios;
    for (int id : kMenuBarRadios)
        if (QWidget* pRadio = window.GetDlgItem(id))
            radios.push_back(pRadio);
    if (!pVersion || radios.size() < 2)
        return;
    const int count = static_cast<int>(radios.size());
    const QRect first = MenuRadioSkinPlace(radios[0]);
    const int skinStep = MenuRadioSkinPlace(radios[1]).x() - first.x();
    const int gap = skinStep - first.width();
    const int room = pVersion->x() - kCaptionStretch - first.x();
    const int step = std::min(skinStep, (room + gap) / count);
    for (int i = 0; i < count; ++i) {
        const QRect skin = MenuRadioSkinPlace(radios[i]);
        radios[i]->setGeometry(
            step == skinStep ? skin : QRect(first.x() + i * step, skin.y(), step - gap, skin.height()));
    }
}

} // namespace

void CMainWnd::OnSize(int type, int, int)
{
    if (type == SIZE_MINIMIZED)
        return;
    LayOutMenuRadios(*this);
    ShowPage(-1, -1);
}

namespace {

constexpr int kMenuBarHeight = 100; // the menu bar above every page

} // namespace

std::vector<QRect> CMainWnd::AlarmPopupKeepClear(bool bCards) const
{
    // What a dispatcher reads on the board and the strip: every text and
    // number (a caption as far as its text goes), every field, button and
    // vehicle icon, where it shows.
    std::vector<QRect> keep;
    const auto addOne = [&](const QWidget* w) {
        if (!w->isVisibleTo(this) || w->width() <= 2 || w->height() <= 2)
            return;
        QRect r = w->rect();
        if (const auto* pLabel = qobject_cast<const QLabel*>(w)) {
            if (pLabel->text().trimmed().isEmpty())
                return;
            const int textWidth = std::min(r.width(), pLabel->fontMetrics().horizontalAdvance(pLabel->text()) + 4);
            const Qt::Alignment align = pLabel->alignment();
            if (align & Qt::AlignRight)
                r.setLeft(r.right() + 1 - textWidth);
            else if (align & Qt::AlignHCenter)
                r = QRect(r.center().x() - textWidth / 2, r.top(), textWidth, r.height());
            else
                r.setWidth(textWidth);
        } else if (!qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QLineEdit*>(w)
            && !qobject_cast<const QComboBox*>(w) && !qobject_cast<const CMyStatic*>(w)) {
            return;
        }
        // Clipped by the windows it stands in (a card scrolled out of the
        // panel shows nothing).
        QRect shown(w->mapTo(this, r.topLeft()), r.size());
        for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            shown &= QRect(p->mapTo(this, QPoint(0, 0)), p->size());
        if (!shown.isEmpty())
            keep.push_back(shown);
    };
    const auto add = [&](const QWidget* pPage) {
        if (!pPage || !pPage->isVisible())
            return;
        for (const QWidget* w : pPage->findChildren<QWidget*>())
            addOne(w);
    };
    const QWidget* pCards = m_pDispatchBoard ? m_pDispatchBoard->m_wndCards.viewport() : nullptr;
    if (bCards) {
        add(pCards);
    } else {
        add(m_pCarState);
        // The board's row above the cards.
        if (m_pDispatchBoard && m_pDispatchBoard->isVisible())
            for (QWidget* w : m_pDispatchBoard->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w != &m_pDispatchBoard->m_wndCards)
                    addOne(w);
    }
    return keep;
}

void CMainWnd::ShowAlarmPopup(const std::string& text)
{
    if (!m_pAlarmWnd || !m_pAlarmWnd->IsCreated())
        return;
    // At the lower right of the pages, or the place nearest it that covers
    // no text or number of the board and the strip. A child of this window,
    // it stays under every modal window and box.
    const CRect main = GetClientRect();
    const QSize size = m_pAlarmWnd->size();
    m_pAlarmWnd->ShowWindow(SW_HIDE);
    const QRect pages(main.left, main.top + kMenuBarHeight, main.Width(), std::max(0, main.Height() - kMenuBarHeight));
    const QRect place = boardrules::PlaceAlarmPopup(pages, size, AlarmPopupKeepClear(true), AlarmPopupKeepClear(false));
    m_pAlarmWnd->MoveWindow(place.x(), place.y(), size.width(), size.height(), true);
    m_pAlarmWnd->ShowAlarmText(text);
    m_pAlarmWnd->ShowWindow(SW_SHOW);
    m_pAlarmWnd->raise();
}

std::string CMainWnd::UrlEncode(const std::string& text)
{
    return UrlEncodeBytes(text);
}

std::string CMainWnd::EncodeUtf8(const std::string& text, int* pByteCount)
{
    // Texts are held as UTF-8 already.
    if (pByteCount)
        *pByteCount = static_cast<int>(text.size()) + 1;
    return text;
}

void CMainWnd::OnClose()
{
    OnDestroy();
    QCoreApplication::quit();
}
