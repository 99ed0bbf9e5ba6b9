// A search location: the five codes a project searches with.
#pragma once

#include "platform/String.h"

class CConfigNode;

// The language code that stands for "no language chosen".
inline const char16_t kNoLanguageCode[] = u"------defaultChoice";

class CGoogleAdwordConfig {
public:
    CString m_strCountry;
    CString m_strRegion;
    CString m_strCity;
    CString m_strGoogleDomain;
    CString m_strLanguage;

    // config.ml stores the Google-domain code under "language" and the language code under
    // "domain"; existing files have this form, so both directions keep it.
    bool SaveToNode(CConfigNode* node) const;
    bool LoadFromNode(const CConfigNode* node);

    friend bool operator==(const CGoogleAdwordConfig&, const CGoogleAdwordConfig&) = default;
};
