// Archive forms shared by the statistics records: a map is its count, then each key text
// followed by the value's own record.
#pragma once

#include <cstdint>

#include "lib/src/Tovan/StringMap.h"
#include "platform/Archive.h"

// The seven per-keyword metrics, in the order both the keyword record and its summary hold them.
template <class RECORD>
void StoreMetrics(CArchiveWriter& ar, const RECORD& r) {
    ar.WriteI32(r.m_nMetricA);
    ar.WriteFloat(r.m_fMetricB);
    ar.WriteFloat(r.m_fMetricC);
    ar.WriteI32(r.m_nMetricD);
    ar.WriteI32(r.m_nMetricE);
    ar.WriteFloat(r.m_fMetricF);
    ar.WriteFloat(r.m_fMetricG);
}

template <class RECORD>
bool LoadMetrics(CArchiveReader& ar, RECORD& r) {
    return ar.ReadI32(r.m_nMetricA) && ar.ReadFloat(r.m_fMetricB) && ar.ReadFloat(r.m_fMetricC) &&
           ar.ReadI32(r.m_nMetricD) && ar.ReadI32(r.m_nMetricE) && ar.ReadFloat(r.m_fMetricF) &&
           ar.ReadFloat(r.m_fMetricG);
}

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
        if (!ar.ReadString(key) || !map.FindOrInsert(std::move(key)).Load(ar))
            return false;
    return true;
}
