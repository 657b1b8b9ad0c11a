#pragma once

// The customer picker "快速查找": a modal window of the contract page that
// lists the plant's customers, finds them by name and gives back the one
// chosen. The caller runs it with DoModal and reads the results after OK.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CCustomerPickDlg : public CUIWnd {
    Q_OBJECT
public:
    CCustomerPickDlg();
    ~CCustomerPickDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // The name search text.
    std::string m_strSearchName;
    // The chosen customer, read by the caller after OK: the number (without
    // "KH"), name, type, receipt settlement, settlement method, contact
    // name, contact phone and contact mobile. Empty when no row was chosen.
    std::string m_strNumber;
    std::string m_strName;
    std::string m_strType;
    std::string m_strHuidan;
    std::string m_strJiesuan;
    std::string m_strLinkman;
    std::string m_strLinkTel;
    std::string m_strLinkMobile;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnSearch();
    void OnRefresh();
    void OnSelect();
    void OnCloseBox();
    // Shows the customers whose name contains the text (every customer for
    // an empty text), the last of the list in the top row.
    void FillList(const std::string& name);
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
