#pragma once

// Rules of the dispatch board that need no window: how many cards a page
// holds and in which columns, which page a task falls on, the plant-area
// filter, the volume questions before a dispatch, the picture of a vehicle
// on a card, where a card puts its vehicle icons and the totals line of the
// card panel. The menu of a vehicle is in vehiclemenu.h.

#include <QRect>

#include <string>
#include <vector>

namespace boardrules {

// ---------------------------------------------------------------- paging

// The column modes of the card panel.
enum class CardColumns { Single, Double, Several };

// Geometry of the card panel.
inline constexpr int kRowHeight = 90; // one row of cards
inline constexpr int kCardTop = 3; // a card starts this far below its row's top
inline constexpr int kCardHeight = 87;
inline constexpr int kDoubleCardWidth = 616;
inline constexpr int kSeveralCardWidth = 634;
inline constexpr int kDoubleColumnMinWidth = 1020; // narrower panels fall back to one column
inline constexpr int kSeveralColumnMinWidth = 1800; // the several-column mode needs this much

struct CardGrid {
    CardColumns mode = CardColumns::Single;
    int nPerPage = 6; // never below 1
    int nPerRow = 1; // never below 1
};

// The one rule of the board, the panel and the status strip: double-column
// mode 12 cards, two a row; several columns (not double, conf.ini column
// above 2 and "多列" checked) rows × columns, columns a row; else 6 cards,
// one a row. A missing or non-positive row count counts as one row, so a
// page always holds at least one card.
CardGrid CardGridFor(bool bDoubleColumn, bool bMoreChecked, int nRows, int nColumns);
int CardsPerPage(bool bDoubleColumn, bool bMoreChecked, int nRows, int nColumns);

// The page (from 1) of the n-th task of the list (n from 1).
int PageOfTask(int n, int cardsPerPage);

// Where the s-th card placed on a page goes, in the panel's client
// co-ordinates; clientLeft/Top/Width are those of the panel.
QRect CardRect(const CardGrid& grid, int s, int clientLeft, int clientTop, int clientWidth);

// Whether a task of this plant area passes the board's plant-area filter:
// an empty filter and "全部厂区" pass everything.
bool PlantFilterShows(const std::string& filter, const std::string& plantName);

// The number typed into a page edit, when it names a page (1 to the page
// count); false otherwise.
bool JumpPageTarget(const std::string& typed, int pageCount, int& page);

// ---------------------------------------------------------------- vehicle icon

// The question asked before a vehicle is sent with volume V to a task whose
// estimated volume is E and delivered volume D.
enum class VolumeQuestion { None, AlreadyOver, WouldExceed };
VolumeQuestion DispatchVolumeQuestion(double estimated, double delivered, double volume);
// Its text ("" for None).
std::string VolumeQuestionText(VolumeQuestion question);

// ---------------------------------------------------------------- task card

// The picture of a vehicle on a card, as a bitmap resource number: pump
// trucks 174 with the ignition on, else 175; others by motion state.
int CardVehicleBitmap(
    const std::string& carType, const std::string& states, const std::string& motionState, const std::string& speed);

// Where a vehicle icon stands on its card. In card client co-ordinates:
// the progress bar's rectangle and the card's own rectangle.
struct IconTrip {
    int nPhase = 0; // 0 no trip, 1 out to the site or at it, 2 returning
    int nProgress = 0; // per cent from the plant to the site, -1 unknown
};
struct IconSlot {
    enum Kind { Hide, Move, Keep } kind = Hide;
    QRect rect; // for Move
};
// The six places beside the plant and the six beside the site are taken in
// the order of the icons; a seventh at either end keeps where it stands.
// Icons along the bar at about the same per cent (on the same side of it)
// are set side by side, none over another.
std::vector<IconSlot> PlaceCardIcons(const std::vector<IconTrip>& icons, const QRect& bar, const QRect& card);

// Where the alarm pop-up of the given size stands in area (the main
// window's pages): the place nearest the lower right corner, searched in
// steps of a few pixels from the bottom up and from the right, that covers
// none of keepClear (the texts and numbers of the cards, the strip and the
// board's row); when every place covers some, the one that covers least of
// them, and none of mustClear where it can.
QRect PlaceAlarmPopup(const QRect& area, const QSize& size, const std::vector<QRect>& keepClear,
    const std::vector<QRect>& mustClear = {});

// An icon that a receipt clears off its card: no vehicle, or no trip.
bool IsFinishedIcon(const std::string& vehicleId, int phase);

// The per cent delivered shown on a card: Complete × 100 / guliang, or 100
// when guliang is not above 0.
double DeliveredPercent(double estimated, double delivered);

// The route length of the summary line: the distance unless it is below 0.1
// or the task's site is no known marker, then "--".
std::string SummaryRoute(const std::string& distance, bool siteKnown);
// The route length label: the distance unless it reads as 0 or the site is
// no known marker, then "--".
std::string RouteLabel(const std::string& distance, bool siteKnown);

// The totals line of the card panel over all tasks. With nothing delivered
// the per cent is 0; with deliveries but no estimate it is 100.
std::string CardTotalsLine(int trips, double planned, double delivered);

} // namespace boardrules
