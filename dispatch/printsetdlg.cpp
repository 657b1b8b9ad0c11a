/*
 * Offers four layouts as radio buttons; OK stores the index of the first checked one before the
 * dialog ends, and cancelling leaves the stored layout as it was.
 */
#include "dispatch/printsetdlg.h"

#include "dispatch/boardlinks.h"
#include "res/resource.h"

CPrintSetDlg::CPrintSetDlg()
{
    OnCommand(IDC_BTN_OK, &CPrintSetDlg::OnConfirm);
    OnCommand(IDC_BTN_CANCEL, &CPrintSetDlg::OnCloseBox);
}

CPrintSetDlg::~CPrintSetDlg() = default;

void CPrintSetDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_PRINT_SET;
}

int CPrintSetDlg::OnCreate()
{
    for (int id : { IDC_BTN_OK, IDC_BTN_CANCEL, IDC_RAD_ALL, IDC_RAD_CONCISE, IDC_RAD_HALF, IDC_RAD_HALF_CONCISE }) {
        if (!GetDlgItem(id))
            return -1;
    }
    CheckDlgButton(IDC_RAD_ALL, true);
    return 0;
}

void CPrintSetDlg::OnConfirm()
{
    // The place in this array is the layout number, so IDC_RAD_HALF is stored as 2; reordering it
    // changes what the drawing routine receives.
    const int radios[] = { IDC_RAD_ALL, IDC_RAD_CONCISE, IDC_RAD_HALF, IDC_RAD_HALF_CONCISE };
    for (int nLayout = 0; nLayout < 4; ++nLayout) {
        if (IsDlgButtonChecked(radios[nLayout])) {
            SetPrintLayout(nLayout);
            break;
        }
    }
    EndDialog(IDOK);
}

void CPrintSetDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
