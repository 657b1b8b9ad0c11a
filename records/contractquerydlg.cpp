/*
 * Asks for the texts that narrow the contract tree and leaves them in public strings for the
 * opener. OnCreate offers the customer and contract names of the records in two combos, so
 * SetRecords has to be called before the dialog is opened. OnSubmit reads the controls into the
 * strings and closes with OK.
 */
#include "records/contractquerydlg.h"

#include "app/model/records.h"
#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "res/resource.h"

CContractQueryDlg::CContractQueryDlg()
{
    OnCommand(IDC_BTN_GONGCHENG_CX_SUBMIT, &CContractQueryDlg::OnSubmit);
    OnCommand(IDC_BTN_GONGCHENG_CHAXUN_CLOSE, &CContractQueryDlg::OnCloseBox);
}

CContractQueryDlg::~CContractQueryDlg() = default;

void CContractQueryDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_GONGCHENG_CHAXUN;
}

// Either combo may be null and is then skipped. Names are added as they come, with no check here
// for empty or repeated ones.
void CContractQueryDlg::FillCombos(const PlantRecords& records, CComboBox* pCustomers, CComboBox* pContracts)
{
    if (pCustomers)
        for (const CustomerRecord* c = records.Customers(); c; c = c->next)
            pCustomers->AddString(c->information.name);
    if (pContracts)
        for (const ContractRecord* c = records.Contracts(); c; c = c->next)
            pContracts->AddString(c->ht_name);
}

int CContractQueryDlg::OnCreate()
{
    FillCombos(*m_pRecords, GetDlgItemAs<CComboBox>(IDC_CMB_GONGCHENG_CX_KHMC),
        GetDlgItemAs<CComboBox>(IDC_CMB_GONGCHENG_CX_HTZT));
    // The combos start with empty texts: an untouched filter matches all.
    SetDlgItemText(IDC_CMB_GONGCHENG_CX_KHMC, "");
    SetDlgItemText(IDC_CMB_GONGCHENG_CX_HTZT, "");
    return 0;
}

void CContractQueryDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_CMB_GONGCHENG_CX_KHMC, m_strCustomer);
    DDX_Text(dx, IDC_CMB_GONGCHENG_CX_HTZT, m_strContract);
    DDX_Text(dx, IDC_EDT_GONGCHENG_CX_GCHTH, m_strNumber);
    DDX_Text(dx, IDC_EDT_GONGCHENG_CX_NBHTH, m_strInnerNumber);
}

void CContractQueryDlg::OnSubmit()
{
    // The strings must be filled before the dialog ends, since the opener reads them and not the
    // controls.
    UpdateData(true);
    EndDialog(IDOK);
}

void CContractQueryDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
