#include "records/gradepickdlg.h"

#include "kit/listctrl.h"
#include "res/resource.h"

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

const std::vector<std::string>& CGradePickDlg::Grades()
{
    static const std::vector<std::string> grades = {
        "C10",
        "C15",
        "C20",
        "C25",
        "C25P6",
        "C30",
        "C30P6",
        "C30P8",
        "C30无收缩性",
        "C35",
        "C35P8",
        "C35抗折4.5",
        "C35抗折5.0",
        "C40",
        "C40P8",
        "C45",
        "C45P8",
        "C50",
        "C55",
        "C60",
        "C65",
    };
    return grades;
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
    for (const std::string& grade : Grades())
        rows.push_back({ grade, "0.00" });
    pList->InsertRows(0, rows);
    return 0;
}

void CGradePickDlg::OnSelect()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCYL_TABLE);
    const int nRow = pList ? pList->GetSelectionMark() : -1;
    m_strGrade = nRow >= 0 && nRow < pList->GetItemCount() ? pList->GetItemText(nRow, 0) : std::string();
    EndDialog(IDOK);
}

void CGradePickDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
