// The controls of the task sheet and the contract page as the skin lays them
// out: every date edit's calendar opens by a click on its arrow and by F4,
// the hour edits standing clear of it; the contract page's site suggestions
// are gone while the modal customer picker runs its loop.

#include "common/loginsession.h"

#include "kit/combobox.h"
#include "kit/rangectrl.h"
#include "kit/testresponder.h"
#include "records/contractwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

class SheetControls : public LoginSession {
protected:
    void SetUp() override
    {
        LoginSession::SetUp();
        ASSERT_TRUE(LogIn(sim::Fixture::SmallPlant()));
        m_contracts = m_pMain->m_pContractWnd;
        m_sheet = m_pMain->m_pTaskSheet;
    }

    CContractWnd* m_contracts = nullptr;
    CTaskSheetWnd* m_sheet = nullptr;
};

TEST_F(SheetControls, EveryDateEditOfTheSheetOpensItsCalendar)
{
    // The page as a dispatcher's screen shows it.
    m_pMain->resize(1600, 1000);
    m_pMain->OpenTaskPage();
    ASSERT_GE(m_sheet->width(), 1200);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_ADD);
    const int dates[] = { IDC_DATETIME_RWD_JBXX_JHQYSJ, IDC_DATETIME_RWD_JBXX_JHJSSJ };
    for (int id : dates) {
        auto* date = m_sheet->GetDlgItemAs<CDateTimeCtrl>(id);
        ASSERT_NE(date, nullptr);
        ASSERT_TRUE(date->isVisible() && date->isEnabled()) << id;
        // What a click at the arrow's middle hits is the date edit itself:
        // no hour edit or spin lies over it.
        const QPoint arrow = date->mapTo(m_sheet, date->CalendarArrowRect().center());
        EXPECT_EQ(m_sheet->childAt(arrow), date) << id;
        QTest::mouseClick(date, Qt::LeftButton, {}, date->CalendarArrowRect().center());
        EXPECT_TRUE(date->CalendarShown()) << id;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(date->CalendarShown()) << id;
        QTest::keyClick(date, Qt::Key_F4);
        EXPECT_TRUE(date->CalendarShown()) << id;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(date->CalendarShown()) << id;
    }
    // The hour edits and spins lie clear of the date edits, within the row.
    const std::pair<int, std::vector<int>> rows[] = {
        { IDC_DATETIME_RWD_JBXX_JHQYSJ, { IDC_EDT_RWD_JBXX_JHQYSJ_H, IDC_SPN_RWD_JBXX_JHQYSJ } },
        { IDC_DATETIME_RWD_JBXX_JHJSSJ, { IDC_EDT_RWD_JBXX_JHJSSJ_H, IDC_SPN_RWD_JBXX_JHJSSJ } },
    };
    for (const auto& [dateId, others] : rows)
        for (int other : others) {
            EXPECT_FALSE(m_sheet->GetDlgItem(dateId)->geometry().intersects(m_sheet->GetDlgItem(other)->geometry()))
                << dateId << " and " << other;
            EXPECT_TRUE(m_sheet->GetDlgItem(other)->isVisible()) << other;
        }
}

// The site suggestions are gone while the customer picker's own loop runs,
// and stay gone after it.
TEST_F(SheetControls, SiteSuggestionsNeverStandOverTheCustomerPicker)
{
    m_pMain->OpenContractPage();
    m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
    auto* site = m_contracts->GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_GDMC);
    ASSERT_NE(site, nullptr);
    site->setFocus();
    site->SetWindowText("高");
    m_contracts->OnSiteEditUpdate();
    ASSERT_TRUE(site->SuggestionsVisible());

    m_responder->SetRealLoops(true);
    bool bRan = false;
    m_responder->QueueLoopDriver([&](QWidget& loop) {
        bRan = true;
        EXPECT_TRUE(loop.isVisible());
        EXPECT_FALSE(site->SuggestionsVisible());
        loop.close();
    });
    m_contracts->SendCommand(IDC_BTN_GC_IKHXX_MCXZ);
    m_responder->SetRealLoops(false);
    EXPECT_TRUE(bRan);
    EXPECT_FALSE(site->SuggestionsVisible());
    EXPECT_EQ(site->GetWindowText(), "高");
}

} // namespace
