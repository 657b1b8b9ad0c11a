#pragma once

// The contract query window "工程合同管理查询": a customer name and a
// contract name that narrow the contract page's tree.

#include "app/model/plantrecords.h"
#include "kit/uiwnd.h"

#include <string>

class CComboBox;

class CContractQueryDlg : public CUIWnd {
    Q_OBJECT
public:
    CContractQueryDlg();
    ~CContractQueryDlg() override;

    void SetSkinWindowId() override;
    // The records the window reads; without them its lists read as empty.
    void SetRecords(const PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }

    // Every customer's name of the records into the first combo and every
    // contract's project name into the second, in list order.
    static void FillCombos(const PlantRecords& records, CComboBox* pCustomers, CComboBox* pContracts);

    // Read by the opener after OK. The number, the internal number and the
    // two dates take part in no filter.
    std::string m_strCustomer;
    std::string m_strContract;
    std::string m_strNumber;
    std::string m_strInnerNumber;
    std::string m_strStart;
    std::string m_strEnd;

    void OnSubmit();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnCloseBox();
    const PlantRecords* m_pRecords = &PlantRecords::Empty();
};
