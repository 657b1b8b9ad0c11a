#pragma once

// CTaskCardWnd: the card of one delivery task on the dispatch board. It
// shows the task's summary, site, trips, volumes and progress, and the icons
// of the vehicles working for it, each placed by where the vehicle is:
// waiting at the plant, on the road (above the progress bar on the way out,
// below it on the way back) or at the site. Its right-button menu depends on
// what lies under the cursor: a vehicle, the plant picture, the site picture
// or the work area.
//
// A task owns its card (TaskRecord::card); the card is a hidden child of the
// board's card panel until the panel shows it. The card owns its vehicle
// icons; a dropped icon is destroyed through the event loop.

#include "app/model/plantrecords.h"
#include "kit/rangectrl.h"
#include "kit/uiwnd.h"

#include <QPixmap>
#include <QPointer>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CMyStatic;
struct TaskRecord;
struct VehicleRecord;

class CTaskCardWnd : public CUIWnd {
    Q_OBJECT
public:
    CTaskCardWnd();
    ~CTaskCardWnd() override;

    void SetSkinWindowId() override;
    // The records the card and the windows it opens read (the task view
    // sorts the vehicles); without them their lists read as empty.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    bool UsesSkinControl(int id) const override;

    // Creates the card of a task as a hidden child of the board's card panel
    // (control id 109; pParent: the panel's CardParent(), null for the
    // board's own panel), gives it to the task and sets its task number and
    // summary tip; the card and its icons read pRecords. Null when there is
    // no panel or the skin fails. A card the task had before is destroyed.
    static CTaskCardWnd* CreateForTask(TaskRecord& task, PlantRecords* pRecords, QWidget* pParent = nullptr);

    // Adds a hidden icon for the vehicle (id = the vehicle id as a number,
    // the card's vehicle bitmap, the vehicle's internal number as text, its
    // first tip, progress -1, phase 0) unless the card holds one; returns the
    // new icon, or null when the card had one already.
    CMyStatic* AddVehicleIcon(const VehicleRecord& vehicle);
    // The first icon of the vehicle, or null.
    CMyStatic* FindVehicleIcon(const std::string& vehicleId) const;
    // Takes the vehicle's first icon off the card and destroys it; false when
    // there was none.
    bool RemoveVehicleIcon(const std::string& vehicleId);
    // The one-key and automatic receipts: from the front, every icon without
    // vehicle or trip is taken off and destroyed, up to the first icon with
    // both. True when icons remain.
    bool ClearFinishedIcons();

    // Writes the task's texts into the card, lays its controls out and
    // places its vehicle icons; icons of vehicles that no longer work for the
    // task are dropped. Given the card's own task.
    void FillFromTask(TaskRecord* pTask);
    // FillFromTask for the many reports of the card's trucks: a card shown
    // now is filled at once; on a hidden card the icons of vehicles that left
    // the task are dropped and the map's marker nodes checked now, and the
    // texts, bitmaps, tips and places wait for the card's show or for the
    // first read of them (BringUpToDate), whichever comes first.
    void FillWhenSeen(TaskRecord* pTask);
    // The same as the card panel fills a card it shows (a blank site name is
    // taken from the contract's site marker, the site picture follows the
    // site name, the card is not repainted).
    void FillFromPanel(TaskRecord* pTask);
    // Does the fill that the card still owes, if any: the one place every
    // read of the card's state goes through (the kit's reads of its
    // controls, its icons' tips, bitmaps and places, its show).
    void BringUpToDate() override;
    bool HasPendingFill() const { return m_bFillPending; }
    // The summary tip of the summary line, the site name and the trip count.
    void UpdateTaskTooltip();
    // Places the controls of the top row for a card rectangle (client
    // co-ordinates).
    void LayoutControls(const CRect& rcCard);

    // Commands.
    void OnVehicleReturn();
    void OnCancelTrip();
    void OnShowVehiclePosition();
    void OnTransportState();
    void OnVehicleReport();
    void OnDeleteVehicle();
    void OnPlantPosition();
    void OnDispatchTask();
    void OnTaskView();
    void OnTaskReport();
    void OnReceipt();
    void OnDispatchResults();
    void OnSitePosition();
    void OnUnloadList();
    void OnWaybills();
    // Runs a menu command by id (600 to 630).
    void OnMenuCommand(int id);

    // Mouse handlers, positions in card co-ordinates.
    void OnRButtonDown(const QPoint& pos);
    void OnLButtonDown(const QPoint& pos);
    void OnLButtonDblClk(const QPoint& pos);

    // The icon that the last right-click, double click or icon menu chose
    // (its m_nId); the vehicle commands act on it.
    int m_nSelectedId = 0;
    std::string m_strTaskNo;
    // The vehicle icons in the order they were added.
    std::vector<QPointer<CMyStatic>> m_vecIcons;
    QPixmap m_bmpCar; // 179, given to new icons
    QPixmap m_bmpPumpWorking; // 174, a pump truck with its ignition on
    QPixmap m_bmpPump; // 175, a pump truck

    // Commands of the card's task, site and work-area menus; its vehicle
    // menu is the vehicle's (rules/vehiclemenu.h).
    enum : int {
        ID_CARD_PLANT_POSITION = 606,
        ID_CARD_DISPATCH = 607,
        ID_CARD_TASK_MANAGER = 608,
        ID_CARD_TASK_VIEW = 609,
        ID_CARD_TASK_REPORT = 610,
        ID_CARD_RECEIPT = 611,
        ID_CARD_DISPATCH_RESULTS = 612,
        ID_CARD_SITE_POSITION = 613,
        ID_CARD_UNLOAD_LIST = 614,
        ID_CARD_WAYBILLS = 615,
    };

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Fill(TaskRecord* pTask, bool bFromPanel);
    // The parts of a fill that others see at once: the map's marker nodes,
    // the task's site name taken from its contract (panel), the icons of
    // vehicles that left the task dropped.
    void SettleFromTask(TaskRecord& task, bool bFromPanel);
    // The rest: labels, progress, site picture, the icons' bitmaps, tips,
    // trace lines and places.
    void Present(TaskRecord& task, const std::string& siteLabel, bool bFromPanel);
    void DropDepartedIcons(const TaskRecord& task);
    void PlaceIcons(TaskRecord& task, const std::string& project, bool bFromPanel);
    CMyStatic* SelectedIcon() const;
    VehicleRecord* SelectedVehicle() const;
    void DropIcon(std::size_t index);
    void SetLabel(int id, const std::string& text);
    void Schedule(bool bCancel);
    void OpenMarker(int labelId, const char* missingText);

    QPixmap m_bmpBackground;
    // What SetLabel last set, by label id: a dozen labels, looked through in turn.
    std::vector<std::pair<int, std::string>> m_labelTexts;
    QPointer<CProgressCtrl> m_pProgress; // the progress bar of the skin, found once
    std::optional<CRect> m_rcLaidOut; // the card rect LayoutControls last laid out
    bool m_bTaskTipLater = false; // UpdateTaskTooltip waits for the controls
    bool m_bFillPending = false; // FillWhenSeen left the card's fill for its show or a read
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
