#pragma once

// CTask_situation: the task view "任务查看" of one delivery task. It shows
// the task's main figures, the vehicles now working for it in four boxes by
// where they are in the delivery cycle ("在厂", "去程", "在工地", "返程"),
// and on request every dispatch of the task from the server. A right click on
// a vehicle offers the task card's vehicle actions.
//
// The view keeps the task's number only. Before each action and redraw it
// looks the task and its card up again, and it closes when the task is gone
// (deleted by a change notice, a reload or a logout while it is open).

#include "app/model/plantrecords.h"
#include "dispatch/taskwatch.h"
#include "kit/uiwnd.h"

#include <QPointer>

#include <string>
#include <vector>

class CMyStatic;
class CTaskCardWnd;
struct TaskRecord;

class CTask_situation : public CUIWnd {
    Q_OBJECT
public:
    CTask_situation();
    ~CTask_situation() override;

    void SetSkinWindowId() override;
    // The records the window reads and sorts; without them its lists read
    // as empty.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Fills the figures from the task (the card's opener does this).
    void FillFromTask(const TaskRecord& task);

    // Rebuilds the vehicle icons in the four boxes from the task's card; the
    // view closes when the task is gone.
    void DrawVehicles();
    // A right click at a point of the view: the vehicle menu of the icon
    // under it, if any.
    void OnRButtonDown(const QPoint& pos);
    // "查看所有用车信息": the task's dispatches from the server.
    void OnQueryAll();
    // Runs a vehicle menu command (620 to 625) for the vehicle last chosen.
    void OnMenuCommand(int id);

    // Exchanged with the edits.
    std::string m_strTaskNo;
    std::string m_strGrade;
    std::string m_strProject;
    std::string m_strPourPos;
    std::string m_strPlanned;
    std::string m_strDelivered;
    std::string m_strDistance;
    std::string m_strTrips;
    // The task's number, the key of every look-up and the request.
    std::string m_strRwdId;
    // The view's own icons, children of the view; the icon at position i
    // has control id 8000 + i.
    std::vector<QPointer<CMyStatic>> m_vecIcons;

    enum : int {
        kFirstIconId = 8000,
    };

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange& dx) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The task's card, looked up again; null when the task or card is gone
    // (the view is then closed).
    CTaskCardWnd* CardOrClose();
    void OnCardDestroyed();
    void DeleteIcons();
    void OnCloseBox();

    // The vehicle of the last menu.
    std::string m_strMenuVehicleId;
    TaskWatch m_watch;
    bool m_bClosing = false;
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
