// A picture of the dispatch board after the full load of the board plant,
// taken offscreen and kept beside the test program (board_screenshot.png)
// for a person to look at.

#include "common/boardfixture.h"
#include "common/loginsession.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

namespace {

class BoardShot : public LoginSession { };

} // namespace

TEST_F(BoardShot, BoardAfterTheLoadIsDrawn)
{
    ASSERT_TRUE(LogIn(boardfixture::Make()));
    m_pMain->showNormal();
    m_pMain->resize(1366, 800);
    m_pMain->OpenDispatchPage();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pMain));
    CTaskCardWnd* card = FindTask(g_pTaskHead, boardfixture::kTask7)->card.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible() && card->width() > 600; }, 5000));

    const QImage shot = m_pMain->grab().toImage();
    const QString path = QCoreApplication::applicationDirPath() + "/board_screenshot.png";
    ASSERT_TRUE(shot.save(path)) << path.toStdString();

    // The card panel's own colour shows between the cards.
    const QPoint panel = m_pMain->m_pDispatchBoard->m_wndCards.viewport()->mapTo(m_pMain, QPoint(2, 1));
    EXPECT_EQ(shot.pixelColor(panel), QColor(0xC9, 0xE2, 0xF5));
}
