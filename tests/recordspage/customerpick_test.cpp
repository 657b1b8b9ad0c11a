// The customer picker: every customer, the last on top; the name search; the
// chosen row's texts given back after OK.
#include "records/customerpickdlg.h"

#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "common/plantbuilder.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

// Runs the customer picker as a modal dialog over three customers and checks its rows, its search
// and the results it leaves after closing. The steps inside the dialog are queued on the test
// responder first, because DoModal returns only when the dialog has ended. The results are then
// read from the dialog's own members. The customers are held in global records, so SetUp builds
// them and TearDown frees them for each test.
class CustomerPickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_responder = kit::TestResponder::Get();
        m_responder->Reset();
        // Number, name and contact. The numbers rise in the order of adding, so the picker, with
        // the last customer on top, must show them falling.
        const char* const customers[][3]
            = { { "1001", "城建一公司", "陈刚" }, { "1002", "华阳建设", "周敏" }, { "1003", "锦程置业", "吴涛" } };
        for (const auto& c : customers)
            PlantBuilder().Customer(c[0], c[1]).Kind("普通").Settlement("是", "月结").Linkman(c[2], "028-1", "139");
    }
    void TearDown() override
    {
        FreeAllRecords();
        m_responder->Reset();
    }

    static CListCtrl& List(CUIWnd& wnd) { return *wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_GONGCHENG_KEHU_TABLE); }
    // Reads column 0, where the number carries the prefix "KH".
    static std::vector<std::string> Numbers(CUIWnd& wnd)
    {
        std::vector<std::string> out;
        for (int i = 0; i < List(wnd).GetItemCount(); ++i)
            out.push_back(List(wnd).GetItemText(i, 0));
        return out;
    }

    kit::TestResponder* m_responder = nullptr;
};

TEST_F(CustomerPickTest, SearchesByNameAndGivesBackTheChosenRow)
{
    CCustomerPickDlg dlg;
    dlg.SetRecords(&plantRecords);
    // The lambda runs while DoModal is open and ends by pressing the select button, which closes
    // the dialog with IDOK.
    m_responder->QueueModal([this](CUIWnd& wnd) {
        EXPECT_EQ(Numbers(wnd), (std::vector<std::string> { "KH1003", "KH1002", "KH1001" }));
        EXPECT_EQ(List(wnd).GetColumnCount(), 8);

        // An empty name is asked for and the rows stay.
        wnd.SendCommand(IDC_BTN_GONGCHENG_KEHU_XZ_CHAXUN);
        EXPECT_EQ(m_responder->BoxTexts(), std::vector<std::string> { "请先输入要查询的姓名" });
        EXPECT_EQ(List(wnd).GetItemCount(), 3);

        // The text stands in the middle of 华阳建设, so the search has to match any part of a name and
        // not just its beginning.
        wnd.SetDlgItemText(IDC_EDT_GONGCHENG_KEHU_XUANZE, "阳建");
        wnd.SendCommand(IDC_BTN_GONGCHENG_KEHU_XZ_CHAXUN);
        EXPECT_EQ(Numbers(wnd), std::vector<std::string> { "KH1002" });
        // This button brings back the customers that the search left out.
        wnd.SendCommand(IDC_BTN_GONGCHENG_KEHU_XZ_SHUXIN);
        EXPECT_EQ(List(wnd).GetItemCount(), 3);

        // Row 1 of KH1003, KH1002, KH1001 is 1002; the results below are that customer's.
        List(wnd).SetSelectionMark(1);
        wnd.SendCommand(IDC_BTN_GONGCHENG_KH_SELECT);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The number comes back without the "KH" of the list.
    EXPECT_EQ(dlg.m_strNumber, "1002");
    EXPECT_EQ(dlg.m_strName, "华阳建设");
    EXPECT_EQ(dlg.m_strType, "普通");
    EXPECT_EQ(dlg.m_strHuidan, "是");
    EXPECT_EQ(dlg.m_strJiesuan, "月结");
    EXPECT_EQ(dlg.m_strLinkman, "周敏");
    EXPECT_EQ(dlg.m_strLinkTel, "028-1");
    EXPECT_EQ(dlg.m_strLinkMobile, "139");
}

TEST_F(CustomerPickTest, OkWithoutAChoiceGivesEmptyResultsAndTheCloseBoxCancels)
{
    {
        CCustomerPickDlg dlg;
        dlg.SetRecords(&plantRecords);
        m_responder->QueueModal([](CUIWnd& wnd) { wnd.SendCommand(IDC_BTN_GONGCHENG_KH_SELECT); });
        // The dialog ends with IDOK even when no row was chosen, so a caller has to look for an
        // empty number as well as at the return value.
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(dlg.m_strNumber.empty());
        EXPECT_TRUE(dlg.m_strName.empty());
    }
    CCustomerPickDlg dlg;
    dlg.SetRecords(&plantRecords);
    m_responder->QueueModal([](CUIWnd& wnd) { wnd.SendCommand(IDC_BTN_RWD_CHAXUN_CLOSE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
