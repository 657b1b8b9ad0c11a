/*
 * Lists the dispatch notes of one task as fetched from the server and prints the note of a chosen
 * row. The task number, the title and the records must be set before the window is created,
 * because OnCreate uses them at once. A right click leaves its row in m_nMenuRow, which OnPrint
 * reads back to copy that row's texts for the print windows. Where a message box, menu or dialog
 * may have seen the window destroyed, a QPointer is tested before members are used again.
 */
#include "dispatch/receiptdlg.h"

#include "app/model/records.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/postorsay.h"
#include "app/support/logs.h"
#include "dispatch/boardlinks.h"
#include "dispatch/printsetdlg.h"
#include "dispatch/printviewdlg.h"
#include "dispatch/transportnote.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/menu.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/receiptrules.h"

#include <QCursor>
#include <QPointer>

CReceiptDlg::CReceiptDlg()
{
    OnCommand(IDC_BTN_2, &CReceiptDlg::OnConfirm);
    OnCommand(IDC_BTN_3, &CReceiptDlg::OnCloseBox);
    OnCommand(IDC_BTN_1, &CReceiptDlg::OnCloseBox);
    OnNotify(IDC_LSTCTRL_1, NM_RCLICK, &CReceiptDlg::OnListRClick);
    OnCommand(ID_RESULTS_PRINT, &CReceiptDlg::OnPrint);
    OnCommand(ID_RESULTS_DISPATCH, &CReceiptDlg::OnMenuDispatch);
    OnCommand(ID_RESULTS_CONFIG, &CReceiptDlg::OnMenuConfig);
}

CReceiptDlg::~CReceiptDlg() = default;

void CReceiptDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_HUIDAN;
}

CListCtrl* CReceiptDlg::List() const
{
    return GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_1);
}

int CReceiptDlg::OnCreate()
{
    if (!InitControls())
        return -1;
    // A failed load does not fail creation: the window still opens, with its columns and no rows.
    LoadResults();
    return 0;
}

bool CReceiptDlg::InitControls()
{
    // LoadResults uses the list without a check and relies on this one.
    if (!List() || !GetDlgItem(IDC_STA_1))
        return false;
    SetDlgItemText(IDC_STA_1, m_strTitle);
    SetWindowText(m_strTitle);
    List()->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    List()->SetSingleSelection(true);
    // Writes the three edit members to their controls, so values the opener put there before
    // creation appear.
    UpdateData(false);
    return true;
}

void CReceiptDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_rwdID, m_strRwdEdit);
    DDX_Text(dx, IDC_EDT_biaohao, m_strGradeEdit);
    DDX_Text(dx, IDC_EDT_total, m_strTotalEdit);
}

void CReceiptDlg::LoadResults()
{
    CListCtrl* pList = List();
    int nColumn = 0;
    // Column numbers come from the order of kColumns; the whole columns below and the kCol indexes
    // OnPrint reads with have to match it.
    for (const receiptrules::ColumnTitle& c : receiptrules::kColumns)
        pList->InsertColumn(nColumn++, c.pszTitle, LVCFMT_LEFT, c.nWidth);
    // The numbers, the plate, the volume and the time.
    pList->SetWholeColumns({ 0, 1, 2, 3, 5, 13 });

    QPointer<CReceiptDlg> self(this);
    const PlantRecords* pRecords = m_pRecords;
    const net::Reply reply = PostOrSay(this, g_strScheduleUrl, boardreq::TaskNotesRequest(m_strTaskNo),
        { .postFailed = net::Say::Text("派车结果获取失败") }, { .form = net::ReplyForm::Documents });
    if (reply.outcome == net::Outcome::PostFailed)
        return;
    // A vehicle id without a record yields an empty optional, leaving ReadResults to decide what
    // the row shows.
    const receiptrules::ResultsList results = receiptrules::ReadResults(reply.text, [pRecords](const std::string& id) {
        std::optional<receiptrules::VehicleTexts> texts;
        if (const VehicleRecord* v = pRecords->FindVehicle(id))
            texts = receiptrules::VehicleTexts { v->nb_ID.str(), v->code.str() };
        return texts;
    });
    for (const std::string& line : results.trace)
        WriteTraceLog(line);
    // The rows are inserted only after these boxes are closed, so the list stays empty behind
    // them. If the window goes while a box is open, pList goes with it, hence the return.
    for (const std::string& msg : results.errors) {
        kit::MessageBox(this, msg, g_strBoxName, MB_OK);
        if (!self)
            return;
    }
    pList->InsertRows(0, results.rows);
}

void CReceiptDlg::OnListRClick(const NotifyInfo& info)
{
    CListCtrl* pList = List();
    const int nRow = pList ? info.item : -1;
    // The total row is no note: it offers nothing to print.
    if (!receiptrules::OffersRowMenu(nRow, pList ? pList->GetItemCount() : 0, m_bNoMenu)) {
        // Forgetting the earlier row keeps a print command from acting on a row that was not
        // clicked last.
        m_nMenuRow = -1;
        return;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_RESULTS_PRINT, "打印");
    menu.AppendMenu(MF_STRING, ID_RESULTS_DISPATCH, "调度");
    menu.AppendMenu(MF_STRING, ID_RESULTS_CONFIG, "配置");
    QPointer<CReceiptDlg> self(this);
    const int nChosen = menu.TrackPopupMenu(QCursor::pos(), this, true);
    if (!self)
        return;
    // The row must be stored before the command is sent, because OnPrint takes it from m_nMenuRow.
    m_nMenuRow = nRow;
    if (nChosen != 0)
        SendCommand(nChosen);
}

void CReceiptDlg::OnMenuDispatch()
{
    kit::MessageBox(this, "调度", std::string(), MB_OK);
}

void CReceiptDlg::OnMenuConfig()
{
    kit::MessageBox(this, "配置", std::string(), MB_OK);
}

void CReceiptDlg::OnPrint()
{
    CListCtrl* pList = List();
    // The row is checked against the list again, as the print command can arrive without a menu
    // choice, when m_nMenuRow is still -1.
    if (!pList || m_nMenuRow < 0 || m_nMenuRow >= pList->GetItemCount())
        return;
    // Everything the print-out shows is copied now: the task and its
    // customer and plant, and the row's texts.
    PrintParams params;
    params.nRowCount = 0;
    params.nPage = m_nMenuRow;
    params.pOwner = this;
    params.task = transportnote::CopyTaskForNote(*m_pRecords, m_pRecords->FindTask(m_strTaskNo));
    params.row.strNbId = pList->GetItemText(m_nMenuRow, receiptrules::kColNbId);
    params.row.strVolume = pList->GetItemText(m_nMenuRow, receiptrules::kColVolume);
    params.row.strProject = pList->GetItemText(m_nMenuRow, receiptrules::kColProject);
    params.row.strGrade = pList->GetItemText(m_nMenuRow, receiptrules::kColGrade);
    params.row.strDriver = pList->GetItemText(m_nMenuRow, receiptrules::kColDriver);
    std::vector<std::string> plates, states;
    // The trip number depends on the other notes of the same vehicle, so plates and states are
    // gathered from the whole list, at the same indexes as m_nMenuRow.
    for (int i = 0; i < pList->GetItemCount(); ++i) {
        plates.push_back(pList->GetItemText(i, receiptrules::kColPlate));
        states.push_back(pList->GetItemText(i, receiptrules::kColState));
    }
    params.row.strTrip = receiptrules::TripOfRow(plates, states, m_nMenuRow);

    QPointer<CReceiptDlg> self(this);
    CPrintSetDlg setDlg;
    if (setDlg.DoModal(this) != IDOK || !self)
        return;
    // Read only after OK, since that is when the settings window stores the choice.
    params.nLayout = PrintLayout();
    CPrintViewDlg view;
    view.SetPrintData(&transportnote::DrawTransportNote, params);
    view.DoModal(this);
}

void CReceiptDlg::OnConfirm()
{
    // When the edits cannot be read back, the window stays open.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CReceiptDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
