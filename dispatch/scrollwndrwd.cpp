#include "dispatch/scrollwndrwd.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "dispatch/boardlinks.h"
#include "dispatch/boardrules.h"
#include "dispatch/carstaterules.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/taskcardwnd.h"
#include "kit/controlutil.h"
#include "res/resource.h"

#include <QResizeEvent>
#include <QScrollBar>

int g_nCardPanelHPos = 0;

CScrollWndRWD::CScrollWndRWD(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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

void CScrollWndRWD::scrollContentsBy(int dx, int)
{
    // The cards move by the distance from the position they were laid out
    // for (m_nVPos), which a layout sets back to 0 with the bar.
    const int pos = verticalScrollBar()->value();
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
    horizontalScrollBar()->setPageStep(std::max(1, cx));
    horizontalScrollBar()->setRange(0, std::max(0, 1000 - cx));
    verticalScrollBar()->setPageStep(std::max(1, cy));
    verticalScrollBar()->setRange(0, std::max(0, 570 - cy));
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
    // The cards are placed for the top of the panel: the bar goes there too,
    // without moving them.
    m_nVPos = 0;
    verticalScrollBar()->setValue(0);
    const QRect client = viewport()->rect();
    const int L = client.left();
    const int T = client.top();
    const int W = client.width();
    m_strSummary.clear();
    m_dPlanned = 0;
    m_dDelivered = 0;
    m_nTrips = 0;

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
    const boardrules::CardGrid grid =
        boardrules::CardGridFor(m_bDoubleColumn, bMore, settings.nRows, settings.nColumns);
    const int pageNo = m_pBoard ? m_pBoard->m_nPageNo : 1;
    SyncTaskCount();

    int n = 0;  // tasks with cards so far
    int s = 0;  // cards placed in this layout
    for (TaskRecord* pTask = g_pTaskHead; pTask; pTask = pTask->next) {
        m_nTrips += carstate::LeadingInt(pTask->altime);
        m_dDelivered += carstate::LeadingNumber(pTask->Complete);
        m_dPlanned += carstate::LeadingNumber(pTask->guliang);
        CTaskCardWnd* pCard = pTask->card.get();
        if (!pCard)
            continue;
        ++n;
        const MarkerRecord* pPlant = FindMarker(pTask->changqu, true);
        if (!boardrules::PlantFilterShows(m_strPlantFilter, pPlant ? pPlant->name.str() : std::string())) {
            pCard->hide();
            continue;
        }
        if (boardrules::PageOfTask(n, grid.nPerPage) != pageNo) {
            pCard->hide();
            continue;
        }
        pCard->setGeometry(boardrules::CardRect(grid, s, L, T, W));
        pCard->show();
        pCard->FillFromPanel(pTask);
        ++s;
    }
    m_strSummary = boardrules::CardTotalsLine(m_nTrips, m_dPlanned, m_dDelivered);
    StripSetTotals(m_strSummary);
}
