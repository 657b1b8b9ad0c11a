/*
 * Builds up the pages' pending work so that repeated requests collapse before they are shown. The
 * three adders drop duplicates by a linear search, and Merge folds a later value into an earlier
 * one by a rule for each kind of field: lists are joined, later map entries win, flags are or-ed
 * and counts are summed. Empty tells whether anything was asked. List entries stay in the order
 * they first came in.
 */
#include "app/session/change.h"

#include <algorithm>
#include <iterator>

namespace session {

void Change::FillCard(const std::string& taskNo)
{
    // The first request fixes the place: A, B, A leaves A, B.
    if (std::find(cardsToFill.begin(), cardsToFill.end(), taskNo) == cardsToFill.end())
        cardsToFill.push_back(taskNo);
}

void Change::RedrawCard(const std::string& taskNo)
{
    if (std::find(cardsToRedraw.begin(), cardsToRedraw.end(), taskNo) == cardsToRedraw.end())
        cardsToRedraw.push_back(taskNo);
}

void Change::AddBoxAfter(const std::string& taskNo, const std::string& text)
{
    // Both fields are compared, so one task with two different texts gets two boxes.
    const AfterBox box { taskNo, text };
    if (std::find(boxesAfter.begin(), boxesAfter.end(), box) == boxesAfter.end())
        boxesAfter.push_back(box);
}

namespace {

template <class T> void Append(std::vector<T>& to, std::vector<T>&& from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

template <class K, class V> void Overwrite(std::map<K, V>& to, std::map<K, V>&& from)
{
    // A map's key is const and gets copied; only the value is moved. With insert_or_assign the
    // later value wins: an icon at progress 30 in to and 50 in from ends at 50.
    for (auto& [key, value] : from)
        to.insert_or_assign(key, std::move(value));
}

} // namespace

void Change::Merge(Change&& other)
{
    // Going through FillCard keeps a task named by both values single: A, B merged with B, C gives
    // A, B, C.
    for (const std::string& taskNo : other.cardsToFill)
        FillCard(taskNo);
    Append(iconOps, std::move(other.iconOps));
    Overwrite(iconMoves, std::move(other.iconMoves));
    for (const std::string& taskNo : other.cardsToRedraw)
        RedrawCard(taskNo);
    bStripIdleInPlant = bStripIdleInPlant || other.bStripIdleInPlant;
    Overwrite(monitorRows, std::move(other.monitorRows));
    Append(treeItems, std::move(other.treeItems));
    bRefillMonitorTree = bRefillMonitorTree || other.bRefillMonitorTree;
    bRefillContractTree = bRefillContractTree || other.bRefillContractTree;
    bStripPageText = bStripPageText || other.bStripPageText;
    bLayOutCards = bLayOutCards || other.bLayOutCards;
    bLayOutStrip = bLayOutStrip || other.bLayOutStrip;
    nAlarms += other.nAlarms;
    nInfos += other.nInfos;
    Append(announcements, std::move(other.announcements));
    Append(speech, std::move(other.speech));
    Append(datagrams, std::move(other.datagrams));
    Append(pushSends, std::move(other.pushSends));
    for (const AfterBox& box : other.boxesAfter)
        AddBoxAfter(box.taskNo, box.text);
    Append(noticeBoxes, std::move(other.noticeBoxes));
    bRefillCustomerList = bRefillCustomerList || other.bRefillCustomerList;
    bRefillTaskTree = bRefillTaskTree || other.bRefillTaskTree;
    bRefillDriverList = bRefillDriverList || other.bRefillDriverList;
    bRelayOutBoard = bRelayOutBoard || other.bRelayOutBoard;
    bRepaintBoard = bRepaintBoard || other.bRepaintBoard;
    for (const std::string& taskNo : other.cardTips)
        if (std::find(cardTips.begin(), cardTips.end(), taskNo) == cardTips.end())
            cardTips.push_back(taskNo);
    Append(markerNodes, std::move(other.markerNodes));
    Append(markerPage, std::move(other.markerPage));
    Append(customerRows, std::move(other.customerRows));
    Append(markerRows, std::move(other.markerRows));
    Append(plantComboEntries, std::move(other.plantComboEntries));
    Append(contractItems, std::move(other.contractItems));
    Append(taskItems, std::move(other.taskItems));
    bEmptyLoadedPages = bEmptyLoadedPages || other.bEmptyLoadedPages;
    bLoadEnded = bLoadEnded || other.bLoadEnded;
    // Moved-from members hold unspecified contents; this reset is what makes other.Empty() true
    // afterwards.
    other = Change();
}

bool Change::Empty() const
{
    // The defaulted comparison takes in a new field by itself, whereas Merge needs a line for it.
    return *this == Change();
}

} // namespace session
