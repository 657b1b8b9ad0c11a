/*
 * Turns clicks on the toolbar's buttons and kind radios into calls on the page host. The radios
 * keep the record kind in two flags, which RecordRowActions reads to choose between the customer
 * and the driver list. Add and update show page 0 in form modes 1 and 2, search and the radios
 * show page 1 in mode 4, and delete sets mode 3 without changing the page. Without a host the
 * buttons do nothing, but the radios still set the flags.
 */
#include "records/managetoolbarwnd.h"

#include "app/pagehost.h"
#include "app/pagepresenter.h"
#include "records/drivereditwnd.h"
#include "res/resource.h"

CManageToolbarWnd::CManageToolbarWnd()
{
    OnCommand(IDC_BTN_SUB_ADD, &CManageToolbarWnd::OnAdd);
    OnCommand(IDC_BTN_SUB_UPDATE, &CManageToolbarWnd::OnUpdate);
    OnCommand(IDC_BTN_SUB_DELE, &CManageToolbarWnd::OnDelete);
    OnCommand(IDC_BTN_SUB_SEARCH, &CManageToolbarWnd::OnSearch);
    OnCommand(IDC_RAD_SEC_MENU_KEHU, &CManageToolbarWnd::OnCustomerRadio);
    OnCommand(IDC_RAD_SEC_MENU_JIASHIYUAN, &CManageToolbarWnd::OnDriverRadio);
    OnCommand(IDC_RAD_SEC_MENU_CAR, &CManageToolbarWnd::OnVehicleRadio);
}

CManageToolbarWnd::~CManageToolbarWnd() = default;

void CManageToolbarWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_USER_OP;
}

void CManageToolbarWnd::SetPageHost(const PageHost* pHost)
{
    // Kept as a plain pointer, so the host must outlive the toolbar or be reset with null.
    m_pHost = pHost;
}

void CManageToolbarWnd::SetDriverEdit(CDriverEditWnd* pDriverEdit)
{
    // Held in a QPointer, which turns null when the form is destroyed; OnAdd tests it.
    m_pDriverEdit = pDriverEdit;
}

int CManageToolbarWnd::OnCreate()
{
    for (int id : { IDC_BTN_SUB_ADD, IDC_BTN_SUB_UPDATE, IDC_BTN_SUB_DELE, IDC_BTN_SUB_SEARCH, IDC_RAD_SEC_MENU_KEHU,
             IDC_RAD_SEC_MENU_JIASHIYUAN, IDC_RAD_SEC_MENU_CAR })
        if (!GetDlgItem(id))
            return -1;
    // Matches m_bCustomerKind, which starts out true.
    CheckDlgButton(IDC_RAD_SEC_MENU_KEHU, true);
    return 0;
}

void CManageToolbarWnd::EnableButtons(bool bEnable)
{
    for (int id : { IDC_BTN_SUB_ADD, IDC_BTN_SUB_UPDATE, IDC_BTN_SUB_DELE, IDC_BTN_SUB_SEARCH })
        EnableDlgItem(id, bEnable);
}

void CManageToolbarWnd::OnAdd()
{
    const PageHost* pHost = m_pHost;
    if (!pHost)
        return;
    // A new driver drives no vehicle until the clerk chooses one; the
    // driver id is kept.
    if (CDriverEditWnd* pDriver = m_pDriverEdit) {
        pDriver->m_strName.clear();
        pDriver->m_strVehicleText.clear();
        pDriver->m_strBodyID.clear();
        pDriver->m_strLicenceNum.clear();
        if (pDriver->IsCreated())
            pDriver->UpdateData(false);
    }
    pHost->ShowPage(-1, 0);
    // Needs no null test: SetPresenter puts PagePresenter::None() in place of a null pointer.
    m_pPresenter->ClearCustomerForm();
    pHost->SetFormMode(1);
}

void CManageToolbarWnd::OnUpdate()
{
    const PageHost* pHost = m_pHost;
    // When the host returns false, page and form mode stay as they were.
    if (!pHost || !pHost->EditSelectedRecord())
        return;
    pHost->ShowPage(-1, 0);
    pHost->SetFormMode(2);
}

void CManageToolbarWnd::OnDelete()
{
    const PageHost* pHost = m_pHost;
    if (pHost && pHost->DeleteSelectedRecord())
        pHost->SetFormMode(3);
}

void CManageToolbarWnd::OnSearch()
{
    const PageHost* pHost = m_pHost;
    if (!pHost)
        return;
    pHost->ShowPage(-1, 1);
    pHost->SetFormMode(4);
    EnableDlgItem(IDC_BTN_SUB_UPDATE, true);
    EnableDlgItem(IDC_BTN_SUB_DELE, true);
}

void CManageToolbarWnd::OnCustomerRadio()
{
    m_bCustomerKind = true;
    m_bVehicleKind = false;
    if (const PageHost* pHost = m_pHost) {
        pHost->ShowPage(-1, 1);
        pHost->SetFormMode(4);
    }
    EnableButtons(true);
}

void CManageToolbarWnd::OnDriverRadio()
{
    m_bCustomerKind = false;
    m_bVehicleKind = false;
    if (const PageHost* pHost = m_pHost) {
        pHost->ShowPage(-1, 1);
        pHost->SetFormMode(4);
    }
    EnableButtons(true);
}

void CManageToolbarWnd::OnVehicleRadio()
{
    m_bCustomerKind = false;
    m_bVehicleKind = true;
    if (const PageHost* pHost = m_pHost) {
        pHost->ShowPage(-1, 1);
        pHost->SetFormMode(4);
    }
    // RecordRowActions tests only m_bCustomerKind, so an update or delete under the vehicle kind
    // would act on the driver list; the disabled buttons prevent that.
    EnableButtons(false);
    // The program also calls this without a click, so the three radios are set here explicitly.
    CheckDlgButton(IDC_RAD_SEC_MENU_KEHU, false);
    CheckDlgButton(IDC_RAD_SEC_MENU_JIASHIYUAN, false);
    CheckDlgButton(IDC_RAD_SEC_MENU_CAR, true);
}
