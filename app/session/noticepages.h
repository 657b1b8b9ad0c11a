#pragma once

// What applying a change notice or a load asks of the pages: which record a
// form is editing, what the customer list shows, the driver list's rows and
// the board's cards. The main window answers; a test answers from a table.

#include "app/model/records.h"

#include <string>

namespace session {

class NoticePages {
public:
    virtual ~NoticePages() = default;
    // The number of the record a form is editing ("修改" loaded it and it is
    // not saved yet) for a notice's type ("contract", "taskConcrete",
    // "client" without "KH", "driver" its id); empty when none is.
    virtual std::string EditedRecord(const std::string& type) const = 0;
    // Whether the customer passes the filters the customer list is matched
    // to (false without the page).
    virtual bool CustomerListed(const CustomerRecord& customer) const = 0;
    // Whether the customer list shows the row "KH" + number.
    virtual bool CustomerRowShown(const std::string& number) const = 0;
    // The driver list's rows; null without the page.
    virtual DriverRows* DriverList() = 0;
    // The board's sort choice (1 without the board).
    virtual int BoardSortOrder() const = 0;
    // Makes the task's hidden card on the board; false when it cannot be
    // made.
    virtual bool MakeTaskCard(TaskRecord& task) = 0;
};

} // namespace session
