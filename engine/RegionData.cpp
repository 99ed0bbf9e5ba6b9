#include "engine/RegionData.h"

#include <vector>

#include "platform/Archive.h"

namespace {

// Smallest stored size of each record, so a count that cannot fit in the bytes left fails
// before anything is allocated: a text takes at least one byte, a count four.
constexpr uint64_t kMinCountryBytes = 3 + 4;
constexpr uint64_t kMinRegionBytes = 2 + 4;
constexpr uint64_t kMinOptionBytes = 2;
constexpr uint64_t kMinDomainBytes = 3;

template <class T>
bool ReadCount(CArchiveReader& ar, CArray<T>& table, uint64_t minItemBytes) {
    uint32_t count;
    if (!ar.ReadU32(count))
        return false;
    table.vec().clear();
    if (!ar.CanHold(count, minItemBytes))
        return false;
    table.vec().resize(count);
    return true;
}

bool ReadOption(CArchiveReader& ar, CSelOptionData& option) {
    return ar.ReadString(option.m_strName) && ar.ReadString(option.m_strCode);
}

bool ReadRegion(CArchiveReader& ar, CProvinceSelOtpionData& region) {
    if (!ar.ReadString(region.m_strName) || !ar.ReadString(region.m_strCode) ||
        !ReadCount(ar, region.m_arrCities, kMinOptionBytes))
        return false;
    for (CSelOptionData& city : region.m_arrCities)
        if (!ReadOption(ar, city))
            return false;
    return true;
}

bool ReadCountry(CArchiveReader& ar, CCountrySelOptionData& country) {
    if (!ar.ReadString(country.m_strName) || !ar.ReadString(country.m_strCode) ||
        !ar.ReadString(country.m_strRegionLabel) || !ReadCount(ar, country.m_arrRegions, kMinRegionBytes))
        return false;
    for (CProvinceSelOtpionData& region : country.m_arrRegions)
        if (!ReadRegion(ar, region))
            return false;
    return true;
}

bool ReadDomain(CArchiveReader& ar, CGoogleDomainItem& item) {
    if (!ar.ReadString(item.m_strDomain) || !ar.ReadString(item.m_strLabel) || !ar.ReadString(item.m_strExtra))
        return false;
    // Only the exact lower-case prefix goes: the stored domain is the host a search is sent for.
    if (item.m_strDomain.str().starts_with(u"www."))
        item.m_strDomain = item.m_strDomain.Mid(4);
    return true;
}

template <class T>
int FindByCode(const CArray<T>& table, const CString& code) {
    for (int i = 0; i < table.GetSize(); ++i)
        if (table[i].m_strCode.CompareNoCase(code) == 0)
            return i;
    return -1;
}

} // namespace

bool LoadRegionDataFromBytes(CArray<CCountrySelOptionData>& countries, CArray<CSelOptionData>& languages,
                             CArray<CGoogleDomainItem>& googleDomains, const uint8_t* bytes, size_t size) {
    CArchiveReader ar(bytes, size);
    if (!ReadCount(ar, countries, kMinCountryBytes))
        return false;
    for (CCountrySelOptionData& country : countries)
        if (!ReadCountry(ar, country))
            return false;
    if (!ReadCount(ar, languages, kMinOptionBytes))
        return false;
    for (CSelOptionData& language : languages)
        if (!ReadOption(ar, language))
            return false;
    if (!ReadCount(ar, googleDomains, kMinDomainBytes))
        return false;
    for (CGoogleDomainItem& item : googleDomains)
        if (!ReadDomain(ar, item))
            return false;
    return true;
}

bool LoadRegionData(CArray<CCountrySelOptionData>& countries, CArray<CSelOptionData>& languages,
                    CArray<CGoogleDomainItem>& googleDomains, const CString& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    return LoadRegionDataFromBytes(countries, languages, googleDomains, bytes.data(), bytes.size());
}

bool LoadRegionData(CRegionData& data, const CString& path) {
    return LoadRegionData(data.m_arrCountries, data.m_arrLanguages, data.m_arrGoogleDomains, path);
}

int FindCountryIndex(const CArray<CCountrySelOptionData>& countries, const CString& code) {
    return FindByCode(countries, code);
}

int FindRegionIndex(const CArray<CProvinceSelOtpionData>& regions, const CString& code) {
    return FindByCode(regions, code);
}

int FindOptionIndex(const CArray<CSelOptionData>& options, const CString& code) { return FindByCode(options, code); }

int FindGoogleDomainIndex(const CArray<CGoogleDomainItem>& googleDomains, const CString& domain) {
    for (int i = 0; i < googleDomains.GetSize(); ++i)
        if (googleDomains[i].m_strDomain.CompareNoCase(domain) == 0)
            return i;
    return -1;
}
