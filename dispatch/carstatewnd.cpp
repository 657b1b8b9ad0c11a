#include "dispatch/carstatewnd.h"

#include "app/mainwnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "res/resource.h"

CCarStateWnd::CCarStateWnd() = default;

CCarStateWnd::~CCarStateWnd() = default;

void CCarStateWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_CAR_ZHUANGTAI;
}

void CCarStateWnd::LayoutWithBoard(bool bBoardShown)
{
    auto* pMainWnd = qobject_cast<CMainWnd*>(parentWidget());
    if (!pMainWnd)
        return;
    const CRect rc = pMainWnd->GetClientRect();
    CDispatchBoardWnd* pBoard = pMainWnd->m_pDispatchBoard;
    const bool boardReady = pBoard && pBoard->IsCreated();
    if (bBoardShown) {
        if (boardReady) {
            pBoard->MoveWindow(rc.left + 1, rc.top + 100, rc.Width() - 2, rc.Height() - 250);
            pBoard->ShowWindow(SW_SHOW);
        }
        MoveWindow(rc.left + 1, rc.bottom - 154, rc.Width() - 2, 153);
    } else {
        if (boardReady) {
            pBoard->MoveWindow(rc.left + 1, rc.top + 100, rc.Width() - 2, rc.Height() - 156);
            pBoard->ShowWindow(SW_HIDE);
        }
        MoveWindow(rc.left + 1, rc.top + 100, rc.Width() - 2, rc.Height() - 101);
    }
    ShowWindow(SW_SHOW);
}

void CCarStateWnd::UpdatePageText() {}
