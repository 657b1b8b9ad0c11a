// The page refills and the small removals and marker calls that go with
// them, under the names the pages call: the presenter does them.

#include "app/mainwnd.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"

void CMainWnd::RefillCustomerList()
{
    m_presenter.RefillCustomerList();
}

void CMainWnd::RefillContractTree()
{
    m_presenter.RefillContractTree();
}

void CMainWnd::RefillMonitorTree()
{
    m_presenter.RefillMonitorTree();
}

void CMainWnd::RefillTaskTree()
{
    m_presenter.RefillTaskTree();
}

// The presenter's answer goes back to the calling page unchanged, so what true and false stand for
// is settled there.
bool CMainWnd::DeleteTask(TaskRecord* pHead, const std::string& taskNo)
{
    return m_presenter.DeleteTask(pHead, taskNo);
}

void CMainWnd::OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId)
{
    m_presenter.OnVehicleDeleted(pHead, vehicleId);
}

void CMainWnd::ShowMarkerNode(const std::string& scriptId, const std::string& mode)
{
    m_presenter.ShowMarkerNode(scriptId, mode);
}

void CMainWnd::HideUnusedTaskMarkers(const std::string& plant, const std::string& site)
{
    m_presenter.HideUnusedTaskMarkers(plant, site);
}

void CMainWnd::RemoveDriverRow(const std::string& driverId)
{
    m_presenter.RemoveDriverRow(driverId);
}

void CMainWnd::ClearCustomerForm()
{
    m_presenter.ClearCustomerForm();
}

// The list head passed in has no name and is ignored: the search runs over the global task list,
// whatever list the caller holds. When the number is not found, plant and site keep the texts they
// came in with, so a caller that must notice a miss has to empty them first.
void CMainWnd::GetTaskPlaces(TaskRecord*, const std::string& taskNo, std::string& plant, std::string& site)
{
    if (const TaskRecord* t = FindTask(g_pTaskHead, taskNo)) {
        // Both texts are copied out, so they outlive the record.
        plant = t->changqu;
        site = t->gd_name;
    }
}
