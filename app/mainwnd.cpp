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

// Shows a page at rc when its object and window exist.
void PlacePage(CUIWnd* pPage, const CRect& rc)
{
    if (!pPage || !pPage->IsCreated())
        return;
    pPage->MoveWindow(rc, true);
    pPage->ShowWindow(SW_SHOW);
}

void CheckMenuRadio(CUIWnd& wnd, int id)
{
    for (int radio : kMenuRadios)
        if (radio != 0)
            wnd.CheckDlgButton(radio, radio == id);
}

// The records page's form or list below its toolbar, as the toolbar's kind
// and the sub-page say.
void ShowRecordsForm(const CMainWnd& wnd, const CRect& rc)
{
    const CManageToolbarWnd* pToolbar = wnd.m_pManageToolbar;
    if (!pToolbar)
        return;
    if (pToolbar->m_bVehicleKind) {
        PlacePage(wnd.m_pCarManage, rc);
    } else if (wnd.RecordsSubPage() == 0) {
        if (pToolbar->m_bCustomerKind) {
            PlacePage(wnd.m_pCustomerEdit, rc);
        } else if (wnd.m_pDriverEdit && wnd.m_pDriverEdit->IsCreated()) {
            // The form keeps what is on screen: the toolbar's add and update
            // write its texts when they start an edit.
            wnd.m_pDriverEdit->FillVehicleCombo();
            PlacePage(wnd.m_pDriverEdit, rc);
        }
    } else {
        if (pToolbar->m_bCustomerKind) {
            PlacePage(wnd.m_pCustomerSearch, rc);
        } else if (wnd.m_pDriverSearch && wnd.m_pDriverSearch->IsCreated()) {
            wnd.m_pDriverSearch->RefillList();
            PlacePage(wnd.m_pDriverSearch, rc);
        }
    }
}

// Shows the page an automatic login returns to (the records sub-page is set
// already).
void ReturnToPage(CMainWnd& wnd, int nPage)
{
    switch (nPage) {
    case 0:
        wnd.OpenRecordsPage();
        break;
    case 1:
        wnd.OpenContractPage();
        break;
    case 2:
        wnd.OpenMarkerPage();
        break;
    case 3:
        wnd.OpenTaskPage();
        break;
    case 4:
        wnd.OpenDispatchPage();
        break;
    case 7:
        wnd.OpenReportPage();
        break;
    default:
        break;
    }
}

// The settings button: the customers' contacts, one box each.
void ShowCustomerContacts(QWidget* pParent)
{
    kit::MessageBox(pParent, "升序", g_strBoxName, MB_OK);
    for (const CustomerRecord* p = g_pCustomerHead; p; p = p->next)
        kit::MessageBox(pParent, p->linkman.name.str() + "\r\n" + p->linkman.Tel.str(), g_strBoxName, MB_OK);
}

} // namespace

CMainWnd::CMainWnd()
{
    m_nSkinWindowId = IDW_MAIN;
    OnCommandFn(IDC_BTN_SETTING, [this] { ShowCustomerContacts(this); });
    OnCommand(IDC_RAD_MENU_USER, &CMainWnd::OpenRecordsPage);
    OnCommand(IDC_RAD_MENU_HETONG, &CMainWnd::OpenContractPage);
    OnCommand(IDC_RAD_MENU_XIELIAO, &CMainWnd::OpenMarkerPage);
    OnCommand(IDC_RAD_MENU_RENWUDAN, &CMainWnd::OpenTaskPage);
    OnCommand(IDC_RAD_MENU_QUORLEN, &CMainWnd::OpenDispatchPage);
    OnCommand(IDC_RAD_MENU_JIANKONG, &CMainWnd::OpenMonitorPage);
    OnCommand(IDC_RAD_REPORT, &CMainWnd::OpenReportPage);
    OnCommand(IDC_BTN_LOGIN_LOGOUT, &CMainWnd::OnLogout);
    m_state.tLastMessage = kit::Now();
    m_receiver.SetTable(MainPushTable(*this, m_presenter, m_state));
    m_receiver.SetShowGathered([this](session::Change& change) { m_presenter.Show(change); });
    // A message ends the quiet notice.
    m_receiver.SetOnMessage([this] {
        if (m_quietNotice.Shown())
            m_quietNotice.Update();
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

void CMainWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_CHK_MAX, m_nMaxCheck);
}

int CMainWnd::OnCreate()
{
    EnableDlgItem(IDC_CHK_MAX, false);
    m_strHeartbeat = HeartbeatMessage();
    m_state.strLastMessage.clear();
    m_state.tLastMessage = kit::Now();
    // The menu bar is the caption that moves the window. Below the skin's
    // size its boxes would slide under the menu radios.
    SetCaptionHeight(100);
    setMinimumSize(SkinSize());
    m_strConfPath = ConfIniPath();
    m_images.Load();
    CenterWindow();
    CreatePages();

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

    EnableMenuButtons(*this, false);
    m_state.nAlarmSound = 0;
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
    host.editSelectedRecord = [this] { return m_recordActions.EditSelectedRecord(); };
    host.deleteSelectedRecord = [this] { return m_recordActions.DeleteSelectedRecord(); };
    host.noteOwnSave = [this](const std::string& type, const std::string& id) { NoteOwnSave(type, id); };
    host.reloadAllData = [this] { ReloadAllData(); };
    host.formatVehicleLabel = [](const std::string& vehicleId) { return FormatVehicleLabel(vehicleId); };
    host.formMode = [this] { return m_nFormMode; };
    host.setFormMode = [this](int nMode) { m_nFormMode = nMode; };
    host.setTaskCount = [this](int nCount) { m_state.nTaskCount = nCount; };
    host.addTaskCount = [this](int nDelta) { m_state.nTaskCount += nDelta; };
    host.alarmsSeen = [this] {
        if (m_state.nAlarmSound == 1)
            m_state.nAlarmSound = 0;
        m_state.nAlarmCount = 0;
    };
    host.infosSeen = [this] { m_state.nInfoCount = 0; };
    host.reconnecting = [this] { return m_state.bReconnect; };
    host.resetRecvBuffer = [this] { m_receiver.Reset(); };
    host.newPushSocket = [this] { return NewPushSocket(*this); };
    host.loadAllData = [this](std::string* pFailure) { return LoadAllData(pFailure); };
    host.loginSucceeded = [this] { OnLoginSucceeded(); };
    host.logout = [this] { OnLogout(); };
    host.logoutQuietly = [this] {
        m_bQuietLogout = true;
        OnLogout();
    };

    // Each page gets the host, the records, the presenter, the settings and
    // the pages it talks to.
    m_pLoginWnd->SetPageHost(&host);
    m_pLoginWnd->SetSettings(&m_settings);
    m_pTaskSheet->SetPageHost(&host);
    m_pTaskSheet->SetRecords(&m_records);
    m_pTaskSheet->SetPresenter(&m_presenter);
    m_pTaskSheet->SetBoard(m_pDispatchBoard);
    m_pTaskSheet->SetStrip(m_pCarState);
    m_pDispatchBoard->SetPageHost(&host);
    m_pDispatchBoard->SetRecords(&m_records);
    m_pManageToolbar->SetPageHost(&host);
    m_pManageToolbar->SetPresenter(&m_presenter);
    m_pManageToolbar->SetDriverEdit(m_pDriverEdit);
    m_pContractWnd->SetPageHost(&host);
    m_pContractWnd->SetRecords(&m_records);
    m_pContractWnd->SetPresenter(&m_presenter);
    m_pMarkerWnd->SetPageHost(&host);
    m_pMarkerWnd->SetRecords(&m_records);
    m_pMarkerWnd->SetComboPages(m_pContractWnd, m_pTaskSheet);
    m_pMonitorWnd->SetPageHost(&host);
    m_pMonitorWnd->SetRecords(&m_records);
    m_pMonitorWnd->SetDriverSearch(m_pDriverSearch);
    m_pCustomerEdit->SetPageHost(&host);
    m_pCustomerEdit->SetRecords(&m_records);
    m_pCustomerEdit->SetPresenter(&m_presenter);
    m_pCustomerSearch->SetRecords(&m_records);
    m_pCarState->SetRecords(&m_records);
    m_pCarState->SetBoard(m_pDispatchBoard);
    m_pDriverEdit->SetPageHost(&host);
    m_pDriverEdit->SetRecords(&m_records);
    m_pDriverEdit->SetDriverSearch(m_pDriverSearch);
    m_pDriverSearch->SetRecords(&m_records);
    m_pCarManage->SetPageHost(&host);
    m_pCarManage->SetRecords(&m_records);
    m_pCarManage->SetDriverSearch(m_pDriverSearch);
    m_pCarManage->SetTreeImages(&m_images.TreeImages());

    // What the presenter shows on and writes.
    m_presenter.SetPages({ .pBoard = m_pDispatchBoard,
        .pStrip = m_pCarState,
        .pMonitor = m_pMonitorWnd,
        .pContract = m_pContractWnd,
        .pTaskSheet = m_pTaskSheet,
        .pCustomerSearch = m_pCustomerSearch,
        .pCustomerEdit = m_pCustomerEdit,
        .pDriverSearch = m_pDriverSearch,
        .pCarManage = m_pCarManage,
        .pMarkers = m_pMarkerWnd });
    m_presenter.SetState(&m_state);
    m_presenter.SetBoxParent(this);
    // An announcement stays in the alarm pop-up until kAlarmPopupTimer hides
    // it, ten seconds after the latest one.
    m_presenter.SetAnnouncer([this](const std::string& text) {
        KillTimer(kAlarmPopupTimer);
        SetTimer(kAlarmPopupTimer, 10000);
        m_alarmPopup.ShowAlarmPopup(text);
    });
    m_alarmPopup.SetPages(m_pAlarmWnd, m_pDispatchBoard, m_pCarState);
    m_recordActions.SetPages({ .pToolbar = m_pManageToolbar,
        .pCustomerSearch = m_pCustomerSearch,
        .pCustomerEdit = m_pCustomerEdit,
        .pDriverSearch = m_pDriverSearch,
        .pDriverEdit = m_pDriverEdit });
    m_recordActions.SetParent(this);
    m_recordActions.SetRecords(&m_records);
    m_recordActions.SetPresenter(&m_presenter);

    // The board's calls into the other pages.
    BoardLinks links;
    links.pHost = &host;
    links.pPresenter = &m_presenter;
    links.pSettings = &m_settings;
    links.pBoard = m_pDispatchBoard;
    links.pMonitor = m_pMonitorWnd;
    links.pStrip = m_pCarState;
    links.pCarManage = m_pCarManage;
    links.pDriverSearch = m_pDriverSearch;
    links.pToolbar = m_pManageToolbar;
    SetBoardLinks(links);
}

void EnableMenuButtons(CUIWnd& wnd, bool bEnable)
{
    for (int id : kMenuBarRadios)
        wnd.EnableDlgItem(id, bEnable);
    wnd.EnableDlgItem(IDC_BTN_LOGIN_LOGOUT, bEnable);
}

void HideAllPages(CMainWnd& wnd)
{
    if (!wnd.m_pManageToolbar || !wnd.m_pManageToolbar->IsCreated())
        return;
    for (CUIWnd* pPage : std::initializer_list<CUIWnd*> { wnd.m_pDispatchBoard, wnd.m_pManageToolbar,
             wnd.m_pContractWnd, wnd.m_pTaskSheet, wnd.m_pMarkerWnd, wnd.m_pMonitorWnd, wnd.m_pCustomerEdit,
             wnd.m_pCustomerSearch, wnd.m_pCarState, wnd.m_pLoginWnd, wnd.m_pAlarmWnd, wnd.m_pReportWnd,
             wnd.m_pDriverEdit, wnd.m_pDriverSearch, wnd.m_pCarManage })
        if (pPage && pPage->IsCreated())
            pPage->ShowWindow(SW_HIDE);
}

void CMainWnd::ShowPage(int nPage, int nSubPage)
{
    if (nPage >= 0)
        m_nCurPage = nPage;
    if (nSubPage >= 0)
        m_nRecordsSubPage = nSubPage;
    const CRect client = GetClientRect();
    const CRect page(client.left + 1, client.top + 100, client.right - 1, client.bottom - 1);
    HideAllPages(*this);
    if (m_nCurPage >= 0 && m_nCurPage < 8 && kMenuRadios[m_nCurPage] != 0)
        CheckMenuRadio(*this, kMenuRadios[m_nCurPage]);
    switch (m_nCurPage) {
    case 0:
        PlacePage(m_pManageToolbar, CRect(client.left + 1, client.top + 100, client.right - 1, client.top + 142));
        ShowRecordsForm(*this, CRect(client.left + 1, 184, client.right - 1, client.bottom - 1));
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

void CMainWnd::OpenRecordsPage()
{
    m_nCurPage = 0;
    HideAllPages(*this);
    ShowPage(-1, -1);
}

void CMainWnd::OpenContractPage()
{
    m_nCurPage = 1;
    HideAllPages(*this);
    ShowPage(-1, -1);
}

void CMainWnd::OpenMarkerPage()
{
    m_nCurPage = 2;
    HideAllPages(*this);
    ShowPage(-1, -1);
}

void CMainWnd::OpenTaskPage()
{
    m_nCurPage = 3;
    HideAllPages(*this);
    ShowPage(-1, -1);
}

void CMainWnd::OpenDispatchPage()
{
    m_nCurPage = 4;
    HideAllPages(*this);
    ShowPage(-1, -1);
    if (m_pDispatchBoard && m_pDispatchBoard->IsCreated())
        m_pDispatchBoard->RelayoutCards();
}

void CMainWnd::OpenMonitorPage()
{
    m_nCurPage = 5;
    HideAllPages(*this);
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
    HideAllPages(*this);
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
    EnableMenuButtons(*this, true);
    CheckDlgButton(IDC_RAD_MENU_JIANKONG, true);
    OpenMonitorPage();
    if (nBack >= 0 && nBack != 5 && nBack != 6) {
        m_nRecordsSubPage = m_nSubPageBeforeLost;
        ReturnToPage(*this, nBack);
    }
    if (m_pLoginWnd)
        SetDlgItemText(IDC_STA_LOGIN_H_USERNAME, m_pLoginWnd->m_strUser);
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

void CMainWnd::OnClose()
{
    OnDestroy();
    QCoreApplication::quit();
}
