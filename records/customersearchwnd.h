#pragma once

// The customer list of the records page, with its filters.

#include "app/model/plantrecords.h"
#include "kit/imagelist.h"
#include "kit/uiwnd.h"
#include "rules/recordrules.h"

class CCustomerSearchWnd : public CUIWnd {
    Q_OBJECT
public:
    CCustomerSearchWnd();
    ~CCustomerSearchWnd() override;

    void SetSkinWindowId() override;
    // The records the page reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // The name filter: "所有" and the name of every customer in list order.
    void FillNameCombo();

    // The filters of the last search (type, name, settlement method, city).
    recordrules::CustomerFilters m_filters;
    // The filters as their boxes show them now, which a refill keeps the
    // list matched to.
    recordrules::CustomerFilters ShownFilters() const;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // "查询": the customers that pass every filter, the last of the list in
    // the top row.
    void OnSearch();
    void OnListClick(const NotifyInfo& info);

    CImageList m_imgList;
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
