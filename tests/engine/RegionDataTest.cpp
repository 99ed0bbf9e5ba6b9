#include "engine/RegionData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;

// A small regiondata.bin written out byte by byte: one country with two regions (the first with
// two cities), two languages, three Google domains.
const std::string kTinyFile = "\x01\x00\x00\x00"s // country count 1
                              "\x06Utopia"s       // name, 8-bit form
                              "\x02UT"s           // code
                              "\x06State:"s       // region label
                              "\x02\x00\x00\x00"s // region count 2
                              "\x05North"s
                              "\x04UT-N"s         // region name, code
                              "\x02\x00\x00\x00"s // city count 2
                              "\x06"
                              "Caf\xE9 \x80"s
                              "\x03"
                              "CAF"s // 8-bit city name: e-acute and the euro sign
                              "\xFF\xFE\xFF\x04"
                              "Z\x00\xFC\x00r\x00i\x00"s // Unicode form: "Z\u00fcri"
                              "\x03ZUR"s
                              "\x08 ---East"s
                              "\x02M1"s           // sub-region row
                              "\x00\x00\x00\x00"s // no cities
                              "\x02\x00\x00\x00"s // language count 2
                              "\x0E(Any language)"s
                              "\x13------defaultChoice"s
                              "\x07"
                              "English"s
                              "\x02"
                              "en"s
                              "\x03\x00\x00\x00"s // Google-domain count 3
                              "\x0Ewww.google.com"s
                              "\x09Worldwide"s
                              "\x00"s
                              "\x0DWWW.google.de"s
                              "\x07Germany"s
                              "\x02"
                              "DE"s
                              "\x10www.google.co.uk"s
                              "\x0EUnited Kingdom"s
                              "\x02GB"s;

std::string U32(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// 8-bit form of a short text: length byte, then the bytes.
std::string Text8(const std::string& bytes) { return std::string(1, static_cast<char>(bytes.size())) + bytes; }

struct Tables {
    CArray<CCountrySelOptionData> countries;
    CArray<CSelOptionData> languages;
    CArray<CGoogleDomainItem> domains;

    bool Load(const std::string& bytes) {
        return LoadRegionDataFromBytes(countries, languages, domains, reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size());
    }
};

std::string Narrow(const CString& s) { return Utf16ToUtf8(s.str()); }

TEST(RegionDataTest, HandWrittenFileFillsAllThreeTables) {
    Tables t;
    ASSERT_TRUE(t.Load(kTinyFile));

    ASSERT_EQ(t.countries.GetSize(), 1);
    const CCountrySelOptionData& c = t.countries[0];
    EXPECT_EQ(c.m_strName, u"Utopia");
    EXPECT_EQ(c.m_strCode, u"UT");
    EXPECT_EQ(c.m_strRegionLabel, u"State:");
    ASSERT_EQ(c.m_arrRegions.GetSize(), 2);
    EXPECT_EQ(c.m_arrRegions[0].m_strName, u"North");
    EXPECT_EQ(c.m_arrRegions[0].m_strCode, u"UT-N");
    ASSERT_EQ(c.m_arrRegions[0].m_arrCities.GetSize(), 2);
    EXPECT_EQ(c.m_arrRegions[0].m_arrCities[0].m_strName, u"Caf\u00e9 \u20ac");
    EXPECT_EQ(c.m_arrRegions[0].m_arrCities[0].m_strCode, u"CAF");
    EXPECT_EQ(c.m_arrRegions[0].m_arrCities[1].m_strName, u"Z\u00fcri");
    EXPECT_EQ(c.m_arrRegions[0].m_arrCities[1].m_strCode, u"ZUR");
    EXPECT_EQ(c.m_arrRegions[1].m_strName, u" ---East");
    EXPECT_TRUE(c.m_arrRegions[1].m_arrCities.IsEmpty());

    ASSERT_EQ(t.languages.GetSize(), 2);
    EXPECT_EQ(t.languages[0].m_strName, u"(Any language)");
    EXPECT_EQ(t.languages[0].m_strCode, u"------defaultChoice");
    EXPECT_EQ(t.languages[1].m_strCode, u"en");

    ASSERT_EQ(t.domains.GetSize(), 3);
    EXPECT_EQ(t.domains[0].m_strDomain, u"google.com");
    EXPECT_EQ(t.domains[0].m_strLabel, u"Worldwide");
    EXPECT_EQ(t.domains[0].m_strExtra, u"");
    EXPECT_EQ(t.domains[1].m_strDomain, u"WWW.google.de");
    EXPECT_EQ(t.domains[2].m_strDomain, u"google.co.uk");
    EXPECT_EQ(t.domains[2].m_strLabel, u"United Kingdom");
    EXPECT_EQ(t.domains[2].m_strExtra, u"GB");
}

TEST(RegionDataTest, OnlyTheExactLowerCaseWwwPrefixIsRemoved) {
    struct Case {
        std::string stored;
        std::u16string expected;
    };
    const Case cases[] = {
        {"www.google.com", u"google.com"},
        {"WWW.google.de", u"WWW.google.de"},
        {"Www.google.fr", u"Www.google.fr"},
        {"www.www.example", u"www.example"},
        {"www.", u""},
        {"www", u"www"},
        {"wwwgoogle.com", u"wwwgoogle.com"},
        {"google.www.com", u"google.www.com"},
        {"", u""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.stored);
        Tables t;
        ASSERT_TRUE(t.Load(U32(0) + U32(0) + U32(1) + Text8(tc.stored) + Text8("label") + Text8("")));
        ASSERT_EQ(t.domains.GetSize(), 1);
        EXPECT_EQ(t.domains[0].m_strDomain.str(), tc.expected);
    }
}

TEST(RegionDataTest, EightBitTextIsReadAsWindows1252) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"plain", u"plain"},
        {"\x80", u"\u20ac"},
        {"\x9C\x9F", u"\u0153\u0178"},
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008d\u008f\u0090\u009d"},
        {"\xE9\xFC\xFF", u"\u00e9\u00fc\u00ff"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.bytes);
        Tables t;
        ASSERT_TRUE(t.Load(U32(0) + U32(1) + Text8(tc.bytes) + Text8("xx") + U32(0)));
        ASSERT_EQ(t.languages.GetSize(), 1);
        EXPECT_EQ(t.languages[0].m_strName.str(), tc.expected);
    }
}

TEST(RegionDataTest, EveryFileCutShortFailsToLoad) {
    for (size_t size = 0; size < kTinyFile.size(); ++size) {
        SCOPED_TRACE(size);
        Tables t;
        EXPECT_FALSE(t.Load(kTinyFile.substr(0, size)));
    }
}

TEST(RegionDataTest, FileEndingInsideCityListFailsAndKeepsWhatWasRead) {
    const size_t cut = kTinyFile.find("\x03ZUR");
    ASSERT_NE(cut, std::string::npos);
    Tables t;
    EXPECT_FALSE(t.Load(kTinyFile.substr(0, cut + 2)));
    ASSERT_EQ(t.countries.GetSize(), 1);
    EXPECT_EQ(t.countries[0].m_strName, u"Utopia");
    ASSERT_EQ(t.countries[0].m_arrRegions.GetSize(), 2);
    ASSERT_EQ(t.countries[0].m_arrRegions[0].m_arrCities.GetSize(), 2);
    EXPECT_EQ(t.countries[0].m_arrRegions[0].m_arrCities[0].m_strCode, u"CAF");
    EXPECT_TRUE(t.languages.IsEmpty());
    EXPECT_TRUE(t.domains.IsEmpty());
}

TEST(RegionDataTest, CountLargerThanTheFileFailsWithoutAllocating) {
    const std::string huge = U32(0xFFFFFFFF);
    const std::string region = Text8("R") + Text8("R1");
    const std::string country = Text8("C") + Text8("C1") + Text8("Region:");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"countries", huge},
        {"regions", U32(1) + country + huge},
        {"cities", U32(1) + country + U32(1) + region + huge + std::string(64, 'x')},
        {"languages", U32(0) + huge + std::string(64, '\x01')},
        {"domains", U32(0) + U32(0) + huge},
        {"one more city than bytes", U32(1) + country + U32(1) + region + U32(3) + Text8("a") + Text8("b") + "\x00"s},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Tables t;
        EXPECT_FALSE(t.Load(tc.bytes));
    }
}

TEST(RegionDataTest, MalformedTextFails) {
    // A Unicode text whose length runs past the end of the file.
    Tables t;
    EXPECT_FALSE(t.Load(U32(0) + U32(1) + "\xFF\xFE\xFF\x10\x41\x00"s));
}

TEST(RegionDataTest, LoadReplacesEarlierContent) {
    Tables t;
    ASSERT_TRUE(t.Load(kTinyFile));
    ASSERT_TRUE(t.Load(U32(0) + U32(1) + Text8("Deutsch") + Text8("de") + U32(0)));
    EXPECT_TRUE(t.countries.IsEmpty());
    ASSERT_EQ(t.languages.GetSize(), 1);
    EXPECT_EQ(t.languages[0].m_strCode, u"de");
    EXPECT_TRUE(t.domains.IsEmpty());
}

TEST(RegionDataTest, FileOnDiskLoadsAndMissingFileLeavesTablesAlone) {
    TempDir dir;
    WriteFileBytes(dir.File("regiondata.bin"), kTinyFile);
    CRegionData data;
    ASSERT_TRUE(LoadRegionData(data, dir.WFile("regiondata.bin")));
    ASSERT_EQ(data.m_arrCountries.GetSize(), 1);
    EXPECT_EQ(data.m_arrLanguages.GetSize(), 2);
    EXPECT_EQ(data.m_arrGoogleDomains.GetSize(), 3);

    EXPECT_FALSE(
        LoadRegionData(data.m_arrCountries, data.m_arrLanguages, data.m_arrGoogleDomains, dir.WFile("missing.bin")));
    EXPECT_EQ(data.m_arrCountries.GetSize(), 1);
    EXPECT_EQ(data.m_arrLanguages.GetSize(), 2);
    EXPECT_EQ(data.m_arrGoogleDomains.GetSize(), 3);
}

// The four lookups share one rule; each table below holds these codes in this order.
const std::u16string kCodes[] = {u"us", u"Stra\u00dfe-\u00c9", u"", u"US", u"DE", u"google.co.uk"};

TEST(RegionDataTest, LookupsFoldOnlyAsciiCaseAndReturnTheFirstMatch) {
    CArray<CCountrySelOptionData> countries;
    CArray<CProvinceSelOtpionData> regions;
    CArray<CSelOptionData> options;
    CArray<CGoogleDomainItem> domains;
    for (const std::u16string& code : kCodes) {
        countries.ElementAt(countries.Add({})).m_strCode = code;
        regions.ElementAt(regions.Add({})).m_strCode = code;
        options.Add(CSelOptionData{u"n", code});
        domains.Add(CGoogleDomainItem{code, u"l", u""});
    }
    struct Case {
        std::u16string code;
        int expected;
    };
    const Case cases[] = {
        {u"us", 0},
        {u"US", 0}, // differs from the first only in case: the first wins
        {u"uS", 0},
        {u"de", 4},
        {u"GOOGLE.CO.UK", 5},
        {u"STRA\u00dfE-\u00c9", 1},
        {u"stra\u00dfe-\u00e9", -1}, // an accented letter's case is not folded
        {u"", 2},
        {u"u", -1},
        {u"usa", -1},
        {u"fr", -1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(Utf16ToUtf8(tc.code));
        EXPECT_EQ(FindCountryIndex(countries, tc.code), tc.expected);
        EXPECT_EQ(FindRegionIndex(regions, tc.code), tc.expected);
        EXPECT_EQ(FindOptionIndex(options, tc.code), tc.expected);
        EXPECT_EQ(FindGoogleDomainIndex(domains, tc.code), tc.expected);
    }
    EXPECT_EQ(FindCountryIndex({}, u"us"), -1);
}

class GeneratedRegionDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_data = new CRegionData;
        s_loaded = LoadRegionData(*s_data, FromNativePath(VARNOLT_SOURCE_DIR "/data/regiondata.bin"));
    }
    static void TearDownTestSuite() {
        delete s_data;
        s_data = nullptr;
    }
    static const CCountrySelOptionData* Country(const char16_t* code) {
        int i = FindCountryIndex(s_data->m_arrCountries, code);
        return i < 0 ? nullptr : &s_data->m_arrCountries[i];
    }
    struct RegionCase {
        const char16_t* region;
        const char16_t* name;
        const char16_t* city;
    };
    // Codes of the country's regions whose city list holds the city.
    static std::vector<std::string> RegionsHolding(const CCountrySelOptionData& country, const char16_t* city) {
        std::vector<std::string> codes;
        for (const CProvinceSelOtpionData& region : country.m_arrRegions) {
            if (FindOptionIndex(region.m_arrCities, city) >= 0)
                codes.push_back(Narrow(region.m_strCode));
        }
        return codes;
    }
    // The region exists under its name and holds the city under its own name.
    static const CProvinceSelOtpionData* ExpectRegionWithCity(const CCountrySelOptionData& country,
                                                              const RegionCase& tc) {
        int r = FindRegionIndex(country.m_arrRegions, tc.region);
        if (r < 0) {
            ADD_FAILURE() << "no region " << Utf16ToUtf8(tc.region);
            return nullptr;
        }
        const CProvinceSelOtpionData* region = &country.m_arrRegions[r];
        EXPECT_EQ(region->m_strName, tc.name);
        int c = FindOptionIndex(region->m_arrCities, tc.city);
        if (c < 0) {
            ADD_FAILURE() << "no city " << Utf16ToUtf8(tc.city);
            return region;
        }
        EXPECT_EQ(region->m_arrCities[c].m_strName, tc.city);
        return region;
    }
    static CRegionData* s_data;
    static bool s_loaded;
};

CRegionData* GeneratedRegionDataTest::s_data = nullptr;
bool GeneratedRegionDataTest::s_loaded = false;

TEST_F(GeneratedRegionDataTest, LoadsWithEveryCountry) {
    ASSERT_TRUE(s_loaded);
    EXPECT_GE(s_data->m_arrCountries.GetSize(), 249);
    for (const char16_t* code : {u"US", u"GB", u"DE", u"FR", u"JP", u"BR", u"IN", u"AU", u"CA", u"AQ", u"VA"})
        EXPECT_NE(Country(code), nullptr) << Utf16ToUtf8(code);
}

TEST_F(GeneratedRegionDataTest, UnitedStatesHasItsStatesWithTheirCities) {
    ASSERT_TRUE(s_loaded);
    const CCountrySelOptionData* us = Country(u"us");
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(us->m_strName, u"United States");
    EXPECT_EQ(us->m_strRegionLabel, u"State:");

    const RegionCase cases[] = {
        {u"US-CA", u"California", u"Los Angeles"}, {u"US-NY", u"New York", u"Buffalo"},
        {u"US-TX", u"Texas", u"Houston"},          {u"US-IL", u"Illinois", u"Chicago"},
        {u"US-WA", u"Washington", u"Seattle"},     {u"US-DC", u"District of Columbia", u"Washington, D.C."},
    };
    for (const RegionCase& tc : cases) {
        SCOPED_TRACE(Utf16ToUtf8(tc.region));
        ExpectRegionWithCity(*us, tc);
    }

    int states = 0;
    for (const CProvinceSelOtpionData& region : us->m_arrRegions) {
        if (region.m_strCode.IsEmpty())
            continue;
        EXPECT_TRUE(region.m_strCode.str().starts_with(u"US-")) << Narrow(region.m_strCode);
        if (region.m_arrCities.GetSize() > 1)
            ++states;
    }
    EXPECT_GE(states, 51);
}

// Each voivodeship with its seat: every region holds cities, and a seat sits in its own
// voivodeship only.
TEST_F(GeneratedRegionDataTest, PolandsVoivodeshipsHoldTheirCities) {
    ASSERT_TRUE(s_loaded);
    const CCountrySelOptionData* pl = Country(u"PL");
    ASSERT_NE(pl, nullptr);

    const RegionCase cases[] = {
        {u"PL-02", u"Dolnośląskie", u"Wrocław"},  {u"PL-04", u"Kujawsko-pomorskie", u"Bydgoszcz"},
        {u"PL-06", u"Lubelskie", u"Lublin"},      {u"PL-08", u"Lubuskie", u"Zielona Góra"},
        {u"PL-10", u"Łódzkie", u"Łódź"},          {u"PL-12", u"Małopolskie", u"Kraków"},
        {u"PL-14", u"Mazowieckie", u"Warsaw"},    {u"PL-16", u"Opolskie", u"Opole"},
        {u"PL-18", u"Podkarpackie", u"Rzeszów"},  {u"PL-20", u"Podlaskie", u"Białystok"},
        {u"PL-22", u"Pomorskie", u"Gdańsk"},      {u"PL-24", u"Śląskie", u"Katowice"},
        {u"PL-26", u"Świętokrzyskie", u"Kielce"}, {u"PL-28", u"Warmińsko-mazurskie", u"Olsztyn"},
        {u"PL-30", u"Wielkopolskie", u"Poznań"},  {u"PL-32", u"Zachodniopomorskie", u"Szczecin"},
    };
    for (const RegionCase& tc : cases) {
        SCOPED_TRACE(Utf16ToUtf8(tc.region));
        const CProvinceSelOtpionData* region = ExpectRegionWithCity(*pl, tc);
        ASSERT_NE(region, nullptr);
        EXPECT_GT(region->m_arrCities.GetSize(), 10);
        EXPECT_EQ(RegionsHolding(*pl, tc.city), std::vector<std::string>{Narrow(tc.region)});
    }

    int voivodeships = 0;
    for (const CProvinceSelOtpionData& region : pl->m_arrRegions) {
        if (region.m_strCode.IsEmpty())
            continue;
        ++voivodeships;
        ASSERT_FALSE(region.m_arrCities.IsEmpty()) << Narrow(region.m_strCode);
        EXPECT_EQ(region.m_arrCities[0].m_strCode, u"");
    }
    EXPECT_EQ(voivodeships, 16);
}

// Capitals of countries and regions whose region shares its name with a wider or narrower one
// (a city and the region around it, a region and its city municipality) or is named differently
// in the two lists the data is joined from: each sits in its own region and in no other.
TEST_F(GeneratedRegionDataTest, CapitalsSitInTheirOwnRegion) {
    ASSERT_TRUE(s_loaded);
    struct Case {
        const char16_t* country;
        const char16_t* region;
        const char16_t* city;
    };
    const Case cases[] = {
        {u"RU", u"RU-MOW", u"Moscow"}, {u"BY", u"BY-HM", u"Minsk"},     {u"UA", u"UA-30", u"Kyiv"},
        {u"LT", u"LT-VL", u"Vilnius"}, {u"CZ", u"CZ-10", u"Prague"},    {u"CZ", u"CZ-64", u"Brno"},
        {u"FR", u"FR-IDF", u"Paris"},  {u"FR", u"FR-NAQ", u"Bordeaux"}, {u"DE", u"DE-BY", u"Munich"},
        {u"ES", u"ES-MD", u"Madrid"},  {u"IT", u"IT-62", u"Rome"},      {u"GB", u"GB-ENG", u"London"},
        {u"FI", u"FI-15", u"Kuopio"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(Utf16ToUtf8(tc.region));
        const CCountrySelOptionData* country = Country(tc.country);
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(RegionsHolding(*country, tc.city), std::vector<std::string>{Narrow(tc.region)});
    }
}

TEST_F(GeneratedRegionDataTest, RegionCodesBelongToTheirCountry) {
    ASSERT_TRUE(s_loaded);
    for (const CCountrySelOptionData& country : s_data->m_arrCountries) {
        for (const CProvinceSelOtpionData& region : country.m_arrRegions) {
            if (region.m_strCode.IsEmpty())
                continue;
            EXPECT_TRUE(region.m_strCode.str().starts_with(country.m_strCode.str() + u"-")) << Narrow(region.m_strCode);
        }
    }
}

TEST_F(GeneratedRegionDataTest, HoldsTheNoLanguageEntryAndSearchLanguages) {
    ASSERT_TRUE(s_loaded);
    const CArray<CSelOptionData>& languages = s_data->m_arrLanguages;
    EXPECT_GE(FindOptionIndex(languages, u"------defaultChoice"), 0);
    for (const char16_t* code : {u"en", u"de", u"fr", u"ja", u"zh-CN", u"zh-TW", u"pt-BR", u"pt-PT", u"iw"})
        EXPECT_GE(FindOptionIndex(languages, code), 0) << Utf16ToUtf8(code);
    int en = FindOptionIndex(languages, u"en");
    ASSERT_GE(en, 0);
    EXPECT_EQ(languages[en].m_strName, u"English");
}

TEST_F(GeneratedRegionDataTest, GoogleDomainsAreStoredWithoutTheirPrefix) {
    ASSERT_TRUE(s_loaded);
    const CArray<CGoogleDomainItem>& domains = s_data->m_arrGoogleDomains;
    ASSERT_FALSE(domains.IsEmpty());
    EXPECT_EQ(domains[0].m_strDomain, u"google.com");
    for (const CGoogleDomainItem& item : domains) {
        EXPECT_FALSE(item.m_strDomain.str().starts_with(u"www.")) << Narrow(item.m_strDomain);
        EXPECT_FALSE(item.m_strLabel.IsEmpty()) << Narrow(item.m_strDomain);
    }
    int uk = FindGoogleDomainIndex(domains, u"google.co.uk");
    ASSERT_GE(uk, 0);
    EXPECT_EQ(domains[uk].m_strLabel, u"United Kingdom");
    EXPECT_GE(FindGoogleDomainIndex(domains, u"google.de"), 0);
}

} // namespace
