#include "engine/GoogleAdwordConfig.h"

#include "lib/src/Tovan/ConfigNode.h"
#include "lib/src/Tovan/Log.h"

bool CGoogleAdwordConfig::SaveToNode(CConfigNode* node) const {
    if (!node->WriteString("country", m_strCountry) || !node->WriteString("region", m_strRegion) ||
        !node->WriteString("city", m_strCity) || !node->WriteString("language", m_strGoogleDomain) ||
        !node->WriteString("domain", m_strLanguage)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    return true;
}

bool CGoogleAdwordConfig::LoadFromNode(const CConfigNode* node) {
    if (!node->GetString("country", m_strCountry) || !node->GetString("region", m_strRegion) ||
        !node->GetString("city", m_strCity) || !node->GetString("language", m_strGoogleDomain) ||
        !node->GetString("domain", m_strLanguage)) {
        VARNOLT_LOG_ERROR("");
        return false;
    }
    return true;
}
