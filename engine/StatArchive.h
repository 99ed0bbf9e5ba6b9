// Archive forms shared by the statistics records: a map is its count, then each key text
// followed by the value's own record.
#pragma once

#include <cstdint>

#include "lib/src/Tovan/StringMap.h"
#include "platform/Archive.h"

template <class VALUE, class ARG>
void StoreMapEntries(CArchiveWriter& ar, const CStringMap<VALUE, ARG>& map) {
    ar.WriteU32(static_cast<uint32_t>(map.GetCount()));
    for (POSITION pos = map.GetStartPosition(); pos;) {
        const auto* p = map.GetNextAssoc(pos);
        ar.WriteString(p->key);
        p->value.Store(ar);
    }
}

// The count is checked against the bytes left first (a key takes at least one byte), so a
// corrupt count fails at once instead of running through the file. A repeated key keeps the
// last record read.
template <class VALUE, class ARG>
bool LoadMapEntries(CArchiveReader& ar, CStringMap<VALUE, ARG>& map, uint64_t minValueBytes) {
    uint32_t count = 0;
    if (!ar.ReadU32(count) || !ar.CanHold(count, 1 + minValueBytes))
        return false;
    CString key;
    for (uint32_t i = 0; i < count; ++i)
        if (!ar.ReadString(key) || !map[key].Load(ar))
            return false;
    return true;
}
