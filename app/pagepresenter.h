#pragma once

// What a page asks of the presenter: a list or tree refilled from the
// records, the customer form emptied, a task or vehicle dropped with what
// shows it. The main window gives its presenter to the pages that need it.
//
// None() is the presenter of a page that was given none (a page built
// alone): every call does nothing, and a delete removes nothing.

#include <string>

struct TaskRecord;
struct VehicleRecord;

class PagePresenter {
public:
    static PagePresenter& None();

    virtual void RefillCustomerList() = 0;
    virtual void RefillContractTree() = 0;
    virtual void RefillTaskTree() = 0;
    virtual void ClearCustomerForm() = 0;
    // Removes the first task of the number in the list from pHead with its
    // card; true when one was.
    virtual bool DeleteTask(TaskRecord* pHead, const std::string& taskNo) = 0;
    // The vehicle left this plant: dropped with its icons (it may be freed).
    virtual void OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId) = 0;

protected:
    ~PagePresenter() = default;
};
