/*
 * Runs the task query window: it fills two combos from the records and hands the three filter
 * texts to the opener through public members. These are current only after IDOK.
 */
#include "records/taskquerydlg.h"

#include "kit/combobox.h"
#include "kit/dataexchange.h"
#include "records/contractquerydlg.h"
#include "res/resource.h"

CTaskQueryDlg::CTaskQueryDlg()
{
    OnCommand(IDC_BTN_RWD_CX_SUBMIT, &CTaskQueryDlg::OnSubmit);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CTaskQueryDlg::OnCloseBox);
}

CTaskQueryDlg::~CTaskQueryDlg() = default;

void CTaskQueryDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WORKORDER_CHAXUN;
}

int CTaskQueryDlg::OnCreate()
{
    // Shares the list filling with the contract query window, so both offer the same names.
    CContractQueryDlg::FillCombos(
        *m_pRecords, GetDlgItemAs<CComboBox>(IDC_CMB_RWD_CX_KHMC), GetDlgItemAs<CComboBox>(IDC_CMB_RWD_CX_GCMC));
    // The combos start with empty texts: an untouched filter matches all.
    SetDlgItemText(IDC_CMB_RWD_CX_KHMC, "");
    SetDlgItemText(IDC_CMB_RWD_CX_GCMC, "");
    return 0;
}

void CTaskQueryDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_CMB_RWD_CX_KHMC, m_strCustomer);
    DDX_Text(dx, IDC_CMB_RWD_CX_GCMC, m_strContract);
    DDX_Text(dx, IDC_EDT_RWD_CX_RWDH, m_strTaskNumber);
}

void CTaskQueryDlg::OnSubmit()
{
    // Must come before EndDialog: it moves the controls' texts into the members the opener reads.
    UpdateData(true);
    EndDialog(IDOK);
}

void CTaskQueryDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
