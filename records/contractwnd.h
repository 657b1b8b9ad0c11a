#pragma once

// The contract page: the contracts by customer in the page's tree and one
// contract in the form, added, changed and deleted on the server.

#include "app/model/plantrecords.h"
#include "app/pagepresenter.h"
#include "kit/uiwnd.h"
#include "rules/contractrules.h"

#include <string>

class PageHost;
class CTreeCtrl;
struct ContractRecord;

class CContractWnd : public CUIWnd {
    Q_OBJECT
public:
    CContractWnd();
    ~CContractWnd() override;

    void SetSkinWindowId() override;
    // The presenter that refills the contract tree; without it the refresh
    // button does nothing.
    void SetPresenter(PagePresenter* pPresenter) { m_pPresenter = pPresenter ? pPresenter : &PagePresenter::None(); }
    // The records the page reads, adds a contract to and deletes one from;
    // without them its lists read as empty and stay so.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);

    // The site combo of the form: the name of every site marker in list
    // order.
    void FillSiteCombo();
    // Empties the form (the customer number too) and sets both dates to
    // today.
    void ClearForm();

    // The page's tree of customers and their contracts.
    CTreeCtrl* ContractTree() const;

    // The form's texts (exchanged with the controls) and the customer
    // number of the contract in the form.
    contractrules::ContractForm m_form;
    std::string m_strCustomerNumber;
    // 1 while a new contract is entered, 2 while one is changed.
    int m_nEditMode = 0;
    // The number of the contract that "修改" loaded: what its save sends.
    std::string m_strLoadedBianhao;

    // The number of the contract "修改" loaded while the form is being
    // edited; empty otherwise.
    std::string EditedContractNumber() const;

    // The handlers, also driven by tests.
    void OnAdd();
    void OnUpdate();
    void OnDelete();
    void OnSave();
    void OnCancel() override;
    void OnQuery();
    void OnRefresh();
    void OnChooseCustomer();
    void OnSiteEditUpdate();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnTreeClick(const NotifyInfo& info);
    void EnterViewMode();
    void EnterEditMode();
    // The contract of the tree's selected item, by the item's key; null for
    // a customer item or a contract that is gone.
    ContractRecord* SelectedContract() const;
    void ShowForm(const ContractRecord& contract);
    void ReadDates();
    void WriteDates();
    // Posts the permission check; false (after its message) when the
    // change may not go on.
    bool CheckPermission(const std::string& bianhao, const std::string& refusal);

    const PageHost* m_pHost = nullptr;
    bool m_bEditing = false;
    PagePresenter* m_pPresenter = &PagePresenter::None();
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
