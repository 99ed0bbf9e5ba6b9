#include "engine/QLProject.h"

#include <cstdio>
#include <vector>

#include "engine/QuillaryDataManager.h"
#include "engine/RegionData.h"
#include "lib/src/Tovan/ConfigNode.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/StringMap.h"
#include "platform/Clock.h"
#include "platform/Utf.h"

CQLProject& CQLProject::operator=(const CQLProject& other) {
    if (this == &other)
        return *this;
    static_cast<CGoogleAdwordConfig&>(*this) = other;
    m_nId = other.m_nId;
    m_strName = other.m_strName;
    m_strDbPath = other.m_strDbPath;
    m_arrKeywords = other.m_arrKeywords;
    m_strRegionParam = other.m_strRegionParam;
    m_strMetroParam = other.m_strMetroParam;
    return *this;
}

bool CQLProject::CreateFolder() {
    m_strDbPath = CreateUniqueFolder(GetDataFolder(), m_strName);
    return !m_strDbPath.IsEmpty();
}

CString CQLProject::GetLocationText() const {
    const auto& countries = g_pDataManager->m_arrCountries;
    if (m_strCountry.IsEmpty())
        return CString();
    int c = FindCountryIndex(countries, m_strCountry);
    if (c < 0)
        return CString();
    const CCountrySelOptionData& country = countries[c];
    CString text = country.m_strName;
    if (m_strRegion.IsEmpty())
        return text;
    int r = FindRegionIndex(country.m_arrRegions, m_strRegion);
    if (r < 0)
        return text;
    const CProvinceSelOtpionData& region = country.m_arrRegions[r];
    CString name = region.m_strName;
    name.Trim();
    name.TrimLeft(u"-");
    text += u" > ";
    text += name;
    if (!m_strCity.IsEmpty()) {
        int city = FindOptionIndex(region.m_arrCities, m_strCity);
        if (city >= 0) {
            text += u" > ";
            text += region.m_arrCities[city].m_strName;
        }
    }
    return text;
}

CString CQLProject::GetInfoHtml() const {
    CString text;
    if (!m_strCountry.IsEmpty())
        text = CString(u"<b>Region:</b> ") + GetLocationText();
    int d = FindGoogleDomainIndex(g_pDataManager->m_arrGoogleDomains, m_strGoogleDomain);
    if (d >= 0) {
        if (!text.IsEmpty())
            text += u", ";
        text += u"<b>Domain:</b> ";
        text += g_pDataManager->m_arrGoogleDomains[d].m_strDomain;
    }
    int l = FindOptionIndex(g_pDataManager->m_arrLanguages, m_strLanguage);
    if (l >= 0) {
        if (!text.IsEmpty())
            text += u", ";
        text += u"<b>Language:</b> ";
        text += g_pDataManager->m_arrLanguages[l].m_strName;
    }
    if (m_PrjStat.m_mapKeywords.GetCount() > 0) {
        text += u"<br><b>Last Updated:</b> ";
        text += FormatDateTime(m_PrjStat.m_tLastUpdate);
    }
    return text;
}

CString CQLProject::GetLanguageParam() const {
    if (m_strLanguage.IsEmpty() || m_strLanguage == kNoLanguageCode)
        return CString();
    int l = FindOptionIndex(g_pDataManager->m_arrLanguages, m_strLanguage);
    return l < 0 ? CString() : g_pDataManager->m_arrLanguages[l].m_strName;
}

CString CQLProject::GetDomainParam() const {
    if (m_strGoogleDomain.IsEmpty())
        return CString();
    int d = FindGoogleDomainIndex(g_pDataManager->m_arrGoogleDomains, m_strGoogleDomain);
    return d < 0 ? CString() : g_pDataManager->m_arrGoogleDomains[d].m_strDomain;
}

// Without a folder (its creation failed) a project has no files: the names alone would point
// into whatever folder the program was started from.
CString CQLProject::GetKeywordStatPath() const {
    return m_strDbPath.IsEmpty() ? CString() : PathJoin(m_strDbPath, u"ostat.dat");
}
CString CQLProject::GetPrjStatPath() const {
    return m_strDbPath.IsEmpty() ? CString() : PathJoin(m_strDbPath, u"prjstat.dat");
}

bool CQLProject::DeleteFiles() {
    // Finishes or drops a pending pair and removes the temporary files of saves cut short, so
    // only the two files themselves are left to delete and the folder can go.
    RecoverStatFilePair(GetKeywordStatPath(), GetPrjStatPath());
    bool ok = true;
    if (::remove(NativePath(GetKeywordStatPath()).c_str()) != 0) {
        VARNOLT_LOG_ERROR("failed in deleting ostat.dat");
        ok = false;
    }
    if (::remove(NativePath(GetPrjStatPath()).c_str()) != 0) {
        VARNOLT_LOG_ERROR("failed in deleting prjstat.dat");
        ok = false;
    }
    // The folder is emptied and removed only when it is one of ours: a hand-edited or handed-on
    // config.ml may name any folder, and the other files there are not the project's.
    if (!IsInsideFolder(m_strDbPath, GetDataFolder()))
        return ok;
    if (!DeleteDataFolder(m_strDbPath)) {
        VARNOLT_LOG_ERROR("failed in deleting the project folder");
        ok = false;
    }
    return ok;
}

bool CQLProject::SaveKeywordStats() { return SaveKeywordStatFile(m_KeywordStat, GetKeywordStatPath(), m_PrjStat); }

bool CQLProject::LoadKeywordStats() {
    // A save of the pair that was cut short is finished or dropped before anything is read.
    RecoverStatFilePair(GetKeywordStatPath(), GetPrjStatPath());
    bool ok = LoadKeywordStatFile(m_KeywordStat, GetKeywordStatPath());
    if (!ok) {
        VARNOLT_LOG_ERROR("failed in loading ostat.dat");
        m_KeywordStat.Clear();
    }
    return ok;
}

bool CQLProject::SaveProjectStats() { return SavePrjStatFile(m_PrjStat, GetPrjStatPath()); }

bool CQLProject::LoadProjectStats() {
    RecoverStatFilePair(GetKeywordStatPath(), GetPrjStatPath());
    bool ok = LoadPrjStatFile(m_PrjStat, GetPrjStatPath());
    if (!ok) {
        VARNOLT_LOG_ERROR("failed in loading prjstat.dat");
        m_PrjStat.Clear();
    }
    return ok;
}

bool CQLProject::IsSubRegionRow(const CString& name) { return name.GetLength() >= 5 && name.Left(4) == u" ---"; }

void CQLProject::BuildRegionParams() {
    m_strRegionParam.Empty();
    m_strMetroParam.Empty();
    const auto& countries = g_pDataManager->m_arrCountries;
    int c = FindCountryIndex(countries, m_strCountry);
    if (c < 0)
        return;
    const auto& regions = countries[c].m_arrRegions;
    int r = FindRegionIndex(regions, m_strRegion);
    if (r < 0)
        return;
    if (!IsSubRegionRow(regions[r].m_strName)) {
        m_strRegionParam = m_strRegion;
        return;
    }
    // A sub-region belongs to the nearest ordinary row above it. With none above (the data we
    // ship never has such a row) no region parameter is sent.
    for (int i = r - 1; i >= 0; --i) {
        const CString& name = regions[i].m_strName;
        if (name.IsEmpty() || IsSubRegionRow(name))
            continue;
        m_strRegionParam = regions[i].m_strCode;
        m_strMetroParam = m_strRegion;
        return;
    }
}

void CQLProject::PrepareForAnalysis() {
    CreateDirectoryTree(m_strDbPath);
    BuildRegionParams();

    const int64_t hours = g_pDataManager->m_Options.m_nCacheKeywordsDataHours;
    const int64_t lastUpdate = m_PrjStat.m_tLastUpdate;
    // The time comes from prjstat.dat, so the difference may not fit: one that overflows is
    // older than any limit when the stored time is negative, and newer otherwise.
    int64_t elapsed;
    const bool fresh =
        __builtin_sub_overflow(GetClock().GetTime(), lastUpdate, &elapsed) ? lastUpdate > 0 : elapsed < hours * 3600;
    const bool reuse = hours != 0 && fresh && m_LastAnalyzeConfig == static_cast<const CGoogleAdwordConfig&>(*this);

    if (reuse) {
        m_PrjStat.Clear();
        if (LoadKeywordStats()) {
            m_arrQueuedKeywords.RemoveAll();
            CStringMap<int, int> wanted;
            for (const CString& keyword : m_arrKeywords) {
                wanted[keyword] = 1;
                uint32_t hash;
                if (!m_KeywordStat.m_mapKeywords.GetAssocAt(keyword, hash))
                    m_arrQueuedKeywords.Add(keyword);
            }
            m_nKeywordsLeft = m_arrQueuedKeywords.GetSize();

            // Keywords removed from the project since the stored analysis lose their records.
            std::vector<CString> stale;
            POSITION pos = m_KeywordStat.m_mapKeywords.GetStartPosition();
            while (pos) {
                auto* entry = m_KeywordStat.m_mapKeywords.GetNextAssoc(pos);
                int dummy;
                if (!wanted.Lookup(entry->key, dummy))
                    stale.push_back(entry->key);
            }
            for (const CString& key : stale)
                m_KeywordStat.m_mapKeywords.RemoveKey(key);

            m_KeywordStat.m_mapDomains.RemoveAll();
            std::vector<const CStringMap<CKeywordResultData>::CAssoc*> records;
            pos = m_KeywordStat.m_mapKeywords.GetStartPosition();
            while (pos)
                records.push_back(m_KeywordStat.m_mapKeywords.GetNextAssoc(pos));
            for (const auto* record : records)
                m_KeywordStat.BuildDomainStatsForKeyword(record->key, record->value);
            return;
        }
    }
    m_arrQueuedKeywords = m_arrKeywords;
    m_nKeywordsLeft = m_arrQueuedKeywords.GetSize();
    m_PrjStat.Clear();
    m_KeywordStat.Clear();
}

bool CQLProject::SaveToNode(CConfigNode* node) const {
    if (!SaveId(node)) {
        VARNOLT_LOG_ERROR("id");
        return false;
    }
    if (!CGoogleAdwordConfig::SaveToNode(node)) {
        VARNOLT_LOG_ERROR("location");
        return false;
    }
    if (!node->WriteString("name", m_strName) || !node->WriteString("dbpath", m_strDbPath)) {
        VARNOLT_LOG_ERROR("name");
        return false;
    }
    if (!node->WriteStringArray("keywords", m_arrKeywords)) {
        VARNOLT_LOG_ERROR("keywords");
        return false;
    }
    CConfigNode* last = node->AddChildNode("lastanlayzeconfig");
    if (!last || !m_LastAnalyzeConfig.SaveToNode(last)) {
        VARNOLT_LOG_ERROR("lastanlayzeconfig");
        return false;
    }
    last->WriteCloseTag();
    return true;
}

bool CQLProject::LoadFromNode(const CConfigNode* node) {
    if (!node->GetInt("id", m_nId)) {
        VARNOLT_LOG_ERROR("id");
        return false;
    }
    if (!CGoogleAdwordConfig::LoadFromNode(node)) {
        VARNOLT_LOG_ERROR("location");
        return false;
    }
    if (!node->GetString("name", m_strName) || !node->GetString("dbpath", m_strDbPath)) {
        VARNOLT_LOG_ERROR("name");
        return false;
    }
    if (!node->GetStringArray("keywords", m_arrKeywords)) {
        VARNOLT_LOG_ERROR("keywords");
        return false;
    }
    const CConfigNode* last = node->GetChildNode("lastanlayzeconfig");
    if (!last || !m_LastAnalyzeConfig.LoadFromNode(last)) {
        VARNOLT_LOG_ERROR("lastanlayzeconfig");
        return false;
    }
    // A folder that is not an absolute path would land wherever the program was started from.
    if (!m_strDbPath.IsEmpty() && m_strDbPath[0] != u'/')
        m_strDbPath.Empty();
    if (m_strDbPath.IsEmpty())
        CreateFolder();
    return true;
}
