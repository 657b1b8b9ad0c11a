#pragma once

// The driver list of the records page, with its filters. It owns the
// client's driver rows.

#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "kit/imagelist.h"
#include "kit/uiwnd.h"
#include "rules/recordrules.h"

#include <string>

class CDriverSearchWnd : public CUIWnd {
    Q_OBJECT
public:
    CDriverSearchWnd();
    ~CDriverSearchWnd() override;

    void SetSkinWindowId() override;
    // The records the page reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Shows every driver row in the list again; each row's vehicle text
    // follows its vehicle's current plate and internal number.
    void RefillList();

    // Appends one list row for a driver row.
    void AddRow(const DriverRecord& row);

    // The row whose id text ("JS" + id) is the text, or null.
    DriverRecord* FindRow(const std::string& idText) const;

    // The driver rows in load order (the full load, the reload, the change
    // notices and the form fill it); removing a row from the vector frees
    // it.
    DriverRows m_vecDrivers;

    // The filters of the last search.
    recordrules::DriverFilters m_filters;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // "查询": the rows whose fields equal every non-empty filter.
    void OnSearch();

    CImageList m_imgList;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
