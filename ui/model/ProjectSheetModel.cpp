#include "ui/model/ProjectSheetModel.h"

#include <algorithm>
#include <cstdlib>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/StringMap.h"
#include "lib/src/Tovan/TextUtil.h"
#include "platform/Hooks.h"
#include "res/StringTable.h"

namespace {

constexpr unsigned kIdsInputKeywords = 101;
constexpr unsigned kIdsEnterName = 129;
constexpr unsigned kIdsLineCount = 139;
constexpr unsigned kIdsPasteTab = 196;
constexpr uint32_t kDupMapBuckets = 17;

// A field separator no typed text holds, so two settings never run together into one key.
constexpr char16_t kKeySeparator = u'\x0001';

CString SettingKey(const CString& domain, const CString& language, const CString& country, const CString& region,
                   const CString& city) {
    CString key = domain;
    for (const CString* part : {&language, &country, &region, &city}) {
        key += kKeySeparator;
        key += *part;
    }
    key += kKeySeparator;
    return key;
}

void ShowMessage(unsigned id) { ShowMessageBox(LoadResString(id), CString(), MB_OK | MB_ICONWARNING); }

// Code points before a UTF-16 position, as the edit control counts positions.
int CodePoints(const std::u16string& text, size_t end) {
    int count = 0;
    for (size_t i = 0; i < end && i < text.size(); ++i)
        if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF))
            ++count;
    return count;
}

} // namespace

bool ListTextLess(const CString& a, const CString& b) { return a.CompareNoCase(b.str()) < 0; }

// ---------------------------------------------------------------------------------------------
// General page

std::vector<CComboItem> CProjectGeneralModel::GetDomainItems() const {
    std::vector<CComboItem> items;
    items.reserve(static_cast<size_t>(m_data.m_arrGoogleDomains.GetSize()));
    for (int i = 0; i < m_data.m_arrGoogleDomains.GetSize(); ++i) {
        const CGoogleDomainItem& d = m_data.m_arrGoogleDomains[i];
        items.push_back({d.m_strDomain + u" (" + d.m_strLabel + u")", i + 1});
    }
    return items;
}

std::vector<CComboItem> CProjectGeneralModel::GetLanguageItems() const {
    std::vector<CComboItem> items;
    for (int i = 0; i < m_data.m_arrLanguages.GetSize(); ++i)
        items.push_back({m_data.m_arrLanguages[i].m_strName, i});
    return items;
}

std::vector<CComboItem> CProjectGeneralModel::GetCountryItems() const {
    std::vector<CComboItem> items;
    for (int i = 0; i < m_data.m_arrCountries.GetSize(); ++i)
        items.push_back({m_data.m_arrCountries[i].m_strName, i});
    return items;
}

std::vector<CComboItem> CProjectGeneralModel::GetRegionItems() const {
    std::vector<CComboItem> items;
    if (m_nCountry < 0 || m_nCountry >= m_data.m_arrCountries.GetSize())
        return items;
    const CCountrySelOptionData& country = m_data.m_arrCountries[m_nCountry];
    if (country.m_strCode.IsEmpty())
        return items;
    for (int i = 0; i < country.m_arrRegions.GetSize(); ++i)
        items.push_back({country.m_arrRegions[i].m_strName, i});
    return items;
}

std::vector<CComboItem> CProjectGeneralModel::GetCityItems() const {
    std::vector<CComboItem> items;
    if (m_nCountry < 0 || m_nCountry >= m_data.m_arrCountries.GetSize())
        return items;
    const CCountrySelOptionData& country = m_data.m_arrCountries[m_nCountry];
    if (country.m_strCode.IsEmpty() || m_nRegion < 0 || m_nRegion >= country.m_arrRegions.GetSize())
        return items;
    const CProvinceSelOtpionData& region = country.m_arrRegions[m_nRegion];
    for (int i = 0; i < region.m_arrCities.GetSize(); ++i)
        items.push_back({region.m_arrCities[i].m_strName, i});
    return items;
}

CString CProjectGeneralModel::GetRegionLabel() const {
    if (m_nCountry < 0 || m_nCountry >= m_data.m_arrCountries.GetSize())
        return CString();
    return m_data.m_arrCountries[m_nCountry].m_strRegionLabel;
}

void CProjectGeneralModel::SelectFirstRegion() { m_nRegion = GetRegionItems().empty() ? -1 : 0; }

void CProjectGeneralModel::SelectFirstCity() { m_nCity = GetCityItems().empty() ? -1 : 0; }

void CProjectGeneralModel::InitSelection() {
    m_nDomain = m_data.m_arrGoogleDomains.GetSize() > 0 ? 0 : -1;
    m_nLanguage = -1;
    for (int i = 0; i < m_data.m_arrLanguages.GetSize(); ++i) {
        if (m_data.m_arrLanguages[i].m_strName.str().starts_with(u"English")) {
            m_nLanguage = i;
            break;
        }
    }
    m_nCountry = m_data.m_arrCountries.GetSize() > 0 ? 0 : -1;
    m_nRegion = -1;
    m_nCity = -1;
    if (!m_strGoogleDomain.IsEmpty())
        m_nDomain = FindGoogleDomainIndex(m_data.m_arrGoogleDomains, m_strGoogleDomain);
    if (!m_strLanguage.IsEmpty())
        m_nLanguage = FindOptionIndex(m_data.m_arrLanguages, m_strLanguage);
    if (m_strCountry.IsEmpty())
        return;
    m_nCountry = FindCountryIndex(m_data.m_arrCountries, m_strCountry);
    SelectFirstRegion();
    if (m_nRegion < 0 || m_nCountry < 0)
        return;
    const CCountrySelOptionData& country = m_data.m_arrCountries[m_nCountry];
    m_nRegion = FindRegionIndex(country.m_arrRegions, m_strRegion);
    SelectFirstCity();
    if (m_nCity < 0 || m_nRegion < 0)
        return;
    m_nCity = FindOptionIndex(country.m_arrRegions[m_nRegion].m_arrCities, m_strCity);
}

void CProjectGeneralModel::OnCountrySelChange(int country) {
    m_nCountry = country;
    SelectFirstRegion();
    SelectFirstCity();
}

void CProjectGeneralModel::OnRegionSelChange(int region) {
    m_nRegion = region;
    SelectFirstCity();
}

bool CProjectGeneralModel::ReadSelection(const CString& typedName) {
    m_nFocusId = 0;
    // A choice without the selection the data needs: the dialog stays, as a failed exchange does.
    const auto noSelection = [this](int focus) {
        m_nFocusId = focus;
        LogError("A choice of the project's search setting has no selection");
        return false;
    };
    if (m_nDomain < 0 || m_nDomain >= m_data.m_arrGoogleDomains.GetSize())
        return noSelection(IDC_GOOGLE_DOMAIN);
    if (m_nLanguage < 0 || m_nLanguage >= m_data.m_arrLanguages.GetSize())
        return noSelection(IDC_LANGUAGE);
    if (m_nCountry < 0 || m_nCountry >= m_data.m_arrCountries.GetSize())
        return noSelection(IDC_COUNTRY);
    const CCountrySelOptionData& country = m_data.m_arrCountries[m_nCountry];
    CString region, city;
    if (country.m_arrRegions.GetSize() > 0) {
        if (m_nRegion < 0 || m_nRegion >= country.m_arrRegions.GetSize())
            return noSelection(IDC_REGION);
        const CProvinceSelOtpionData& r = country.m_arrRegions[m_nRegion];
        region = r.m_strCode;
        if (r.m_arrCities.GetSize() > 0) {
            if (m_nCity < 0 || m_nCity >= r.m_arrCities.GetSize())
                return noSelection(IDC_CITY);
            city = r.m_arrCities[m_nCity].m_strCode;
        }
    }
    CString name = typedName;
    name.Trim();
    if (name.IsEmpty()) {
        ShowMessage(kIdsEnterName);
        m_nFocusId = IDC_PROJECT_NAME;
        return false;
    }
    m_strName = name;
    m_strGoogleDomain = m_data.m_arrGoogleDomains[m_nDomain].m_strDomain;
    const CString& language = m_data.m_arrLanguages[m_nLanguage].m_strCode;
    m_strLanguage = language == kNoLanguageCode ? CString() : language;
    m_strCountry = country.m_strCode;
    m_strRegion = region;
    m_strCity = city;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Keywords page

CString CProjectKeywordsModel::KeywordsToText(const CStringArray& keywords) {
    CString text;
    for (const CString& keyword : keywords) {
        text += keyword;
        text += u"\r\n";
    }
    return text;
}

bool CProjectKeywordsModel::ParseKeywords() {
    SplitString(m_strKeywords, m_arrKeywords, u"\r\n", true);
    if (m_arrKeywords.IsEmpty()) {
        ShowMessage(kIdsInputKeywords);
        return false;
    }
    std::sort(m_arrKeywords.begin(), m_arrKeywords.end(),
              [](const CString& a, const CString& b) { return CompareStringsNoCase(&a, &b) < 0; });
    return true;
}

CString CProjectKeywordsModel::FormatLineCount(int lines) {
    return FormatString(LoadResString(kIdsLineCount).str(), FormatInt64(lines));
}

int CProjectKeywordsModel::FindPresetKeyword(int& length) const {
    length = 0;
    if (m_strPresetKeyword.IsEmpty())
        return -1;
    const int at = m_strKeywords.Find(m_strPresetKeyword.str());
    if (at < 0)
        return -1;
    const std::u16string& text = m_strKeywords.str();
    const int start = CodePoints(text, static_cast<size_t>(at));
    length = CodePoints(text, static_cast<size_t>(at + m_strPresetKeyword.GetLength())) - start;
    return start;
}

CString FilterPastedKeywords(const CString& text) {
    if (text.Find(u'\t') < 0)
        return text;
    if (ShowMessageBox(LoadResString(kIdsPasteTab), CString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return text;
    CString out;
    bool cut = false;
    for (char16_t c : text.str()) {
        if (c == u'\r' || c == u'\n') {
            cut = false;
            out += c;
        } else if (c == u'\t') {
            cut = true;
        } else if (!cut) {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The sheet

void CProjectSheetModel::ProjectToPages(const CQLProject& project) {
    m_general.m_strName = project.m_strName;
    m_general.m_strGoogleDomain = project.m_strGoogleDomain;
    m_general.m_strCountry = project.m_strCountry;
    m_general.m_strRegion = project.m_strRegion;
    m_general.m_strCity = project.m_strCity;
    m_general.m_strLanguage = project.m_strLanguage;
    m_keywords.m_arrKeywords = project.m_arrKeywords;
    m_keywords.m_strKeywords = CProjectKeywordsModel::KeywordsToText(m_keywords.m_arrKeywords);
}

void CProjectSheetModel::PagesToProject(CQLProject& project) const {
    project.m_strName = m_general.m_strName;
    project.m_strGoogleDomain = m_general.m_strGoogleDomain;
    project.m_strCountry = m_general.m_strCountry;
    project.m_strRegion = m_general.m_strRegion;
    project.m_strCity = m_general.m_strCity;
    project.m_strLanguage = m_general.m_strLanguage;
    project.m_arrKeywords = m_keywords.m_arrKeywords;
}

std::vector<CDupKeywordItem> CProjectSheetModel::FindDuplicateKeywords() const {
    CStringMap<int> others;
    others.InitHashTable(kDupMapBuckets);
    const CProjectArray& projects = m_data.m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i) {
        if (i == m_nProjectIndex)
            continue;
        const CQLProject& p = projects[i];
        const CString key =
            SettingKey(p.m_strGoogleDomain, p.m_strLanguage, p.m_strCountry, p.m_strRegion, p.m_strCity);
        for (const CString& keyword : p.m_arrKeywords)
            others[(key + keyword).str()] = i;
    }
    const CString own = SettingKey(m_general.m_strGoogleDomain, m_general.m_strLanguage, m_general.m_strCountry,
                                   m_general.m_strRegion, m_general.m_strCity);
    std::vector<CDupKeywordItem> items;
    items.reserve(static_cast<size_t>(m_keywords.m_arrKeywords.GetSize()) + 10);
    for (const CString& keyword : m_keywords.m_arrKeywords) {
        int index = -1;
        if (others.Lookup((own + keyword).str(), index))
            items.push_back({keyword, index, false});
    }
    return items;
}

bool CProjectSheetModel::ValidateProject(IProjectSheetPages& pages, IDupKeywordsPrompt& prompt) {
    if (!pages.ReadGeneralPage())
        return false;
    // The Keywords page refuses only an empty list, and has shown its message: the user is taken
    // there, also from the General page, so what they type next lands in the keyword edit.
    if (!pages.ReadKeywordsPage()) {
        pages.ActivateKeywordsPage();
        return false;
    }
    // A Keywords page that was never shown still needs keywords: Enter on the General page
    // presses Finish too.
    if (m_keywords.m_arrKeywords.IsEmpty()) {
        ShowMessage(kIdsInputKeywords);
        pages.ActivateKeywordsPage();
        return false;
    }
    std::vector<CDupKeywordItem> items = FindDuplicateKeywords();
    if (items.empty())
        return true;
    switch (prompt.Run(items)) {
        case IDOK: return true;
        case IDCANCEL: pages.ActivateKeywordsPage(); return false;
        case ID_DUP_REMOVE: {
            CStringMap<int> removed;
            removed.InitHashTable(kDupMapBuckets);
            for (const CDupKeywordItem& item : items)
                if (item.m_bChecked)
                    removed[item.m_strKeyword.str()] = 1;
            CStringArray kept;
            for (const CString& keyword : m_keywords.m_arrKeywords) {
                int dummy = 0;
                if (!removed.Lookup(keyword.str(), dummy))
                    kept.Add(keyword);
            }
            m_keywords.m_arrKeywords = kept;
            m_keywords.m_strKeywords = CProjectKeywordsModel::KeywordsToText(kept);
            pages.ShowKeywords();
            if (!kept.IsEmpty())
                return true;
            pages.ActivateKeywordsPage();
            return false;
        }
        default: return true;
    }
}

std::vector<CDupKeywordRow> BuildDupKeywordRows(const std::vector<CDupKeywordItem>& items,
                                                const CQuillaryDataManager& data) {
    std::vector<CDupKeywordRow> rows;
    for (size_t i = 0; i < items.size(); ++i) {
        const int p = items[i].m_nProjectIndex;
        rows.push_back({items[i].m_strKeyword,
                        p >= 0 && p < data.m_arrProjects.GetSize() ? data.m_arrProjects[p].m_strName : CString(),
                        static_cast<int>(i)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CDupKeywordRow& a, const CDupKeywordRow& b) {
        return ListTextLess(a.keyword, b.keyword);
    });
    return rows;
}
