#pragma once

// CMyStatic: the 22 by 22 picture of one vehicle with its internal number
// written over it, on the task cards, in the status strip and in the task
// view. Its right-button menu offers what suits the vehicle's dispatch state;
// a double click shows the vehicle on the monitor map.
//
// An icon knows its vehicle, and the task whose card holds it, only by their
// keys; every command looks them up afresh and does nothing (or says so)
// when they are gone.

#include "app/model/plantrecords.h"
#include "app/model/recordlookup.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <initializer_list>
#include <string>
#include <string_view>

class CMyStatic : public QWidget {
    Q_OBJECT
public:
    // The records the icon and the windows it opens read (the task view
    // sorts the vehicles); without them their lists read as empty.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    explicit CMyStatic(QWidget* parent = nullptr);
    ~CMyStatic() override;

    // Makes the icon a child of parent at rc (22 by 22) with a control id;
    // shown unless told otherwise.
    void Create(QWidget* parent, const QRect& rc, int id, bool visible = true);

    void SetBitmap(const QPixmap& bitmap);
    // The bitmap of a resource number; BitmapNumber() tells it until a
    // bitmap is set otherwise (-1: none known).
    void SetBitmap(const QPixmap& bitmap, int number);
    int BitmapNumber() const { return m_nBitmap; }
    const QPixmap& GetBitmap() const { return m_bitmap; }
    // A fixed text over the bitmap (empty: none).
    void SetText(const std::string& text);
    // The text over the bitmap is the current internal number of the icon's
    // vehicle, read when the icon is drawn.
    void SetTextToVehicleNumber();
    // The text the icon draws now ("" for none).
    std::string DrawnText() const;
    // The record of m_strVehicleId, or null.
    VehicleRecord* Vehicle() const { return m_pRecords->FindVehicle(m_strVehicleId, m_vehicle); }
    // The tooltip (plain text, "\r\n" between lines, wrapped at width); a
    // tip equal to the one set before is not set again.
    void SetTip(const std::string& text, int width);
    // For a tip made of texts (the fields of the record the icon shows, none
    // with a zero byte): true when the icon shows the tip that SetTipOf set
    // for the same texts, so that the tip made again would be the same.
    bool ShowsTipOf(std::initializer_list<std::string_view> texts) const;
    // SetTip, the texts the tip was made of kept for ShowsTipOf.
    void SetTipOf(std::initializer_list<std::string_view> texts, const std::string& tip, int width);
    // SetTip for an icon not shown yet: the tooltip itself is made when the
    // icon is shown or its tip is read, whichever comes first.
    void SetTipWhenShown(const std::string& text, int width);
    // The tip the icon shows (plain text) and its place in its parent; on a
    // card, after the fill the card owes (CTaskCardWnd::BringUpToDate).
    std::string Tip();
    QRect Place();

    // Empties the kept texts and the trip values (a vehicle that left the
    // card's task).
    void ClearVehicle();
    // True while the icon's menu and the command chosen there, or its double
    // click, are running: such an icon is not given to another vehicle.
    bool IsBusy() const { return m_nBusy > 0; }

    // Handlers.
    void OnRButtonDown(const QPoint& pos);
    void OnLButtonDblClk();
    void OnDispatch();
    void OnSortTime();
    void OnSetRepair();
    void OnSetNormal();
    void OnShowPosition();
    void OnReturn();
    void OnCancelTrip();
    void OnVehicleReport();
    void OnDeleteVehicle();
    // Runs a command of the menu by id (700 to 710).
    void OnMenuCommand(int id);

    QColor m_crText = QColor(0, 0, 0);
    QFont m_fontBold;
    std::string m_strVehicleId; // the vehicle's id; the key of every command
    std::string m_strState; // copy of the vehicle's state (status strip)
    std::string m_strNbId; // copy of the vehicle's internal number
    int m_nId = -1; // control id in the parent; on a card the vehicle id as a number
    int m_nForward = 1; // 0: a right-button press goes on to the parent card too
    int m_nProgress = -1; // per cent from the plant to the site, -1 unknown
    int m_nPhase = 0; // 0 no trip, 1 out to the site or at it, 2 returning
    std::string m_strFinishTime; // copy of the vehicle's finishtime
    std::string m_strTaskNo; // the task whose card holds an icon of this vehicle (set by the menu)

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class BusyScope;

    void SetState(const std::string& state);
    void FindTaskOfVehicle();
    // The card's pending fill, then the tooltip SetTipWhenShown left.
    void BringUpToDate();

    QPixmap m_bitmap;
    int m_nBitmap = -1; // the resource number of m_bitmap, -1 unknown
    std::string m_strText;
    bool m_bVehicleNumber = false;
    std::string m_strTip;
    // The texts SetTipOf made m_strTip of, each followed by a zero byte, in
    // one block (a fill compares them for every icon); empty: a tip set
    // otherwise.
    std::string m_strTipTexts;
    // The icon's toolTip() is not empty, kept by the tooltip's change event:
    // a tip cleared from outside (the strip clears its icons' tips) is set
    // again by the next SetTip.
    bool m_bTipSet = false;
    // m_strTip is still to be made the tooltip (SetTipWhenShown), this wide.
    bool m_bTipPending = false;
    int m_nTipWidth = 0;
    mutable VehicleLookup m_vehicle;
    int m_nBusy = 0; // handlers of this icon running now
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
