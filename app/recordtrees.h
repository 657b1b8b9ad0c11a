#pragma once

// The items of the contract and task trees: a customer among the top-level
// items only, a contract among its customer's direct children only, so that
// an item never lands under a namesake elsewhere in the tree. Contract items
// carry their contract's number as key, so that two contracts of the same
// project name are told apart.

#include "kit/treectrl.h"

class TreeIndex;

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace recordtrees {

// Tree images of g_ImageList.
inline constexpr int kImageTask = 2;
inline constexpr int kImageContract = 3;
inline constexpr int kImageCustomer = 4;

// The key text of an item (a contract's bianhao); empty when it has none.
void SetItemKey(HTREEITEM item, const std::string& key);
std::string ItemKey(HTREEITEM item);

// The first top-level item of this text, or null.
HTREEITEM FindTopItem(const CTreeCtrl& tree, const std::string& text);

// The one way contracts and tasks are filed, for the loads, the refills and
// the pages alike. A contract under its customer's top-level item (made last
// when missing): the project name as text (image 3), the number as key. A
// task under its customer's top-level item and that customer's contract item
// (each made last when missing): "RWD" + number (image 2), last. The items
// reach the tree when the index is flushed.
HTREEITEM AddContractItem(
    TreeIndex& index, const std::string& customerText, const std::string& projectName, const std::string& bianhao);
HTREEITEM AddTaskItem(
    TreeIndex& index, const std::string& customerText, const std::string& contractText, const std::string& taskNumber);

// The same for one item, straight into the tree.
HTREEITEM InsertContractItem(
    CTreeCtrl& tree, const std::string& customerText, const std::string& projectName, const std::string& bianhao);
// The first contract item (a child of a top-level item) whose key is the
// number, or null.
HTREEITEM FindContractItem(const CTreeCtrl& tree, const std::string& bianhao);

HTREEITEM InsertTaskItem(
    CTreeCtrl& tree, const std::string& customerText, const std::string& contractText, const std::string& taskNumber);
// The first task item ("RWD" + number) anywhere in the tree, or null.
HTREEITEM FindTaskItem(const CTreeCtrl& tree, const std::string& taskNumber);

// One task of the task tree as a fill files it.
struct TaskEntry {
    std::string customer;
    std::string contract;
    std::string number;
};

// Where the customer, contract and task items of a task tree stand, taken
// before a refill so that the refill puts the branches back in the same
// order: a branch the clerk works in does not move when the task list is
// sorted anew. Branches and tasks the tree did not hold come after the known
// ones, in the order they are given.
class TaskTreeOrder {
public:
    explicit TaskTreeOrder(const CTreeCtrl& tree);
    // Sorts the entries (stably) into the tree's order.
    void Sort(std::vector<TaskEntry>& entries) const;

private:
    std::unordered_map<std::string, int> m_customers;
    std::map<std::pair<std::string, std::string>, int> m_contracts;
    std::unordered_map<std::string, int> m_tasks;
};

// The task tree filled anew with the entries, in the order its branches had
// (TaskTreeOrder), under a first top-level item of header text when one is
// given; its open branches, selection and scroll place kept.
void RefillTaskItems(CTreeCtrl& tree, std::vector<TaskEntry> entries, const std::string& header = {});

// A record just saved: its item selected (without TVN_SELCHANGED), its
// branch open and the item scrolled into view. Nothing for a null item.
void ShowSavedItem(CTreeCtrl& tree, HTREEITEM item);

} // namespace recordtrees
