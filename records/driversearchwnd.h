#pragma once

// The driver list of the records page, with its filters.

#include "app/records.h"
#include "kit/uiwnd.h"

class CDriverSearchWnd : public CUIWnd {
    Q_OBJECT
public:
    CDriverSearchWnd();
    ~CDriverSearchWnd() override;

    void SetSkinWindowId() override;

    // Shows every driver row in the list again.
    void RefillList();

    // Appends one list row for a driver row.
    void AddRow(const DriverRecord& row);

    // The driver rows in load order (the full load, the reload and the
    // change notices fill it); the rows are freed at logout.
    DriverRows m_vecDrivers;

protected:
    int OnCreate() override;
};
