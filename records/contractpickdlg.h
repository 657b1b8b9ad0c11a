#pragma once

// The contract picker "选择工程合同": the plant's contracts, newest first,
// searched by project name; the chosen one goes into the task sheet's form.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CContractPickDlg : public CUIWnd {
    Q_OBJECT
public:
    CContractPickDlg();
    ~CContractPickDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // The rows: every contract (or those whose project name holds filter),
    // each above the ones before it.
    void FillList(const std::string& filter = std::string());

    std::string m_strSearch;
    // The chosen contract, read by the opener after OK (empty when no row
    // was marked).
    std::string m_strContractNumber;
    std::string m_strContractName;
    std::string m_strSiteName;
    std::string m_strContractType;
    std::string m_strState;
    std::string m_strCustomerName;
    std::string m_strLinkman;
    std::string m_strTel;
    std::string m_strMobile;

    void OnSearch();
    void OnRefresh();
    void OnSelect();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
