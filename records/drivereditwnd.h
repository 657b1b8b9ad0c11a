#pragma once

// The driver form of the records page: a driver added or changed and sent
// to the server.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <QPointer>

#include <string>

class CDriverSearchWnd;
class PageHost;

class CDriverEditWnd : public CUIWnd {
    Q_OBJECT
public:
    CDriverEditWnd();
    ~CDriverEditWnd() override;

    void SetSkinWindowId() override;
    // The records the page reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The driver rows that a save updates.
    void SetDriverSearch(CDriverSearchWnd* pDriverSearch);

    // Fills the vehicle combo with every vehicle that has an internal
    // number, as "plate(internal number)", ordered by internal number; the
    // text in the combo stays, its vehicle highlighted.
    void FillVehicleCombo();
    // Makes the combo's row of the vehicle text the current one (none when
    // no vehicle is offered under that text), keeping the text.
    void HighlightVehicle();
    // The id of the first vehicle whose "plate(internal number)" is the
    // text; empty when none.
    std::string FindVehicleIdByText(const std::string& text) const;

    // The form texts; the driver id (without "JS") is shown in no control.
    std::string m_strName;
    std::string m_strVehicleText;
    std::string m_strBodyID;
    std::string m_strLicenceNum;
    std::string m_strDriverID;
    // Empties every form text, the driver id too (the logout).
    void ClearForm();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // "保存": an add in form mode 1, an update in mode 2.
    void OnSave();
    const PageHost* m_pHost = nullptr;
    QPointer<CDriverSearchWnd> m_pDriverSearch;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
