#include "engine/AdwordItem.h"

void CAdwordItem::Store(CArchiveWriter& ar) const {
    ar.WriteString(m_strTitle);
    ar.WriteString(m_strCompetitor);
    ar.WriteString(m_strDisplayUrl);
    ar.WriteString(m_strDescription);
    ar.WriteI32(m_nIndexOnPage);
    ar.WriteI32(m_nPage);
    ar.WriteI32(m_nOrder);
    ar.WriteU8(m_bTopSpot ? 1 : 0);
}

bool CAdwordItem::Load(CArchiveReader& ar) {
    uint8_t top = 0;
    if (!(ar.ReadString(m_strTitle) && ar.ReadString(m_strCompetitor) && ar.ReadString(m_strDisplayUrl) &&
          ar.ReadString(m_strDescription) && ar.ReadI32(m_nIndexOnPage) && ar.ReadI32(m_nPage) &&
          ar.ReadI32(m_nOrder) && ar.ReadU8(top)))
        return false;
    m_bTopSpot = top != 0;
    return true;
}
