#include "dispatch/scrollwndrwd.h"

#include "app/model/records.h"
#include "app/support/numbers.h"
#include "dispatch/boardlinks.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/controlutil.h"
#include "res/resource.h"
#include "rules/boardrules.h"

#include <QResizeEvent>
#include <QScrollBar>

int g_nCardPanelHPos = 0;

namespace {

// The panel scrolls down at least this far (six rows and a margin).
constexpr int kMinScrollHeight = 570;
// One line of the bars: the wheel turns QApplication::wheelScrollLines()
// lines a notch (three), about three text lines of a card.
constexpr int kLineStep = 20;

} // namespace

CScrollWndRWD::CScrollWndRWD(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The horizontal bar shows when the cards are wider than the panel.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
    // A click on the panel or a card gives it the keys: Page Up and Page
    // Down scroll a page, the arrows a line.
    setFocusPolicy(Qt::StrongFocus);
    // The panel is painted in the cards' edge colour.
    viewport()->setObjectName(QStringLiteral("CardPanel"));
    viewport()->setStyleSheet(QStringLiteral("#CardPanel { background-color: #C9E2F5; }"));
    viewport()->setAutoFillBackground(true);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [](int value) { g_nCardPanelHPos = value; });
}

CScrollWndRWD::~CScrollWndRWD() = default;

void CScrollWndRWD::Create(CDispatchBoardWnd* pBoard, const QRect& rc, int id)
{
    m_pBoard = pBoard;
    setParent(pBoard);
    kit::SetControlId(this, id);
    setGeometry(rc);
    show();
}

void CScrollWndRWD::SetVScrollPos(int pos)
{
    verticalScrollBar()->setValue(pos);
    m_nVPos = verticalScrollBar()->value();
}

bool CScrollWndRWD::ScrollByKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    default:
        return false;
    }
}

void CScrollWndRWD::scrollContentsBy(int dx, int)
{
    // The cards move by the distance from the position they were laid out
    // for (m_nVPos). While a layout sets the bars, it places the cards for
    // them itself.
    const int pos = verticalScrollBar()->value();
    if (!m_bPlacing)
        viewport()->scroll(dx, m_nVPos - pos);
    m_nVPos = pos;
}

void CScrollWndRWD::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    OnSize(viewport()->width(), viewport()->height());
}

void CScrollWndRWD::OnSize(int cx, int cy)
{
    // The horizontal bar coming or going in a layout: that layout places
    // the cards.
    if (m_bPlacing) {
        verticalScrollBar()->setPageStep(std::max(1, cy));
        return;
    }
    // The ranges cover the cards: the layout sets them with the cards.
    horizontalScrollBar()->setPageStep(std::max(1, cx));
    verticalScrollBar()->setPageStep(std::max(1, cy));
    m_nLastHPos = horizontalScrollBar()->value();
    m_nLastVPos = verticalScrollBar()->value();
    if (window()->isMinimized())
        return;
    viewport()->update();
    SetVScrollPos(0);
    LayoutCards(-1);
}

void CScrollWndRWD::LayoutCards(int)
{
    const QRect client = viewport()->rect();
    const int L = client.left();
    const int T = client.top();
    const int W = client.width();

    // Too narrow for two columns: back to one, radios included.
    if (W < boardrules::kDoubleColumnMinWidth && m_bDoubleColumn) {
        if (m_pBoard) {
            m_pBoard->CheckDlgButton(IDC_RAD_QL_S_XSSS_D, true);
            m_pBoard->CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, false);
        }
        m_bDoubleColumn = false;
    }
    const BoardSettingValues settings = BoardSettings();
    const bool bMore = m_pBoard && m_pBoard->IsDlgButtonChecked(IDC_RAD_MORE);
    const boardrules::CardGrid grid
        = boardrules::CardGridFor(m_bDoubleColumn, bMore, settings.nRows, settings.nColumns);
    // The page texts and buttons follow the task count of this layout, and
    // the page shown is one of them.
    if (m_pBoard)
        m_pBoard->UpdatePageLabel();
    else
        SyncTaskCount(*m_pRecords);
    const int pageNo = m_pBoard ? m_pBoard->m_nPageNo : 1;

    // The bars and the cards together: the ranges cover a full page of the
    // mode, and the cards are placed for both positions kept within their
    // ranges. A layout does not scroll: a pushed change leaves the
    // dispatcher's place, and the callers that go back to the top say so.
    {
        const QRect lastCard = boardrules::CardRect(grid, std::max(1, grid.nPerPage) - 1, L, T, W);
        const QRect rowEnd = boardrules::CardRect(grid, std::max(1, grid.nPerRow) - 1, L, T, W);
        m_bPlacing = true;
        horizontalScrollBar()->setRange(0, std::max(0, rowEnd.right() + 1 - W));
        verticalScrollBar()->setRange(
            0, std::max(0, std::max(kMinScrollHeight, lastCard.bottom() + 1) - viewport()->height()));
        m_bPlacing = false;
        m_nVPos = verticalScrollBar()->value();
    }
    const int hPos = horizontalScrollBar()->value();

    int n = 0; // tasks with cards so far
    int s = 0; // cards placed in this layout
    for (TaskRecord* pTask = m_pRecords->Tasks(); pTask; pTask = pTask->next) {
        CTaskCardWnd* pCard = pTask->card.get();
        if (!pCard)
            continue;
        ++n;
        const MarkerRecord* pPlant = m_pRecords->FindMarker(pTask->changqu, true);
        if (!boardrules::PlantFilterShows(m_strPlantFilter, pPlant ? pPlant->name.str() : std::string())) {
            pCard->hide();
            continue;
        }
        if (boardrules::PageOfTask(n, grid.nPerPage) != pageNo) {
            pCard->hide();
            continue;
        }
        // Filled, then shown: a fill the card owed is not presented again
        // by its show.
        pCard->setGeometry(boardrules::CardRect(grid, s, L, T, W).translated(-hPos, -m_nVPos));
        pCard->FillFromPanel(pTask);
        pCard->show();
        ++s;
    }
    UpdateTotals();
}

void CScrollWndRWD::UpdateTotals()
{
    m_dPlanned = 0;
    m_dDelivered = 0;
    m_nTrips = 0;
    for (const TaskRecord* pTask = m_pRecords->Tasks(); pTask; pTask = pTask->next) {
        m_nTrips += ReadLeadingInt(pTask->altime.str());
        m_dDelivered += ReadLeadingReal(pTask->Complete.str());
        m_dPlanned += ReadLeadingReal(pTask->guliang.str());
    }
    m_strSummary = boardrules::CardTotalsLine(m_nTrips, m_dPlanned, m_dDelivered);
    StripSetTotals(m_strSummary);
}
