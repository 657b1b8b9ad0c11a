/*
 * Lists the grades from taskrules::Grades when the dialog is created and hands the first column of
 * the marked row back through m_strGrade, which is set before the dialog ends with IDOK.
 */
#include "records/gradepickdlg.h"

#include "kit/listctrl.h"
#include "res/resource.h"
#include "rules/taskrules.h"

CGradePickDlg::CGradePickDlg()
{
    OnCommand(IDC_BTN_RWD_GCYL_SELECT, &CGradePickDlg::OnSelect);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CGradePickDlg::OnCloseBox);
}

CGradePickDlg::~CGradePickDlg() = default;

void CGradePickDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_RWD_GCYL;
}

int CGradePickDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCYL_TABLE);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    pList->SetSingleSelection(true);
    pList->InsertColumn(0, "标号", LVCFMT_LEFT, 150);
    pList->InsertColumn(1, "单价", LVCFMT_LEFT, 150);
    pList->SetWholeColumns({ 0, 1 });
    std::vector<std::vector<std::string>> rows;
    // The price cell is the same fixed text in each row; OnSelect reads column 0 alone.
    for (const std::string& grade : taskrules::Grades())
        rows.push_back({ grade, "0.00" });
    pList->InsertRows(0, rows);
    return 0;
}

void CGradePickDlg::OnSelect()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCYL_TABLE);
    const int nRow = pList ? pList->GetSelectionMark() : -1;
    // With no list or no mark the row is -1, which gives an empty string; the dialog still ends
    // with IDOK.
    m_strGrade = nRow >= 0 && nRow < pList->GetItemCount() ? pList->GetItemText(nRow, 0) : std::string();
    EndDialog(IDOK);
}

void CGradePickDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
