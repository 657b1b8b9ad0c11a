#pragma once

// A presenter over the main window's own pages, as the window gives them:
// what a test refills or removes through it shows on the window.

#include "app/mainwnd.h"
#include "app/presenter.h"

#include <memory>

inline PresenterPages WindowPages(const CMainWnd& main)
{
    return { .pBoard = main.m_pDispatchBoard,
        .pStrip = main.m_pCarState,
        .pMonitor = main.m_pMonitorWnd,
        .pContract = main.m_pContractWnd,
        .pTaskSheet = main.m_pTaskSheet,
        .pCustomerSearch = main.m_pCustomerSearch,
        .pCustomerEdit = main.m_pCustomerEdit,
        .pDriverSearch = main.m_pDriverSearch,
        .pCarManage = main.m_pCarManage,
        .pMarkers = main.m_pMarkerWnd };
}

inline std::unique_ptr<Presenter> WindowPresenter(CMainWnd& main)
{
    auto presenter = std::make_unique<Presenter>();
    presenter->SetPages(WindowPages(main));
    presenter->SetState(&main.State());
    return presenter;
}
