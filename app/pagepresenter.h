#pragma once

// What a page asks of the presenter: a list or tree refilled from the
// records, the customer form emptied, a task or vehicle dropped with what
// shows it. The main window gives its presenter to the pages that need it;
// a page without one does nothing for these calls.

#include <string>

struct TaskRecord;
struct VehicleRecord;

class PagePresenter {
public:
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
