#pragma once

// Indexes beside the record lists for the length of one full load. Each
// names, for a key, the first record of its list with that key, so that a
// lookup through the index finds what the list's own lookup would find, in
// constant time. The load keeps them in step as it appends; nothing else
// changes the lists while it runs.

#include "app/model/records.h"

#include <string>
#include <unordered_map>

template <class T> class FirstByKey {
public:
    // Names record for key unless an earlier record holds the key already.
    void Add(const std::string& key, T* record) { m_map.emplace(key, record); }
    T* Find(const std::string& key) const
    {
        const auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : it->second;
    }
    // Forgets record (about to be freed); a key held by another record stays.
    void Forget(const std::string& key, const T* record)
    {
        const auto it = m_map.find(key);
        if (it != m_map.end() && it->second == record)
            m_map.erase(it);
    }
    void Clear() { m_map.clear(); }

private:
    std::unordered_map<std::string, T*> m_map;
};

struct LoadIndex {
    FirstByKey<CustomerRecord> customers; // by number
    FirstByKey<ContractRecord> contracts; // by bianhao
    FirstByKey<TaskRecord> tasks; // by bianhao
    FirstByKey<MarkerRecord> markers; // by id
    FirstByKey<VehicleRecord> vehicles; // by id
    FirstByKey<TransportNoteRecord> notes; // by bianhao

    // Indexes every record now in the lists.
    void Build();
};
