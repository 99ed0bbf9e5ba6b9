#include "engine/SearchResultItem.h"

void CSearchResultItem::Store(CArchiveWriter& ar) const {
    ar.WriteString(m_strTitle);
    ar.WriteString(m_strUrl);
    ar.WriteI32(m_nPosition);
}

bool CSearchResultItem::Load(CArchiveReader& ar) {
    return ar.ReadString(m_strTitle) && ar.ReadString(m_strUrl) && ar.ReadI32(m_nPosition);
}
