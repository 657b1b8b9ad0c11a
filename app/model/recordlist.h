#pragma once

// The operations that every record list shares: append at the end, unlink
// the first match, free all and relink by an insertion sort. A list is its
// head, an optional tail and its cursors; a node links on through next.

#include <cstdint>
#include <initializer_list>

namespace recordlist {

// A number per record type that changes whenever a list of that type gains,
// loses or reorders nodes: indexes beside a list are valid while it stays.
template <class T> std::uint64_t& Version()
{
    static std::uint64_t version = 0;
    return version;
}
template <class T> void Changed()
{
    ++Version<T>();
}
// How many of those changes were nodes appended at the end: an index that
// sees no other change since it was made only has to take the new last nodes.
template <class T> std::uint64_t& Appends()
{
    static std::uint64_t appends = 0;
    return appends;
}

// The last node of a non-empty list, from the tail when there is one.
template <class T> T* Last(T* head, T** tail)
{
    T* last = (tail && *tail) ? *tail : head;
    while (last->next)
        last = last->next;
    return last;
}

// Appends a new empty node at the end and returns it.
template <class T> T* Append(T*& head, T** tail)
{
    Changed<T>();
    ++Appends<T>();
    T* node = new T();
    node->next = nullptr;
    if (!head)
        head = node;
    else
        Last(head, tail)->next = node;
    if (tail)
        *tail = node;
    return node;
}

// Unlinks and frees the first node that matches; the tail moves to its
// predecessor when it was the last node, and cursors naming it are cleared.
template <class T, class Match> bool Remove(T*& head, T** tail, std::initializer_list<T**> cursors, Match match)
{
    T* prev = nullptr;
    T* node = head;
    while (node && !match(*node)) {
        prev = node;
        node = node->next;
    }
    if (!node)
        return false;
    Changed<T>();
    if (prev)
        prev->next = node->next;
    else
        head = node->next;
    if (tail) {
        if (!head)
            *tail = nullptr;
        else if (*tail == node)
            *tail = prev;
    }
    for (T** cursor : cursors)
        if (*cursor == node)
            *cursor = nullptr;
    delete node;
    return true;
}

// Frees every node; head, tail and cursor end null.
template <class T> void FreeAll(T*& head, T** tail, T** cursor)
{
    Changed<T>();
    T* node = head;
    head = nullptr;
    if (tail)
        *tail = nullptr;
    if (cursor)
        *cursor = nullptr;
    while (node) {
        T* following = node->next;
        delete node;
        node = following;
    }
}

// Insertion sort that relinks the nodes: the first node starts the sorted
// list, then each following node in its old order goes to the end when
// toEnd(node), else before the first sorted node s with before(node, s), at
// the end when there is none. Returns the new head; tail names the last node.
template <class T, class ToEnd, class Before> T* InsertionSort(T* head, T*& tail, ToEnd toEnd, Before before)
{
    Changed<T>();
    if (!head) {
        tail = nullptr;
        return nullptr;
    }
    T* sorted = head;
    T* last = head;
    T* node = head->next;
    head->next = nullptr;
    while (node) {
        T* following = node->next;
        node->next = nullptr;
        if (toEnd(*node)) {
            last->next = node;
            last = node;
        } else {
            T* prev = nullptr;
            T* at = sorted;
            while (at && !before(*node, *at)) {
                prev = at;
                at = at->next;
            }
            node->next = at;
            if (prev)
                prev->next = node;
            else
                sorted = node;
            if (!at)
                last = node;
        }
        node = following;
    }
    tail = last;
    return sorted;
}

} // namespace recordlist
