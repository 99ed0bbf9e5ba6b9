// One organic search result and its archive form.
#pragma once

#include <cstdint>

#include "platform/Archive.h"
#include "platform/String.h"

class CSearchResultItem {
public:
    CString m_strTitle;
    CString m_strUrl;
    int32_t m_nPosition = -1;

    // Smallest stored form (two 8-bit empty texts and the position); bounds stored counts.
    static constexpr uint64_t kMinStoredBytes = 1 + 1 + 4;

    void Store(CArchiveWriter& ar) const;
    bool Load(CArchiveReader& ar);

    friend bool operator==(const CSearchResultItem&, const CSearchResultItem&) = default;
};
