#pragma once

// The pages' answers to what applying a change notice or a load asks: which
// record a form is editing, what the customer list shows, the driver list's
// rows and the board's cards.

#include "app/mainwnd.h"
#include "app/session/noticepages.h"

#include <string>

class CMainWnd::NoticePageAnswers final : public session::NoticePages {
public:
    explicit NoticePageAnswers(CMainWnd& main)
        : m_main(main)
    {
    }

    std::string EditedRecord(const std::string& type) const override;
    bool CustomerListed(const CustomerRecord& customer) const override;
    bool CustomerRowShown(const std::string& number) const override;
    DriverRows* DriverList() override;
    int BoardSortOrder() const override;
    bool MakeTaskCard(TaskRecord& task) override;

private:
    CMainWnd& m_main;
};
