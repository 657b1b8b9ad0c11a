#pragma once

// What the records' changes of a receive call, a load or a notice ask of the
// pages, gathered in one value: the session writes the records and says here
// what changed; the presenter shows it once, when the call is over.

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace session {

// A vehicle's icon on a task's card.
struct IconKey {
    std::string taskNo;
    std::string vehicleId;

    auto operator<=>(const IconKey&) const = default;
};

// Where an icon's trip has come.
struct IconPlace {
    int phase = 0;
    int progress = 0;

    bool operator==(const IconPlace&) const = default;
};

// An item for the vehicle management tree: a group under its parent (made
// when missing), a vehicle's "plate(number)" under its group unless an item
// of the plate is there (prefix: "plate("), or the item of a vehicle's old
// plate (prefix) relabelled as text.
struct TreeItem {
    enum Kind { Group, Vehicle, Relabel };
    Kind kind = Group;
    std::string parent;
    std::string text;
    std::string prefix;

    bool operator==(const TreeItem&) const = default;
};

// The latest announcement: emptied, or a new one with its in/out log line.
struct Announcement {
    bool bClear = false;
    std::string text;
    std::string inOutLine;

    bool operator==(const Announcement&) const = default;
};

// A vehicle's icon put on a task's card, started out again, taken off, or
// left empty on the card of a task the vehicle no longer works for.
struct IconOp {
    enum Kind { Attach, Restart, Detach, Clear };
    Kind kind = Attach;
    IconKey key;
    int phase = 0; // Attach, Restart
    int progress = 0; // Attach, Restart
    std::string nbId; // Restart
    std::string finishTime; // Restart

    bool operator==(const IconOp&) const = default;
};

// A box shown once the call has returned: a refused route length of a task.
struct AfterBox {
    std::string taskNo;
    std::string text;

    bool operator==(const AfterBox&) const = default;
};

// A marker's node on the monitor map checked ("SHOW") or unchecked ("HIDE").
struct MarkerNode {
    std::string scriptId;
    std::string mode;

    bool operator==(const MarkerNode&) const = default;
};

// A marker the marker page shows again after a change notice: its id and the
// notice's mode ("del" takes it off the page's map, others draw it).
struct MarkerPageChange {
    std::string id;
    std::string mode;

    bool operator==(const MarkerPageChange&) const = default;
};

// An item filed into the contract tree (customer, project name, contract
// number) or the task tree (customer, contract, task number) by a load.
struct RecordItem {
    std::string customer;
    std::string middle;
    std::string number;

    bool operator==(const RecordItem&) const = default;
};

// The cells a report sets in the monitor page's information list:
// columns 1, 2, 6, 7, 8, 9, 10, 11.
using MonitorCells = std::array<std::string, 8>;

struct Change {
    // Task numbers whose cards are filled again, in the order of their first change.
    std::vector<std::string> cardsToFill;
    // Icons put on, started again, taken off or emptied, in order; shown
    // before the moves.
    std::vector<IconOp> iconOps;
    // Icons whose trip moved them; the latest place of each.
    std::map<IconKey, IconPlace> iconMoves;
    // Task numbers whose cards are filled again whole (their texts, number
    // and tip), with the board's totals after them.
    std::vector<std::string> cardsToRedraw;
    // The status strip shows the idle vehicles in the plant.
    bool bStripIdleInPlant = false;
    // The monitor rows by vehicle code; the latest cells of each.
    std::map<std::string, MonitorCells> monitorRows;
    // Items for the vehicle management tree, in order.
    std::vector<TreeItem> treeItems;
    // The monitor page's vehicle tree is filled again.
    bool bRefillMonitorTree = false;
    // The contract page's tree is filled again.
    bool bRefillContractTree = false;
    // The status strip's page line and the board's card layout follow the
    // records.
    bool bStripPageText = false;
    bool bLayOutCards = false;
    // The status strip lays its icons out again.
    bool bLayOutStrip = false;
    // The alarms and the arrivals and departures counted.
    int nAlarms = 0;
    int nInfos = 0;
    std::vector<Announcement> announcements;
    std::vector<std::string> speech;
    // Plant-arrival datagrams to send.
    std::vector<std::string> datagrams;
    // Messages to send on the push connection (GBK).
    std::vector<std::string> pushSends;
    // Boxes shown after the call, one per task and text.
    std::vector<AfterBox> boxesAfter;
    // Boxes of change notices shown after the call, in order.
    std::vector<std::string> noticeBoxes;
    // The records page's customer list, the task page's tree and the driver
    // list are filled again.
    bool bRefillCustomerList = false;
    bool bRefillTaskTree = false;
    bool bRefillDriverList = false;
    // The board lays its cards out again from the task list (a task went),
    // and paints them again.
    bool bRelayOutBoard = false;
    bool bRepaintBoard = false;
    // Task numbers whose cards take the task's number and tip again.
    std::vector<std::string> cardTips;
    // Marker nodes on the monitor map, in order; shown last.
    std::vector<MarkerNode> markerNodes;
    // Markers the marker page shows again, in order.
    std::vector<MarkerPageChange> markerPage;
    // Rows put at the top of the customer list and the marker list, each
    // above the ones before it, in document order.
    std::vector<std::vector<std::string>> customerRows;
    std::vector<std::vector<std::string>> markerRows;
    // Plant areas added to the board's plant combo, in order.
    std::vector<std::string> plantComboEntries;
    // Items filed into the contract tree and the task tree, in order.
    std::vector<RecordItem> contractItems;
    std::vector<RecordItem> taskItems;
    // The pages of the loaded records are emptied for a full load: the
    // customer and marker lists, the contract and task trees (a query's
    // result left), the board's plant areas and its plant filter.
    bool bEmptyLoadedPages = false;
    // A full load has ended, with records or none: the forms show what they
    // hold, the plant, site and name combos are filled again, the board's
    // sort and plant filter go back to their first choice and its page count
    // and cards follow the tasks, the status strip shows the idle vehicles
    // in the plant.
    bool bLoadEnded = false;

    void FillCard(const std::string& taskNo);
    void RedrawCard(const std::string& taskNo);
    void AddBoxAfter(const std::string& taskNo, const std::string& text);
    // Gathers other into this value, as if its changes came after this one's.
    void Merge(Change&& other);
    bool Empty() const;

    bool operator==(const Change&) const = default;
};

} // namespace session
