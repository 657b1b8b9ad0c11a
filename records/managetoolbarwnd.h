#pragma once

// The management toolbar of the records page: add, update, delete and
// search, and the choice of the record kind (customers, drivers, vehicles).

#include "app/pagepresenter.h"
#include "kit/uiwnd.h"

#include <QPointer>

class CDriverEditWnd;
class PageHost;

class CManageToolbarWnd : public CUIWnd {
    Q_OBJECT
public:
    CManageToolbarWnd();
    ~CManageToolbarWnd() override;

    void SetSkinWindowId() override;
    // The presenter that empties the customer form for an add; without it
    // the form keeps its texts.
    void SetPresenter(PagePresenter* pPresenter) { m_pPresenter = pPresenter ? pPresenter : &PagePresenter::None(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The driver form that an add empties.
    void SetDriverEdit(CDriverEditWnd* pDriverEdit);

    // The record kind chosen: customers when m_bCustomerKind is set, vehicles
    // when m_bVehicleKind is set, drivers when neither is.
    bool m_bCustomerKind = true;
    bool m_bVehicleKind = false;

    // The kind radios. The vehicle radio is also chosen by the program when
    // a vehicle without internal number is to get one.
    void OnCustomerRadio();
    void OnDriverRadio();
    void OnVehicleRadio();

protected:
    int OnCreate() override;

private:
    void OnAdd();
    void OnUpdate();
    void OnDelete();
    void OnSearch();
    // The four buttons enabled or disabled together.
    void EnableButtons(bool bEnable);
    const PageHost* m_pHost = nullptr;
    QPointer<CDriverEditWnd> m_pDriverEdit;
    PagePresenter* m_pPresenter = &PagePresenter::None();
};
