/*
 * Edits one driver together with the vehicle he drives, and saves both to the server. The vehicle
 * is handled as text: the combo is filled from the records, and a save looks the text up again to
 * get the vehicle's id. The driver rows belong to the search page, so once the server accepts, an
 * update rewrites the row there and an add hands over a new one. m_strDriverID has no control, so
 * whoever loads a driver for an update must set it along with the texts.
 */
#include "records/drivereditwnd.h"

#include "app/model/recordfields.h"
#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "records/driversearchwnd.h"
#include "res/resource.h"
#include "rules/recordrules.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

CDriverEditWnd::CDriverEditWnd()
{
    OnCommand(IDC_BTN_USER_SUBMIT, &CDriverEditWnd::OnSave);
}

CDriverEditWnd::~CDriverEditWnd() = default;

void CDriverEditWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIASHIYUAN_ADD;
}

void CDriverEditWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

// The page is held in a QPointer, which turns null when the page is destroyed; that is why OnSave
// tests it before use.
void CDriverEditWnd::SetDriverSearch(CDriverSearchWnd* pDriverSearch)
{
    m_pDriverSearch = pDriverSearch;
}

int CDriverEditWnd::OnCreate()
{
    // Takes the vehicles known at this moment; when the records change later, FillVehicleCombo has
    // to be called again.
    FillVehicleCombo();
    return 0;
}

void CDriverEditWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_SUB_JSY_NAME, m_strName);
    DDX_Text(dx, IDC_CMB_CHEPAI, m_strVehicleText);
    DDX_Text(dx, IDC_EDT_SUB_JSY_SHENFENZHENG, m_strBodyID);
    DDX_Text(dx, IDC_EDT_SUB_JSY_JSZH, m_strLicenceNum);
    // Only when the texts go to the controls: the highlight is worked out from the text that the
    // combo has just been given.
    if (!dx.Saving())
        HighlightVehicle();
}

void CDriverEditWnd::HighlightVehicle()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_CHEPAI);
    if (!pCombo)
        return;
    const std::string text = pCombo->GetWindowText();
    // An empty text means no row, so -1 is used without a search.
    const int index = text.empty() ? -1 : pCombo->FindStringExact(text);
    // With the right row already current, the box is left untouched.
    if (index == pCombo->GetCurSel())
        return;
    // A text of no offered vehicle stays as it was typed.
    pCombo->SetCurSel(index);
    // Selecting -1 clears the edit box of a combo, so the typed text is put back.
    if (index < 0)
        pCombo->SetWindowText(text);
}

void CDriverEditWnd::FillVehicleCombo()
{
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_CHEPAI);
    if (!pCombo)
        return;
    // What the clerk chose or typed stays through the refill.
    const std::string text = pCombo->GetWindowText();
    // The pointers refer to the records themselves and are used only within this call; sorting
    // them leaves the record list in its own order.
    std::vector<const VehicleRecord*> vehicles;
    for (const VehicleRecord* p = m_pRecords->Vehicles(); p; p = p->next)
        if (!p->nb_ID.empty())
            vehicles.push_back(p);
    // A stable sort keeps vehicles with equal internal numbers in record order.
    std::stable_sort(vehicles.begin(), vehicles.end(), [](const VehicleRecord* a, const VehicleRecord* b) {
        return recordrules::InternalNumberLess(a->nb_ID, b->nb_ID);
    });
    std::vector<std::string> texts;
    texts.reserve(vehicles.size());
    for (const VehicleRecord* p : vehicles)
        texts.push_back(recordrules::VehicleText(p->code, p->nb_ID));
    pCombo->ResetContent();
    pCombo->AddStrings(texts);
    // The text must be back in the box before HighlightVehicle, which reads it from there.
    pCombo->SetWindowText(text);
    HighlightVehicle();
}

// The comparison is exact and runs over all vehicles, also those the combo leaves out for want of
// an internal number. OnSave does not stop on an empty result: the driver is then sent with an
// empty vehicle id.
std::string CDriverEditWnd::FindVehicleIdByText(const std::string& text) const
{
    for (const VehicleRecord* p = m_pRecords->Vehicles(); p; p = p->next)
        if (recordrules::VehicleText(p->code, p->nb_ID) == text)
            return p->id;
    return {};
}

void CDriverEditWnd::ClearForm()
{
    m_strName.clear();
    m_strVehicleText.clear();
    m_strBodyID.clear();
    m_strLicenceNum.clear();
    m_strDriverID.clear();
    // The texts can be emptied before the window exists; only then are there no controls to
    // update.
    if (IsCreated())
        UpdateData(false);
}

void CDriverEditWnd::OnSave()
{
    UpdateData(true);
    // Only an add (1) or an update (2) is saved; in the delete and search
    // modes the form shows no driver to save.
    const int nMode = m_pHost ? m_pHost->FormMode() : 0;
    if (nMode != 1 && nMode != 2)
        return;
    if (m_strName.empty()) {
        kit::MessageBox(this, "驾驶员姓名不能为空！", g_strBoxName, MB_OK);
        return;
    }
    const bool bAdd = nMode == 1;

    // The same values go into the request and later into the list row, so the row shows what was
    // sent.
    recordrules::DriverValues values;
    values.id = bAdd ? std::string() : m_strDriverID;
    values.name = m_strName;
    values.vehicleID = FindVehicleIdByText(m_strVehicleText);
    values.bodyID = m_strBodyID;
    values.licenceNum = m_strLicenceNum;
    // The action goes out as a string here, while the customer form sends a number.
    const Json::Value request
        = MakeRequest("driver", bAdd ? "1" : "2", recordrules::DriverBody(values), kSessionMembers | kWithUserId);
    const net::Say refusal = net::Say::TextThenReadMsg("错误信息：");
    const net::Reply reply = PostOrSay(this, g_strScheduleUrl, request,
        { .postFailed = net::Say::Text("连接服务器失败，请重试！"), .unparsable = refusal, .refused = refusal });
    if (reply.outcome != net::Outcome::Success)
        return;
    // After an add this is the new driver's id: a reply of "31" gives the row id "JS31".
    const std::string& msg = reply.strMsg;
    CDriverSearchWnd* pSearch = m_pDriverSearch;
    // The row shows the id after "JS", and the vehicle as the form names it.
    auto fillRow = [&](DriverRecord& row, const std::string& id) {
        // The id is set after the copy, so the prefixed form stands whatever the copy put there.
        fields::CopyFields<fields::Driver>(values, row);
        row.id = "JS" + id;
        row.vehicleText = m_strVehicleText;
    };

    if (!bAdd) {
        if (m_pHost)
            m_pHost->NoteOwnSave("driver", m_strDriverID);
        // If the row is gone meanwhile, nothing is rewritten and no success message is shown; only
        // the page changes.
        if (DriverRecord* pRow = pSearch ? pSearch->FindRow("JS" + m_strDriverID) : nullptr) {
            fillRow(*pRow, m_strDriverID);
            pSearch->RefillList();
            kit::MessageBox(this, "修改成功", g_strBoxName, MB_OK);
        }
        if (m_pHost)
            m_pHost->ShowPage(0, 1);
        return;
    }

    auto pRow = std::make_unique<DriverRecord>();
    fillRow(*pRow, msg);
    if (pSearch) {
        // The list line is made before the move, which leaves pRow empty. Without a search page
        // the new row is freed on return.
        pSearch->AddRow(*pRow);
        pSearch->m_vecDrivers.push_back(std::move(pRow));
    }
    kit::MessageBox(this, "增加成功", g_strBoxName, MB_OK);
    m_strName.clear();
    m_strVehicleText.clear();
    m_strBodyID.clear();
    m_strLicenceNum.clear();
    if (m_pHost)
        m_pHost->ShowPage(0, 1);
}
