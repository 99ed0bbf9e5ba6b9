// One project: its name, keywords and search location, its folder with the two statistics
// files, and the stores those files are read into.
#pragma once

#include <cstdint>

#include "engine/GoogleAdwordConfig.h"
#include "engine/KeywordStatData.h"
#include "engine/PrjStatData.h"
#include "lib/src/Tovan/IDObj.h"
#include "platform/String.h"

class CConfigNode;

class CQLProject : public CIDObj, public CGoogleAdwordConfig {
public:
    CQLProject() = default;
    // A copy starts with empty stores, flags and last-analysis location: only the settings
    // are copied (see operator=).
    CQLProject(const CQLProject& other) : CIDObj(), CGoogleAdwordConfig() { *this = other; }
    // Copies the settings only: location, id, name, folder, keywords and request parameters.
    CQLProject& operator=(const CQLProject& other);

    bool CreateFolder();
    CString GetLocationText() const;
    CString GetInfoHtml() const;
    CString GetLanguageParam() const;
    CString GetDomainParam() const;
    bool DeleteFiles();

    CString GetKeywordStatPath() const;
    CString GetPrjStatPath() const;
    bool SaveKeywordStats();
    bool LoadKeywordStats();
    bool SaveProjectStats();
    bool LoadProjectStats();
    void SaveLastAnalyzeConfig() { static_cast<CGoogleAdwordConfig&>(m_LastAnalyzeConfig) = *this; }

    static bool IsSubRegionRow(const CString& name);
    void BuildRegionParams();
    // Decides which keywords this run must search; stored results younger than the cache
    // setting, taken at the same location, are reused.
    void PrepareForAnalysis();

    bool SaveToNode(CConfigNode* node) const;
    bool LoadFromNode(const CConfigNode* node);

    CString m_strName;
    CStringArray m_arrKeywords;
    CString m_strDbPath;
    CString m_strRegionParam;
    CString m_strMetroParam;
    int32_t m_nKeywordsLeft = 0;
    CKeywordStatData m_KeywordStat;
    CPrjStatData m_PrjStat;
    uint8_t m_bExportKeywordSummary = 0;
    uint8_t m_bExportKeywordAdWords = 0;
    uint8_t m_bExportKeywordResults = 0;
    uint8_t m_bExportCompetitorSummary = 0;
    uint8_t m_bExportCompetitorAdWords = 0;
    uint8_t m_bExportCompetitorResults = 0;
    CGoogleAdwordConfig m_LastAnalyzeConfig;
    CStringArray m_arrQueuedKeywords;
};
