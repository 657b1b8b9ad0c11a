/*
 * Runs the vehicle edit dialog as one exchange each way: OnCreate fills the kind list and copies
 * the opener's values into the controls, and OnOK copies them back, derives the number's text and
 * closes.
 */
#include "dispatch/changecodedlg.h"

#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "res/resource.h"
#include "rules/monitorrules.h"

CChangeCodeDlg::CChangeCodeDlg()
{
    OnCommand(IDOK, &CChangeCodeDlg::OnOK);
    OnCommand(IDCANCEL, &CChangeCodeDlg::OnCancel);
}

CChangeCodeDlg::~CChangeCodeDlg() = default;

void CChangeCodeDlg::SetSkinWindowId()
{
    // A plain dialog of its own, not one of the skin's windows.
    m_nSkinWindowId = IDD_CHANGECODE;
    m_strSkinWindowName = "IDD_CHANGECODE";
}

int CChangeCodeDlg::OnCreate()
{
    m_pKindCombo = GetDlgItemAs<CComboBox>(IDC_CMB_CHANGECODE_KIND);
    if (m_pKindCombo)
        for (const std::string& kind : VehicleKinds())
            m_pKindCombo->AddString(kind);
    UpdateData(false);
    return 0;
}

void CChangeCodeDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_CHANGECODE_NBID, m_nNbId);
    DDV_MinMaxInt(dx, m_nNbId, 0, 1000);
    DDX_Text(dx, IDC_EDT_CHANGECODE_PLATE, m_strPlate);
    DDX_Text(dx, IDC_EDT_CHANGECODE_LOAD, m_strDecideCount);
    DDX_Text(dx, IDC_CMB_CHANGECODE_KIND, m_strCarType);
}

void CChangeCodeDlg::OnOK()
{
    // When the exchange fails, as for a number outside 0 to 1000, the dialog stays open and
    // m_strNbId keeps its old text.
    if (!UpdateData(true))
        return;
    m_strNbId = InternalNumberText(m_nNbId);
    EndDialog(IDOK);
}
