// One sponsored ad and its archive form.
#pragma once

#include <cstdint>

#include "platform/Archive.h"
#include "platform/String.h"

class CAdwordItem {
public:
    CString m_strTitle;
    CString m_strCompetitor; // never set by the program; kept and stored as it stands
    CString m_strDisplayUrl;
    CString m_strDescription;
    int32_t m_nOrder = -1;       // 1-based within the keyword's ads, set by the merge
    int32_t m_nIndexOnPage = -1; // set by the page parser
    int32_t m_nPage = -1;        // set by the merge
    bool m_bTopSpot = false;

    // Four 8-bit empty texts, three integers and the flag.
    static constexpr uint64_t kMinStoredBytes = 4 * 1 + 3 * 4 + 1;

    // On disk the integers stand as index on page, page, order: not in member order.
    void Store(CArchiveWriter& ar) const;
    bool Load(CArchiveReader& ar);

    friend bool operator==(const CAdwordItem&, const CAdwordItem&) = default;
};
