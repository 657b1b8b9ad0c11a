#pragma once

// The records toolbar's update and delete of the selected customer or driver
// row, with the server's permission checks. The main window gives it the
// records pages when it makes them; a page not given is not touched.

#include "app/model/plantrecords.h"
#include "app/pagepresenter.h"

#include <QPointer>
#include <QWidget>

#include <string>

class CCustomerEditWnd;
class CCustomerSearchWnd;
class CDriverEditWnd;
class CDriverSearchWnd;
class CManageToolbarWnd;

class RecordRowActions {
public:
    struct Pages {
        CManageToolbarWnd* pToolbar = nullptr;
        CCustomerSearchWnd* pCustomerSearch = nullptr;
        CCustomerEditWnd* pCustomerEdit = nullptr;
        CDriverSearchWnd* pDriverSearch = nullptr;
        CDriverEditWnd* pDriverEdit = nullptr;
    };

    void SetPages(const Pages& pages) { m_pages = pages; }
    // The window the boxes stand over.
    void SetParent(QWidget* pParent) { m_pParent = pParent; }
    // The records a delete removes from; without them nothing is removed.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What refills the customer list after a delete; without it the list is
    // left as it is.
    void SetPresenter(PagePresenter* pPresenter) { m_pPresenter = pPresenter ? pPresenter : &PagePresenter::None(); }

    // Loads the selected customer row (after the server's permission check)
    // or driver row (after CheckDriverPermission) into its form; true when
    // the form was filled. Without a selected row it says so.
    bool EditSelectedRecord();
    // Deletes the selected driver, or every selected customer, on the
    // server and then locally; true when the customer delete ran to its end
    // or the server answered the driver delete.
    bool DeleteSelectedRecord();
    // Asks the server whether the user may change or delete the driver (the
    // id without "JS"); a refusal or a failed post is shown.
    bool CheckDriverPermission(const std::string& driverId);

private:
    Pages m_pages;
    QPointer<QWidget> m_pParent;
    PagePresenter* m_pPresenter = &PagePresenter::None();
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
