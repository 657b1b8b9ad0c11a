#include "dispatch/dispatchboardwnd.h"

#include "res/resource.h"

CDispatchBoardWnd::CDispatchBoardWnd() = default;

CDispatchBoardWnd::~CDispatchBoardWnd() = default;

void CDispatchBoardWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN;
}
