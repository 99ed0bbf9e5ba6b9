// The location choices a project offers (countries with their regions and cities, languages,
// Google domains), read once from regiondata.bin beside the program and not changed afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/String.h"

// One language, or one city of a region.
class CSelOptionData {
public:
    CString m_strName;
    CString m_strCode;
};

// One region row of a country. A name of at least five characters starting with " ---" marks a
// sub-region row that belongs to the nearest ordinary row above it.
class CProvinceSelOtpionData {
public:
    CString m_strName;
    CString m_strCode;
    CArray<CSelOptionData> m_arrCities;
};

class CCountrySelOptionData {
public:
    CString m_strName;
    CString m_strCode;
    CArray<CProvinceSelOtpionData> m_arrRegions;
    // Caption of the region choice for this country ("State:", "Province:", ...).
    CString m_strRegionLabel;
};

class CGoogleDomainItem {
public:
    // Without a leading "www."; also the code a project stores for its Google domain.
    CString m_strDomain;
    CString m_strLabel;
    // Read and kept; no operation uses it.
    CString m_strExtra;
};

// The three tables as one value, for an owner that wants to hold them together.
struct CRegionData {
    CArray<CCountrySelOptionData> m_arrCountries;
    CArray<CSelOptionData> m_arrLanguages;
    CArray<CGoogleDomainItem> m_arrGoogleDomains;
};

// Reads regiondata.bin into the three tables, replacing what they held. False when the file
// cannot be read or ends early or holds a malformed text or an impossible count; the tables
// then hold what was read so far.
bool LoadRegionData(CArray<CCountrySelOptionData>& countries, CArray<CSelOptionData>& languages,
                    CArray<CGoogleDomainItem>& googleDomains, const CString& path);
bool LoadRegionData(CRegionData& data, const CString& path);
// The same over bytes already in memory.
bool LoadRegionDataFromBytes(CArray<CCountrySelOptionData>& countries, CArray<CSelOptionData>& languages,
                             CArray<CGoogleDomainItem>& googleDomains, const uint8_t* bytes, size_t size);

// Lookups: the index of the first entry whose code equals the given one, ignoring the case of
// A-Z only (other characters must be equal), or -1.
int FindCountryIndex(const CArray<CCountrySelOptionData>& countries, const CString& code);
int FindRegionIndex(const CArray<CProvinceSelOtpionData>& regions, const CString& code);
int FindOptionIndex(const CArray<CSelOptionData>& options, const CString& code);
int FindGoogleDomainIndex(const CArray<CGoogleDomainItem>& googleDomains, const CString& domain);
