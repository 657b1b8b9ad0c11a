// Push handlers of the main window that bring records in: the vehicle
// groups ("1009"), the vehicles ("1011") and the server's logout notice
// ("1001").

#include "app/mainwnd.h"

#include "app/model/recordfields.h"
#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/pushmessages.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/heldcalls.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"

#include <QTimer>

bool CMainWnd::OnPushGroup(const Json::Value& body)
{
    const std::string groupname = JsonText(body, "groupname");
    GroupRecord* group = FindGroup(groupname);
    if (!group)
        group = AppendGroup();
    g_pGroupCur = group;
    fields::Group::ForEach(
        [&](const fields::Field& field, auto member) { *member(*group) = JsonText(body, field.key); });

    const std::string relation = group->relation;
    const std::string parentName = relation.substr(0, relation.find(','));
    if (m_pCarManage) {
        if (CTreeCtrl* pTree = m_pCarManage->Tree()) {
            HTREEITEM root = m_pCarManage->RootItem();
            HTREEITEM parent = m_pCarManage->FindTreeItemByText(root, parentName);
            HTREEITEM item = m_pCarManage->FindTreeItemByText(root, groupname);
            if (!parent)
                parent = pTree->InsertItem(parentName, 2, 2, root);
            if (!groupname.empty() && !item)
                pTree->InsertItem(groupname, 6, 6, parent);
        }
    }
    if (g_pPushSocket)
        g_pPushSocket->Send(MakeGroupAckMessage(group->groupid));
    QueueMonitorTreeRefill();
    return true;
}

void CMainWnd::QueueMonitorTreeRefill()
{
    // The groups and vehicles arrive one message each after the login: the
    // monitor page's tree is filled once, when the burst is over.
    if (m_bMonitorRefillQueued)
        return;
    m_bMonitorRefillQueued = true;
    kit::QueueCall(this, [this] {
        m_bMonitorRefillQueued = false;
        RefillMonitorTree();
    });
}

bool CMainWnd::OnPushVehicle(const Json::Value& body)
{
    WriteTraceLog("1011", m_strLastMessage);
    const std::string code = JsonText(body, "code");
    const std::string id = JsonText(body, "id");
    if (code.empty() || !IsIntegerText(id))
        return true;

    VehicleRecord* vehicle = FindVehicle(id);
    if (!vehicle)
        vehicle = FindVehicleByPlate(code);
    if (!vehicle) {
        vehicle = AppendVehicle();
        vehicle->inPlant = false;
        vehicle->plantMarkerId = -1;
        vehicle->state = "空闲";
    }
    g_pVehicleCur = vehicle;
    fields::Vehicle::ForEach(
        [&](const fields::Field& field, auto member) { *member(*vehicle) = JsonText(body, field.key); });

    const std::string label = vehicle->code + "(" + vehicle->nb_ID + ")";
    WriteTraceLog(label);
    if (m_pCarManage && !vehicle->groupname.empty()
        && !m_pCarManage->FindTreeItemByPrefix(m_pCarManage->RootItem(), vehicle->code + "("))
        m_pCarManage->InsertVehicleItem(vehicle->groupname, label);
    QueueMonitorTreeRefill();
    return true;
}

bool CMainWnd::OnPushLogout(const Json::Value&)
{
    kit::MessageBox(this, "注销成功", g_strBoxName, MB_OK);
    // The box ran a loop of its own: the socket is looked up again. Still
    // logged in, the session is not left without its socket.
    if (!g_pPushSocket)
        return true;
    g_pPushSocket->Close();
    if (!g_strKey.empty()) {
        // The logout runs after this receive call, not under its handler.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!g_strKey.empty())
                    OnPushLinkLost("the server logged the push connection out");
            },
            Qt::QueuedConnection);
    }
    return true;
}

std::string CMainWnd::FormatVehicleLabel(const std::string& vehicleId)
{
    if (const VehicleRecord* v = FindVehicle(vehicleId))
        return v->code + "(" + v->nb_ID + ")";
    return {};
}
