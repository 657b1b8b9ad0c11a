/*
 * Works out the board's paging, card and icon positions, volume questions, vehicle pictures and
 * display texts from plain values. The functions keep nothing between calls, so a result depends
 * on the arguments alone. CardGridFor is the source of the page size and column count;
 * CardsPerPage reads from it and CardRect takes its grid, which keeps paging and drawing in
 * agreement. The two placing functions work in whole pixels on QRect and try candidate places in a
 * fixed order, so equal input gives equal layout.
 */
#include "rules/boardrules.h"

#include "app/support/numbers.h"
#include "app/support/textutil.h"

#include <algorithm>
#include <climits>

namespace boardrules {

CardGrid CardGridFor(bool bDoubleColumn, bool bMoreChecked, int nRows, int nColumns)
{
    CardGrid grid;
    // Double column is tested first and wins even when several columns are also configured and
    // checked.
    if (bDoubleColumn) {
        grid.mode = CardColumns::Double;
        grid.nPerPage = 12;
        grid.nPerRow = 2;
    } else if (nColumns > 2 && bMoreChecked) {
        grid.mode = CardColumns::Several;
        // Multiplying as long long keeps large configured values from overflowing int; the product
        // is then capped at INT_MAX. Zero rows with 3 columns count as one row and give 3 cards.
        const long long rows = std::max(1, nRows);
        grid.nPerPage = static_cast<int>(std::min<long long>(rows * nColumns, INT_MAX));
        grid.nPerRow = nColumns;
    } else {
        grid.mode = CardColumns::Single;
        grid.nPerPage = 6;
        grid.nPerRow = 1;
    }
    return grid;
}

int CardsPerPage(bool bDoubleColumn, bool bMoreChecked, int nRows, int nColumns)
{
    return CardGridFor(bDoubleColumn, bMoreChecked, nRows, nColumns).nPerPage;
}

int PageOfTask(int n, int cardsPerPage)
{
    const int per = std::max(1, cardsPerPage);
    if (n <= 0)
        return 0;
    // With 12 cards a page, task 12 gives 11 / 12 + 1 = 1 and task 13 gives 12 / 12 + 1 = 2. Page
    // 0 above means no such task.
    return (n - 1) / per + 1;
}

QRect CardRect(const CardGrid& grid, int s, int clientLeft, int clientTop, int clientWidth)
{
    const int perRow = std::max(1, grid.nPerRow);
    // s counts from 0: with two cards a row, s = 3 is row 1, column 1, and its top is clientTop +
    // 90 + 3.
    const int row = s / perRow;
    const int column = s % perRow;
    int left = clientLeft;
    int width = clientWidth - 5;
    switch (grid.mode) {
    case CardColumns::Double:
        left = column == 0 ? clientLeft : clientLeft + clientWidth / 2 - 3;
        width = kDoubleCardWidth;
        break;
    case CardColumns::Several:
        left = clientLeft + kSeveralCardWidth * column;
        width = kSeveralCardWidth;
        break;
    case CardColumns::Single:
        break;
    }
    return QRect(left, clientTop + kRowHeight * row + kCardTop, width, kCardHeight);
}

bool PlantFilterShows(const std::string& filter, const std::string& plantName)
{
    return filter.empty() || filter == "全部厂区" || filter == plantName;
}

bool JumpPageTarget(const std::string& typed, int pageCount, int& page)
{
    const int n = ReadLeadingInt(typed);
    // page is written only on success, so the caller's value survives a refused entry. A page
    // count of 0 refuses every number.
    if (n < 1 || n > pageCount)
        return false;
    page = n;
    return true;
}

VolumeQuestion DispatchVolumeQuestion(double estimated, double delivered, double volume)
{
    // Tested before the sum, since a task already over would otherwise be reported as WouldExceed.
    // Both comparisons are strict: 94 delivered plus 6 against 100 asks nothing, 95 plus 6 asks
    // WouldExceed.
    if (delivered > estimated)
        return VolumeQuestion::AlreadyOver;
    if (delivered + volume > estimated)
        return VolumeQuestion::WouldExceed;
    return VolumeQuestion::None;
}

std::string VolumeQuestionText(VolumeQuestion question)
{
    switch (question) {
    case VolumeQuestion::AlreadyOver:
        return "已完成量已经超过预计总量，还要继续派车吗？";
    case VolumeQuestion::WouldExceed:
        return "此操作会使运输总量超出预计总量，还要继续派车吗？";
    case VolumeQuestion::None:
        break;
    }
    return std::string();
}

int CardVehicleBitmap(
    const std::string& carType, const std::string& states, const std::string& motionState, const std::string& speed)
{
    // Decided before the motion states, which therefore never affect a pump truck.
    if (carType == "泵车")
        return states.find("ACC点火") != std::string::npos ? 174 : 175;
    if (motionState == "停止")
        return 176;
    if (motionState == "怠速")
        return 173;
    if (motionState == "未知")
        return 181;
    if (motionState == "异常")
        return 180;
    // Reversing at more than 10 takes the same picture as "异常"; exactly 10 still gives 177.
    if (motionState == "反转")
        return ReadLeadingReal(speed) > 10 ? 180 : 177;
    if (motionState == "卸过料")
        return 178;
    if (motionState == "运行")
        return 179;
    return 181;
}

std::vector<IconSlot> PlaceCardIcons(const std::vector<IconTrip>& icons, const QRect& bar, const QRect& card)
{
    constexpr int kSize = 22;
    constexpr int kPlaces = 6;
    constexpr int kStep = 24; // from one icon to the next beside it
    const int barRight = bar.left() + bar.width();
    const int barBottom = bar.top() + bar.height();
    int plantSide = 0;
    int siteSide = 0;
    std::vector<IconSlot> places;
    // One slot is pushed per icon, hidden ones included, so places[i] belongs to icons[i].
    places.reserve(icons.size());
    std::vector<std::size_t> onRoad; // the icons placed along the bar
    for (const IconTrip& icon : icons) {
        IconSlot slot;
        if (icon.nPhase != 1 && icon.nPhase != 2) {
            slot.kind = IconSlot::Hide;
        } else if (icon.nProgress <= 0) {
            // An unknown progress of -1 also lands here, beside the plant. The places fill two a
            // row: the fourth icon (plantSide 3) goes to card.left() + 27, card.top() + 44.
            if (plantSide < kPlaces) {
                slot.kind = IconSlot::Move;
                slot.rect = QRect(
                    card.left() + 3 + 24 * (plantSide % 2), card.top() + 20 + 24 * (plantSide / 2), kSize, kSize);
                ++plantSide;
            } else {
                slot.kind = IconSlot::Keep;
            }
        } else if (icon.nProgress >= 100) {
            if (siteSide < kPlaces) {
                slot.kind = IconSlot::Move;
                slot.rect
                    = QRect(barRight + 45 + 24 * (siteSide % 2), card.top() + 20 + 24 * (siteSide / 2), kSize, kSize);
                ++siteSide;
            } else {
                slot.kind = IconSlot::Keep;
            }
        } else {
            slot.kind = IconSlot::Move;
            const int left = bar.left() + icon.nProgress * bar.width() / 100;
            // Outbound icons are measured up from the bar's bottom and returning ones down from
            // its top, so the two directions get different heights.
            const int top = icon.nPhase == 1 ? barBottom - 34 : bar.top() + 12;
            slot.rect = QRect(left, top, kSize, kSize);
            onRoad.push_back(places.size());
        }
        places.push_back(slot);
    }
    // Trucks on the road at about the same per cent stand side by side, the
    // nearest free place first, each whole and clickable; with no free place
    // along the bar an icon keeps its own.
    std::vector<QRect> taken;
    for (std::size_t index : onRoad) {
        QRect& rc = places[index].rect;
        const auto overlaps = [&](const QRect& r) {
            return std::any_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(r); });
        };
        // Shifts alternate right and left with growing distance: +24, -24, +48, -48. The limit on
        // k lets them exceed the bar's width both ways before the search gives up.
        for (int k = 1; overlaps(rc) && k <= 2 * bar.width() / kStep + 2; ++k) {
            const int shift = (k % 2 ? 1 : -1) * kStep * ((k + 1) / 2);
            // rc refers to this same rectangle and changes only just before the break, so each
            // shift is measured from the icon's original place.
            const QRect moved = places[index].rect.translated(shift, 0);
            // An icon may stand out past either end of the bar by half its width, 11 pixels.
            if (moved.left() >= bar.left() - kSize / 2 && moved.left() <= barRight - kSize / 2 && !overlaps(moved)) {
                rc = moved;
                break;
            }
        }
        // Recorded even when no free place was found, so later icons avoid this one too. Earlier
        // icons never move for later ones.
        taken.push_back(rc);
    }
    return places;
}

bool IsFinishedIcon(const std::string& vehicleId, int phase)
{
    return vehicleId.empty() || phase == 0;
}

double DeliveredPercent(double estimated, double delivered)
{
    // Written as a negation so that NaN also gives 100. The result below is not capped: 120
    // delivered of 100 shows 120.
    if (!(estimated > 0))
        return 100.0;
    return delivered * 100.0 / estimated;
}

std::string SummaryRoute(const std::string& distance, bool siteKnown)
{
    // The limit is higher than in RouteLabel: a distance of "0.05" is "--" here but is shown
    // there.
    if (!siteKnown || ReadLeadingReal(distance) < 0.1)
        return "--";
    return distance;
}

std::string RouteLabel(const std::string& distance, bool siteKnown)
{
    if (!siteKnown || ReadLeadingReal(distance) == 0)
        return "--";
    return distance;
}

std::string CardTotalsLine(int trips, double planned, double delivered)
{
    double percent = 0;
    // The tiny threshold treats rounding remains as nothing delivered. 30 of 120 gives 25.0; the
    // inner test prevents a division by zero.
    if (delivered > 0.000001)
        percent = planned > 0 ? delivered / planned * 100.0 : 100.0;
    return "已发车次：" + std::to_string(trips) + "，预计：" + FormatFixed(planned, 1)
        + ",交付:" + FormatFixed(delivered, 1) + ",进度:" + FormatFixed(percent, 1) + "%";
}

QRect PlaceAlarmPopup(
    const QRect& area, const QSize& size, const std::vector<QRect>& keepClear, const std::vector<QRect>& mustClear)
{
    constexpr int kStep = 8;
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. An area of 800 × 600
    // at the origin and a 200 × 100 pop-up give a corner at 600, 500.
    const QRect corner(area.right() + 1 - size.width(), area.bottom() + 1 - size.height(), size.width(), size.height());
    // Besides handling a pop-up that cannot fit, this guarantees that the search starts at or
    // inside the area's left and top edges, which its end tests rely on.
    if (size.width() > area.width() || size.height() > area.height())
        return corner;
    // A place over one of mustClear counts as covering everything.
    const long long kAll = static_cast<long long>(area.width()) * area.height() + 1;
    const auto covered = [&](const QRect& place) {
        long long n = 0;
        for (const QRect& r : mustClear)
            if (r.intersects(place))
                return kAll;
        for (const QRect& r : keepClear) {
            // Rectangles that do not meet give an empty one of width and height 0, adding nothing.
            const QRect both = r & place;
            n += static_cast<long long>(both.width()) * both.height();
        }
        return n;
    };
    // The rows from the bottom, each from the right; the last step of each
    // ends at the area's edge. A free place wins at once; with none, the one
    // that covers least.
    QRect best = corner;
    long long bestCovered = covered(corner);
    for (int y = corner.top(); bestCovered > 0; y = std::max(area.top(), y - kStep)) {
        for (int x = corner.left(); bestCovered > 0; x = std::max(area.left(), x - kStep)) {
            const QRect place(QPoint(x, y), size);
            const long long n = covered(place);
            // Strictly less, so among equal places the first one found stays: the lowest, then the
            // rightmost.
            if (n < bestCovered) {
                best = place;
                bestCovered = n;
            }
            // The step is clamped to the edge, so x would stay there forever without this break;
            // the row loop needs its own for the same reason.
            if (x == area.left())
                break;
        }
        if (y == area.top())
            break;
    }
    return best;
}

} // namespace boardrules
