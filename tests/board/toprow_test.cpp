// The row above the board's cards at the widths a dispatcher's screen gives
// it: every control whole and inside the board, none over another, the
// legend's captions whole, and the card panel right under the row. The same
// cases run again at 1.25 and 2 times scale (tests/CMakeLists.txt).
#include "dispatch/dispatchboardwnd.h"
#include "kit/statictext.h"
#include "kit/testresponder.h"
#include "res/resource.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct RowCase {
    const char* name;
    int width; // the board's width: the main window's less its two border pixels
    int height;
};

const RowCase kRowCases[] = {
    { "Minimum1000x700", 998, 503 },
    { "Screen1280x800", 1278, 603 },
    { "Screen1366x768", 1364, 571 },
    { "Screen1600x1000", 1598, 803 },
    { "Screen1920x1080", 1918, 883 },
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

const int kLegendIds[] = { IDC_STA_QL_CAR_BS_GRAY, IDC_STA_QL_CAR_BS_BC_BLUE, IDC_STA_QL_CAR_BS_BC_ORANGE,
    IDC_STA_QL_CAR_BS_ROSE, IDC_STA_QL_CAR_BS_BLUE, IDC_STA_QL_CAR_BS_RED, IDC_STA_QL_CAR_BS_YELLOW,
    IDC_STA_QL_CAR_BS_GREEN, IDC_STA_QL_CAR_BS_BLACK };

class TopRowTest : public ::testing::TestWithParam<RowCase> {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        board = std::make_unique<CDispatchBoardWnd>();
        ASSERT_TRUE(board->CreateTopLevel(""));
        board->resize(GetParam().width, GetParam().height);
        board->show();
        QApplication::processEvents();
    }
    std::unique_ptr<CDispatchBoardWnd> board;
};

std::string Name(const QWidget* w)
{
    return w->objectName().toStdString();
}

TEST_P(TopRowTest, EveryControlIsWholeInsideTheRowAndNoneCoversAnother)
{
    const int cx = board->width();
    const int top = board->TopRowHeight();
    ASSERT_EQ(board->m_wndCards.geometry(), QRect(0, top, cx, board->height() - top))
        << "the cards start right under the row";
    std::vector<const QWidget*> row;
    for (const QWidget* w : board->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == &board->m_wndCards || w->isHidden() || w->height() <= 2)
            continue; // the lines under the row
        row.push_back(w);
        const QRect r = w->geometry();
        EXPECT_GE(r.left(), 0) << Name(w);
        EXPECT_LE(r.right(), cx - 1) << Name(w) << " passes the right edge";
        EXPECT_GE(r.top(), 0) << Name(w);
        EXPECT_LE(r.bottom(), top - 1) << Name(w) << " stands below the row";
    }
    EXPECT_GE(row.size(), 25u);
    for (std::size_t i = 0; i < row.size(); ++i)
        for (std::size_t j = i + 1; j < row.size(); ++j)
            EXPECT_FALSE(row[i]->geometry().intersects(row[j]->geometry()))
                << Name(row[i]) << " and " << Name(row[j]) << " overlap";
}

TEST_P(TopRowTest, TheLegendShowsEveryTruckAndCaptionWhole)
{
    for (const int id : kLegendIds) {
        const auto* pStatic = board->GetDlgItemAs<CStatic>(id);
        ASSERT_NE(pStatic, nullptr);
        ASSERT_TRUE(pStatic->isVisible());
        const QFontMetrics metrics(pStatic->font());
        const int truck = std::min(22, pStatic->height());
        EXPECT_GE(pStatic->width(), truck + 3 + metrics.horizontalAdvance(pStatic->text()))
            << pStatic->text().toStdString() << " is cut";
        EXPECT_GE(pStatic->height(), 11) << pStatic->text().toStdString();
    }
}

TEST_P(TopRowTest, TheSixthCardIsReachedAboveTheBoardsFoot)
{
    // The panel scrolls down far enough to show the sixth row whole.
    CScrollWndRWD& panel = board->m_wndCards;
    const int needed = 5 * 90 + 3 + 87;
    EXPECT_GE(panel.verticalScrollBar()->maximum() + panel.viewport()->height(), needed);
    EXPECT_LE(panel.geometry().bottom(), board->height() - 1);
}

INSTANTIATE_TEST_SUITE_P(Widths, TopRowTest, ::testing::ValuesIn(kRowCases),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

} // namespace
