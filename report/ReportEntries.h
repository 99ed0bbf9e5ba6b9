// How the HTML report and the projects CSV file walk a project's statistics: pointers to map
// entries in the map's order, sorted, cut to the row limit, and summaries found by key.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/src/Tovan/StringMap.h"
#include "platform/String.h"

template <class T>
using EntryArray = std::vector<typename CStringMap<T>::CAssoc*>;

template <class T>
int CompareValues(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// Pointers to the map's entries in its iteration order; keep filters the entries taken.
template <class T, class KEEP>
EntryArray<T> CollectEntries(CStringMap<T>& map, KEEP keep) {
    EntryArray<T> out;
    out.reserve(static_cast<size_t>(map.GetCount()));
    for (POSITION pos = map.GetStartPosition(); pos;) {
        auto* entry = map.GetNextAssoc(pos);
        if (keep(entry->value))
            out.push_back(entry);
    }
    return out;
}

template <class T>
EntryArray<T> CollectEntries(CStringMap<T>& map) {
    return CollectEntries(map, [](const T&) { return true; });
}

// Ascending by compare (-1, 0, 1); equal keys come out in no defined order.
template <class A, class COMPARE>
void SortEntries(std::vector<A*>& entries, COMPARE compare) {
    std::sort(entries.begin(), entries.end(), [&](const A* a, const A* b) { return compare(a->value, b->value) < 0; });
}

// A listed table keeps its last limit entries, those the list shows first.
template <class A>
void CutToLimit(std::vector<A*>& entries, int rowLimit) {
    if (rowLimit > 0 && static_cast<size_t>(rowLimit) < entries.size())
        entries.erase(entries.begin(), entries.end() - rowLimit);
}

inline int LimitRows(int count, int rowLimit) { return rowLimit > 0 ? std::min(count, rowLimit) : count; }

// The summary of a key, found without inserting anything: the summaries are written back to
// prjstat.dat later, so an export must never add to them.
template <class T>
const T* FindSummary(CStringMap<T>& map, const CString& key) {
    uint32_t hash = 0;
    const auto* entry = map.GetAssocAt(key.str(), hash);
    return entry ? &entry->value : nullptr;
}

// The summary of the key of another map's entry: every entry keeps the hash of its key, and all
// the maps hash alike, so the key is not hashed again for each row of a table.
template <class T, class ENTRY>
const T* FindSummaryOf(CStringMap<T>& map, const ENTRY& entry) {
    const auto* found = map.GetAssocAtHash(entry.key.str(), entry.nHashValue);
    return found ? &found->value : nullptr;
}
