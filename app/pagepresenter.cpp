/*
 * Supplies the do-nothing presenter, so that a page can call its presenter without testing for
 * one.
 */
#include "app/pagepresenter.h"

#include <string>

namespace {

// The presenter of a page given none.
class NoPresenter final : public PagePresenter {
public:
    void RefillCustomerList() override;
    void RefillContractTree() override;
    void RefillTaskTree() override;
    void ClearCustomerForm() override;
    bool DeleteTask(TaskRecord* pHead, const std::string& taskNo) override;
    void OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId) override;
};

void NoPresenter::RefillCustomerList() { }

void NoPresenter::RefillContractTree() { }

void NoPresenter::RefillTaskTree() { }

void NoPresenter::ClearCustomerForm() { }

bool NoPresenter::DeleteTask(TaskRecord*, const std::string&)
{
    // Tells the caller that no task was removed, so the list from pHead still stands.
    return false;
}

void NoPresenter::OnVehicleDeleted(VehicleRecord*, const std::string&) { }

} // namespace

PagePresenter& PagePresenter::None()
{
    // Built at the first call and shared by every page without a presenter, which works because it
    // holds no state. Callers get a reference and never own it.
    static NoPresenter none;
    return none;
}
