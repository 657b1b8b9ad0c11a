/*
 * Files customers, contracts and tasks as the levels of a tree, finds them again and refills the
 * task tree without shuffling its branches. The Add functions work on a TreeIndex that the caller
 * may keep for many items, while the Insert functions make one for a single item. A refill reads
 * the old order through TaskTreeOrder before it deletes anything, sorts the new entries by it and
 * files them with AddTaskItem.
 */
#include "app/recordtrees.h"

#include "app/treeindex.h"
#include "app/treesearch.h"

#include <QVariant>

#include <algorithm>
#include <tuple>

namespace recordtrees {

namespace {
// The item's key, apart from the item data of the kit.
constexpr int kKeyRole = Qt::UserRole + 7;
} // namespace

void SetItemKey(HTREEITEM item, const std::string& key)
{
    if (item)
        item->setData(0, kKeyRole, QString::fromStdString(key));
}

// An item without a key gives an invalid QVariant, whose text is empty, the same answer as for a
// null item.
std::string ItemKey(HTREEITEM item)
{
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

HTREEITEM FindTopItem(const CTreeCtrl& tree, const std::string& text)
{
    for (HTREEITEM item = tree.GetChildItem(TVI_ROOT); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return nullptr;
}

// The customer is looked up or made, but the contract item is added each time: a namesake project
// under the same customer gets its own item, told apart by the key.
HTREEITEM AddContractItem(
    TreeIndex& index, const std::string& customerText, const std::string& projectName, const std::string& bianhao)
{
    HTREEITEM item = index.AddChild(index.TopItem(customerText, kImageCustomer), projectName, kImageContract);
    SetItemKey(item, bianhao);
    return item;
}

HTREEITEM AddTaskItem(
    TreeIndex& index, const std::string& customerText, const std::string& contractText, const std::string& taskNumber)
{
    HTREEITEM customer = index.TopItem(customerText, kImageCustomer);
    // The contract is looked up under this customer, so the same contract text under another
    // customer is not taken.
    HTREEITEM contract = index.ChildItem(customer, contractText, kImageContract);
    return index.AddChild(contract, "RWD" + taskNumber, kImageTask);
}

HTREEITEM InsertContractItem(
    CTreeCtrl& tree, const std::string& customerText, const std::string& projectName, const std::string& bianhao)
{
    TreeIndex index(&tree);
    return AddContractItem(index, customerText, projectName, bianhao);
}

HTREEITEM FindContractItem(const CTreeCtrl& tree, const std::string& bianhao)
{
    // Looks at the second level only. An empty number would match the first item there without a
    // key.
    for (HTREEITEM top = tree.GetChildItem(TVI_ROOT); top; top = tree.GetNextSiblingItem(top))
        for (HTREEITEM item = tree.GetChildItem(top); item; item = tree.GetNextSiblingItem(item))
            if (ItemKey(item) == bianhao)
                return item;
    return nullptr;
}

HTREEITEM InsertTaskItem(
    CTreeCtrl& tree, const std::string& customerText, const std::string& contractText, const std::string& taskNumber)
{
    TreeIndex index(&tree);
    return AddTaskItem(index, customerText, contractText, taskNumber);
}

HTREEITEM FindTaskItem(const CTreeCtrl& tree, const std::string& taskNumber)
{
    // The prefix must stay the same as in AddTaskItem and in the TaskTreeOrder constructor.
    return SearchTreeItem(tree.GetRootItem(), "RWD" + taskNumber, &tree);
}

// Customers are numbered over the tree, contracts from 0 within each customer, tasks in one run
// over all branches. emplace keeps the first place of a text that occurs twice.
TaskTreeOrder::TaskTreeOrder(const CTreeCtrl& tree)
{
    int nTask = 0;
    for (HTREEITEM top = tree.GetChildItem(TVI_ROOT); top; top = tree.GetNextSiblingItem(top)) {
        const std::string customer = tree.GetItemText(top);
        m_customers.emplace(customer, static_cast<int>(m_customers.size()));
        int nContract = 0;
        for (HTREEITEM contract = tree.GetChildItem(top); contract; contract = tree.GetNextSiblingItem(contract)) {
            m_contracts.emplace(std::make_pair(customer, tree.GetItemText(contract)), nContract++);
            for (HTREEITEM task = tree.GetChildItem(contract); task; task = tree.GetNextSiblingItem(task)) {
                const std::string text = tree.GetItemText(task);
                // "RWD12" is kept as "12", the form TaskEntry::number has; items without the
                // prefix get no place.
                if (text.rfind("RWD", 0) == 0)
                    m_tasks.emplace(text.substr(3), nTask++);
            }
        }
    }
}

void TaskTreeOrder::Sort(std::vector<TaskEntry>& entries) const
{
    // The known places first; the new ones numbered on after them as they
    // come.
    std::unordered_map<std::string, int> customers = m_customers;
    std::map<std::pair<std::string, std::string>, int> contracts = m_contracts;
    std::unordered_map<std::string, int> tasks = m_tasks;
    // New places start past the known ones: with 2 customers, 3 contracts and 5 tasks known, the
    // first new one gets 10.
    const int nBase = static_cast<int>(m_contracts.size() + m_tasks.size() + m_customers.size());
    int nNew = nBase;
    using Key = std::tuple<int, int, int>;
    std::vector<std::pair<Key, TaskEntry>> keyed;
    keyed.reserve(entries.size());
    for (TaskEntry& e : entries) {
        // emplace gives the known place or files nNew, and nNew moves on only when it was used.
        // From 10, an entry new at all three levels gets (10, 11, 12), and the next new place is
        // 13.
        const int customer = customers.emplace(e.customer, nNew).first->second;
        nNew += customer == nNew;
        const int contract = contracts.emplace(std::make_pair(e.customer, e.contract), nNew).first->second;
        nNew += contract == nNew;
        const int task = tasks.emplace(e.number, nNew).first->second;
        nNew += task == nNew;
        keyed.emplace_back(Key(customer, contract, task), std::move(e));
    }
    // Only the keys are compared, so entries with equal keys stay in the order given.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = std::move(keyed[i].second);
}

void RefillTaskItems(CTreeCtrl& tree, std::vector<TaskEntry> entries, const std::string& header)
{
    // Place and order are both taken from the old items, so they must be read before
    // DeleteAllItems.
    const CTreeCtrl::Place place = tree.SavePlace();
    TaskTreeOrder(tree).Sort(entries);
    tree.DeleteAllItems();
    if (!header.empty())
        tree.InsertItem(header);
    {
        // The block ends the index's life before RestorePlace, which needs the new items in the
        // tree.
        TreeIndex index(&tree);
        for (const TaskEntry& e : entries)
            AddTaskItem(index, e.customer, e.contract, e.number);
    }
    tree.RestorePlace(place);
}

void ShowSavedItem(CTreeCtrl& tree, HTREEITEM item)
{
    if (!item)
        return;
    for (HTREEITEM parent = tree.GetParentItem(item); parent; parent = tree.GetParentItem(parent))
        tree.Expand(parent);
    tree.SelectItemQuietly(item);
    tree.EnsureVisible(item);
}

} // namespace recordtrees
