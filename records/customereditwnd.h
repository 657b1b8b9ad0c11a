#pragma once

// The customer form of the records page: a customer added or changed and
// sent to the server.

#include "app/model/plantrecords.h"
#include "app/pagepresenter.h"
#include "kit/uiwnd.h"
#include "rules/recordrules.h"

#include <array>
#include <string>

class PageHost;
struct CustomerRecord;

class CCustomerEditWnd : public CUIWnd {
    Q_OBJECT
public:
    CCustomerEditWnd();
    ~CCustomerEditWnd() override;

    void SetSkinWindowId() override;
    // The presenter that refills the customer list and empties the form
    // after a save; without it the page does neither.
    void SetPresenter(PagePresenter* pPresenter) { m_pPresenter = pPresenter ? pPresenter : &PagePresenter::None(); }
    // The records the page reads and adds a customer to; without them its
    // lists read as empty and stay so.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);

    // The form texts, exchanged with the controls by UpdateData. The
    // toolbar's update loads a row into them ("KH" + number first); the
    // main window's ClearCustomerForm empties them.
    recordrules::CustomerForm m_form;

    // The form's controls by the customer list's column (the texts of
    // CustomerForm::Columns).
    static const std::array<int, fields::Customer::kColumns> kControls;

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    const PageHost* m_pHost = nullptr;
    // "保存": an add in form mode 1, an update in mode 2.
    void OnSubmit();
    PagePresenter* m_pPresenter = &PagePresenter::None();
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
