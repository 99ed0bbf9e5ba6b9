#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PrjStatData.h"
#include "platform/Utf.h"
#include "support/HexFixture.h"
#include "support/TempDir.h"

namespace {

std::string HexFixture(const std::string& name) {
    return ReadHexFixture(std::string(VARNOLT_FIXTURES) + "/statfiles/" + name);
}

// The project the one-keyword fixtures describe.
void FillSmallProject(CKeywordStatData& stat) {
    stat.m_strInfo1 = u"a";
    stat.m_strInfo5 = u"e";
    CKeywordResultData& k = stat.m_mapKeywords[u"shoes"];
    k.m_nTotalResults = 1000;
    k.m_nMetricA = 7;
    k.m_fMetricB = 2.5f;
    k.m_fMetricC = 0.5f;
    k.m_nMetricD = 3;
    k.m_nMetricE = 4;
    k.m_fMetricF = 0.25f;
    k.m_fMetricG = 8.0f;
    CAdwordItem ad;
    ad.m_strTitle = u"Ad";
    ad.m_strDisplayUrl = u"www.Shop.com";
    ad.m_strDescription = u"Buy";
    ad.m_nIndexOnPage = 5;
    ad.m_nPage = 3;
    ad.m_nOrder = 2;
    ad.m_bTopSpot = true;
    k.m_arrAds.Add(ad);
    CSearchResultItem result;
    result.m_strTitle = u"R";
    result.m_strUrl = u"http://www.shop.com/x";
    result.m_nPosition = 4;
    k.m_arrResults.Add(result);
}

CString Text(const std::string& ascii) { return CString::FromAscii(ascii); }

// A project with texts of every length form, non-ASCII keys and one record far larger than the
// first window of a detail read.
void FillLargerProject(CKeywordStatData& stat) {
    stat.m_nVersion = 2;
    stat.m_strInfo2 = CString(u'i', 300);
    for (int k = 0; k < 40; ++k) {
        CString key = Text("keyword " + std::to_string(k));
        if (k % 7 == 3)
            key += u" \u00E9t\u00E9 \U0001F600";
        CKeywordResultData& data = stat.m_mapKeywords[key];
        data.m_nTotalResults = 1000000LL * k + 17;
        data.m_nMetricA = k;
        data.m_fMetricB = 0.5f * static_cast<float>(k);
        data.m_fMetricF = 1.0f + static_cast<float>(k);
        data.m_nMetricD = 2 * k;
        const int results = k == 5 ? 3000 : k % 9;
        CArray<CSearchResultItem> page;
        for (int r = 0; r < results; ++r) {
            CSearchResultItem item;
            item.m_strTitle = r == 1 ? CString(u'T', 255) : Text("result " + std::to_string(r));
            item.m_strUrl = Text("http://host" + std::to_string((k + r) % 11) + ".example/p/" + std::to_string(r));
            item.m_nPosition = r + 1;
            page.Add(item);
        }
        data.m_arrResults = page;
        CArray<CAdwordItem> ads;
        for (int a = 0; a < k % 5; ++a) {
            CAdwordItem ad;
            ad.m_strTitle = Text("ad " + std::to_string(a));
            ad.m_strDisplayUrl = Text("Host" + std::to_string((k * a) % 6) + ".example");
            ad.m_strDescription = CString(u'd', a * 100);
            ad.m_nIndexOnPage = a;
            ad.m_bTopSpot = a % 2 == 0;
            ads.Add(ad);
        }
        data.MergeAds(ads, 1 + k % 3);
    }
    stat.BuildDomainStats();
}

void ExpectSameDomain(const CDomainResultData& a, const CDomainResultData& b) {
    EXPECT_EQ(a.m_fSumMetricF, b.m_fSumMetricF);
    EXPECT_EQ(a.m_fSumMetricG, b.m_fSumMetricG);
    EXPECT_EQ(a.m_fSumMetricD, b.m_fSumMetricD);
    EXPECT_EQ(a.m_fSumMetricE, b.m_fSumMetricE);
    ASSERT_EQ(a.m_mapAds.GetCount(), b.m_mapAds.GetCount());
    ASSERT_EQ(a.m_mapResults.GetCount(), b.m_mapResults.GetCount());
    for (POSITION pos = a.m_mapAds.GetStartPosition(); pos;) {
        const auto* p = a.m_mapAds.GetNextAssoc(pos);
        CAdwordItem other;
        ASSERT_TRUE(const_cast<CDomainResultData&>(b).m_mapAds.Lookup(p->key, other));
        EXPECT_TRUE(other == p->value);
    }
    for (POSITION pos = a.m_mapResults.GetStartPosition(); pos;) {
        const auto* p = a.m_mapResults.GetNextAssoc(pos);
        CSearchResultItem other;
        ASSERT_TRUE(const_cast<CDomainResultData&>(b).m_mapResults.Lookup(p->key, other));
        EXPECT_TRUE(other == p->value);
    }
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string WithU32At(std::string bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

} // namespace

TEST(PrjStatData, EmptyProjectWritesA36ByteOstatAndA28BytePrjstat) {
    TempDir dir;
    CKeywordStatData stat;
    CPrjStatData prj;
    ASSERT_TRUE(SaveKeywordStatFile(stat, dir.WFile("ostat.dat"), prj));
    ASSERT_TRUE(SavePrjStatFile(prj, dir.WFile("prjstat.dat")));
    const std::string ostat = ReadFileBytes(dir.File("ostat.dat"));
    const std::string prjstat = ReadFileBytes(dir.File("prjstat.dat"));
    EXPECT_EQ(ostat.size(), 36u);
    EXPECT_EQ(prjstat.size(), 28u);
    EXPECT_EQ(ostat, HexFixture("empty.ostat.hex"));
    EXPECT_EQ(prjstat, HexFixture("empty.prjstat.hex"));
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"ostat.dat", "prjstat.dat"}));
}

TEST(PrjStatData, OneKeywordProjectWritesEveryFieldInItsPlace) {
    TempDir dir;
    CKeywordStatData stat;
    FillSmallProject(stat);
    stat.BuildDomainStats();
    CPrjStatData prj;
    ASSERT_TRUE(SaveKeywordStatFile(stat, dir.WFile("ostat.dat"), prj));
    prj.m_tLastUpdate = 1700000000;
    ASSERT_TRUE(SavePrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(ReadFileBytes(dir.File("ostat.dat")), HexFixture("one-keyword-one-ad-one-result.ostat.hex"));
    EXPECT_EQ(ReadFileBytes(dir.File("prjstat.dat")), HexFixture("one-keyword-one-ad-one-result.prjstat.hex"));

    // The first record starts right after magic, version, the five texts, the count and its key.
    CPrjKeywordData k;
    ASSERT_TRUE(prj.m_mapKeywords.Lookup(u"shoes", k));
    EXPECT_EQ(k.m_nOffset, 4 + 4 + (6 + 4 + 4 + 4 + 6) + 4 + 14);
    CPrjDomainData d;
    ASSERT_TRUE(prj.m_mapDomains.Lookup(u"www.shop.com", d));
    EXPECT_EQ(d.m_fSearchRank, 0.25f);
    EXPECT_FLOAT_EQ(d.m_fAdRank, 1.0f / 22.0f);
}

TEST(PrjStatData, FixturesLoadIntoTheFieldsTheyWereWrittenFrom) {
    TempDir dir;
    WriteFileBytes(dir.File("ostat.dat"), HexFixture("one-keyword-one-ad-one-result.ostat.hex"));
    WriteFileBytes(dir.File("prjstat.dat"), HexFixture("one-keyword-one-ad-one-result.prjstat.hex"));
    CKeywordStatData expected;
    FillSmallProject(expected);
    expected.BuildDomainStats();

    CKeywordStatData stat;
    ASSERT_TRUE(LoadKeywordStatFile(stat, dir.WFile("ostat.dat")));
    EXPECT_EQ(stat.m_nVersion, 2);
    EXPECT_TRUE(stat.m_strInfo1 == u"a");
    EXPECT_TRUE(stat.m_strInfo5 == u"e");
    CKeywordResultData k;
    ASSERT_TRUE(stat.m_mapKeywords.Lookup(u"shoes", k));
    CKeywordResultData kExpected;
    ASSERT_TRUE(expected.m_mapKeywords.Lookup(u"shoes", kExpected));
    EXPECT_TRUE(k == kExpected);
    uint32_t hash;
    auto* domain = stat.m_mapDomains.GetAssocAt(u"www.shop.com", hash);
    auto* domainExpected = expected.m_mapDomains.GetAssocAt(u"www.shop.com", hash);
    ASSERT_TRUE(domain && domainExpected);
    ExpectSameDomain(domain->value, domainExpected->value);

    CPrjStatData prj;
    ASSERT_TRUE(LoadPrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(prj.m_nVersion, 1);
    EXPECT_EQ(prj.m_tLastUpdate, 1700000000);
    CPrjKeywordData ks;
    ASSERT_TRUE(prj.m_mapKeywords.Lookup(u"shoes", ks));
    EXPECT_EQ(ks.m_nOffset, 50);
    EXPECT_EQ(ks.m_nTotalResults, 1000);
    EXPECT_EQ(ks.m_nAdCount, 1);
    EXPECT_EQ(ks.m_nMetricA, 7);
    EXPECT_EQ(ks.m_fMetricB, 2.5f);
    EXPECT_EQ(ks.m_nMetricE, 4);
    EXPECT_EQ(ks.m_fMetricG, 8.0f);
    CPrjDomainData ds;
    ASSERT_TRUE(prj.m_mapDomains.Lookup(u"www.shop.com", ds));
    EXPECT_EQ(ds.m_nResultKeywords, 1);
    EXPECT_EQ(ds.m_nAdKeywords, 1);
    EXPECT_EQ(ds.m_fAvgAdPosition, 2.0f);
    EXPECT_EQ(ds.m_fAvgSearchPosition, 4.0f);
    EXPECT_EQ(ds.m_fSearchRank, 0.25f);
    EXPECT_FLOAT_EQ(ds.m_fAdRank, 1.0f / 22.0f);
    EXPECT_EQ(ds.m_fSumMetricF, 0.125f);
    EXPECT_EQ(ds.m_fSumMetricG, 4.0f);

    CKeywordResultData one;
    ASSERT_TRUE(ReadKeywordRecordAt(dir.WFile("ostat.dat"), ks.m_nOffset, one));
    EXPECT_TRUE(one == kExpected);
    CDomainResultData oneDomain;
    ASSERT_TRUE(ReadDomainRecordAt(dir.WFile("ostat.dat"), ds.m_nOffset, oneDomain));
    ExpectSameDomain(oneDomain, domainExpected->value);
}

template <class VALUE>
std::vector<std::u16string> KeysInOrder(const CStringMap<VALUE>& map) {
    std::vector<std::u16string> keys;
    for (POSITION pos = map.GetStartPosition(); pos;)
        keys.push_back(map.GetNextAssoc(pos)->key.str());
    return keys;
}

// A record read with its extent, with a wrong one or with none is the same record, down to the
// order of a competitor's entries: a competitor of 900 results needs the widest windows.
TEST(PrjStatData, ARecordReadWithAnyExtentIsTheRecordReadWithout) {
    TempDir dir;
    CKeywordStatData stat;
    for (int k = 0; k < 900; ++k) {
        CKeywordResultData& data = stat.m_mapKeywords[Text("keyword phrase number " + std::to_string(k))];
        for (int r = 0; r < (k == 0 ? 400 : 1); ++r) {
            CSearchResultItem item;
            item.m_strTitle = Text("A result title of some length " + std::to_string(r));
            item.m_strUrl = Text("http://www.big" + std::to_string(r % 2) + ".example/page/" + std::to_string(r));
            item.m_nPosition = r + 1;
            data.m_arrResults.Add(item);
        }
        CAdwordItem ad;
        ad.m_strTitle = u"Ad";
        ad.m_strDisplayUrl = u"www.big0.example";
        ad.m_nOrder = 1;
        data.m_arrAds.Add(ad);
    }
    stat.BuildDomainStats();
    CPrjStatData prj;
    ASSERT_TRUE(SaveKeywordStatFile(stat, dir.WFile("ostat.dat"), prj));
    CRecordExtents extents;
    extents.Build(prj);
    const CString ostat = dir.WFile("ostat.dat");
    bool sawLarge = false;
    auto tries = [](uint64_t exact) { return std::vector<uint64_t>{exact, kToFileEnd, exact / 2, exact + 1000, 1}; };
    for (POSITION pos = prj.m_mapDomains.GetStartPosition(); pos;) {
        const auto* p = prj.m_mapDomains.GetNextAssoc(pos);
        SCOPED_TRACE(Utf16ToUtf8(p->key.str()));
        CDomainResultData plain;
        ASSERT_TRUE(ReadDomainRecordAt(ostat, p->value.m_nOffset, plain));
        sawLarge = sawLarge || plain.m_mapResults.GetCount() > 500;
        // Taken first: the comparison below looks entries up, which moves them.
        const auto results = KeysInOrder(plain.m_mapResults), ads = KeysInOrder(plain.m_mapAds);
        for (uint64_t extent : tries(extents.ExtentOf(p->value.m_nOffset))) {
            SCOPED_TRACE(extent);
            CDomainResultData read;
            ASSERT_TRUE(ReadDomainRecordAt(ostat, p->value.m_nOffset, read, extent));
            EXPECT_EQ(KeysInOrder(read.m_mapResults), results);
            EXPECT_EQ(KeysInOrder(read.m_mapAds), ads);
            ExpectSameDomain(read, plain);
        }
    }
    EXPECT_TRUE(sawLarge);
    for (POSITION pos = prj.m_mapKeywords.GetStartPosition(); pos;) {
        const auto* p = prj.m_mapKeywords.GetNextAssoc(pos);
        CKeywordResultData plain;
        ASSERT_TRUE(ReadKeywordRecordAt(ostat, p->value.m_nOffset, plain));
        for (uint64_t extent : tries(extents.ExtentOf(p->value.m_nOffset))) {
            CKeywordResultData read;
            ASSERT_TRUE(ReadKeywordRecordAt(ostat, p->value.m_nOffset, read, extent));
            EXPECT_TRUE(read == plain);
        }
    }
    EXPECT_EQ(extents.ExtentOf(12345678), 0u);
}

TEST(PrjStatData, EveryStoredOffsetReadsBackTheSavedRecord) {
    TempDir dir;
    CKeywordStatData stat;
    FillLargerProject(stat);
    CPrjStatData saved;
    ASSERT_TRUE(SaveKeywordStatFile(stat, dir.WFile("ostat.dat"), saved));
    saved.m_tLastUpdate = -5;
    ASSERT_TRUE(SavePrjStatFile(saved, dir.WFile("prjstat.dat")));

    CPrjStatData prj;
    ASSERT_TRUE(LoadPrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(prj.m_tLastUpdate, -5);
    ASSERT_EQ(prj.m_mapKeywords.GetCount(), stat.m_mapKeywords.GetCount());
    ASSERT_EQ(prj.m_mapDomains.GetCount(), stat.m_mapDomains.GetCount());
    for (POSITION pos = prj.m_mapKeywords.GetStartPosition(); pos;) {
        const auto* p = prj.m_mapKeywords.GetNextAssoc(pos);
        SCOPED_TRACE(Utf16ToUtf8(p->key.str()));
        CPrjKeywordData savedSummary;
        ASSERT_TRUE(saved.m_mapKeywords.Lookup(p->key, savedSummary));
        EXPECT_TRUE(savedSummary == p->value);
        CKeywordResultData original, read;
        ASSERT_TRUE(stat.m_mapKeywords.Lookup(p->key, original));
        ASSERT_TRUE(ReadKeywordRecordAt(dir.WFile("ostat.dat"), p->value.m_nOffset, read));
        EXPECT_TRUE(read == original);
        EXPECT_EQ(p->value.m_nAdCount, original.m_arrAds.GetSize());
    }
    for (POSITION pos = prj.m_mapDomains.GetStartPosition(); pos;) {
        const auto* p = prj.m_mapDomains.GetNextAssoc(pos);
        SCOPED_TRACE(Utf16ToUtf8(p->key.str()));
        uint32_t hash;
        auto* original = stat.m_mapDomains.GetAssocAt(p->key, hash);
        ASSERT_NE(original, nullptr);
        CDomainResultData read;
        ASSERT_TRUE(ReadDomainRecordAt(dir.WFile("ostat.dat"), p->value.m_nOffset, read));
        ExpectSameDomain(read, original->value);
        EXPECT_EQ(p->value.m_nAdKeywords, original->value.m_mapAds.GetCount());
        EXPECT_EQ(p->value.m_nResultKeywords, original->value.m_mapResults.GetCount());
    }

    // The whole file loads back to the same records.
    CKeywordStatData loaded;
    ASSERT_TRUE(LoadKeywordStatFile(loaded, dir.WFile("ostat.dat")));
    EXPECT_TRUE(loaded.m_strInfo2 == stat.m_strInfo2);
    ASSERT_EQ(loaded.m_mapKeywords.GetCount(), stat.m_mapKeywords.GetCount());
    for (POSITION pos = stat.m_mapKeywords.GetStartPosition(); pos;) {
        const auto* p = stat.m_mapKeywords.GetNextAssoc(pos);
        CKeywordResultData read;
        ASSERT_TRUE(loaded.m_mapKeywords.Lookup(p->key, read));
        EXPECT_TRUE(read == p->value);
    }
}

TEST(PrjStatData, SavingRefillsTheSummaryAndResetsItsTime) {
    TempDir dir;
    CKeywordStatData stat;
    FillSmallProject(stat);
    CPrjStatData prj;
    prj.m_mapKeywords[u"gone"].m_nTotalResults = 9;
    prj.m_mapDomains[u"gone.example"].m_nAdKeywords = 3;
    prj.m_tLastUpdate = 1234;
    ASSERT_TRUE(SaveKeywordStatFile(stat, dir.WFile("ostat.dat"), prj));
    EXPECT_EQ(prj.m_tLastUpdate, 0);
    EXPECT_EQ(prj.m_mapKeywords.GetCount(), 1);
    EXPECT_EQ(prj.m_mapDomains.GetCount(), 0); // no competitor records were built
    CPrjKeywordData k;
    EXPECT_TRUE(prj.m_mapKeywords.Lookup(u"shoes", k));
}

TEST(PrjStatData, FailedSaveReturnsFalseAndLeavesTheOldFile) {
    TempDir dir;
    CKeywordStatData stat;
    FillSmallProject(stat);
    CPrjStatData prj;
    prj.m_mapKeywords[u"old"].m_nAdCount = 1;
    EXPECT_FALSE(SaveKeywordStatFile(stat, dir.WFile("missing/ostat.dat"), prj));
    EXPECT_EQ(prj.m_mapKeywords.GetCount(), 0);
    EXPECT_FALSE(SavePrjStatFile(prj, dir.WFile("missing/prjstat.dat")));
}

TEST(PrjStatData, MalformedFilesFailToLoad) {
    const std::string ostat = HexFixture("one-keyword-one-ad-one-result.ostat.hex");
    const std::string prjstat = HexFixture("one-keyword-one-ad-one-result.prjstat.hex");
    struct Case {
        std::string name;
        bool isOstat;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty ostat", true, ""},
        {"empty prjstat", false, ""},
        {"ostat with the prjstat magic", true, WithU32At(ostat, 0, 0x46445350)},
        {"prjstat with the ostat magic", false, WithU32At(prjstat, 0, 0x4644534B)},
        {"keyword count 0xFFFFFFFF", true, WithU32At(ostat, 4 + 4 + 24, 0xFFFFFFFF)},
        {"ad count 0xFFFFFFFF", true, WithU32At(ostat, 50 + 36, 0xFFFFFFFF)},
        {"competitor count 0xFFFFFFFF", true, WithU32At(ostat, 245 - 28 - 4, 0xFFFFFFFF)},
        {"prjstat keyword count 0xFFFFFFFF", false, WithU32At(prjstat, 20, 0xFFFFFFFF)},
        {"prjstat competitor count 0xFFFFFFFF", false, WithU32At(prjstat, 20 + 4 + 14 + 48, 0xFFFFFFFF)},
        {"key length 0xFFFFFFFE", true,
         WithU32At(ostat.substr(0, 36) + std::string("\xFF\xFE\xFF\xFF\xFF\xFF", 6) + std::string(8, 'x'), 42,
                   0xFFFFFFFE)},
    };
    // Every cut inside a record, however small, is a truncated file.
    for (size_t n = 1; n < ostat.size(); ++n)
        cases.push_back({"ostat cut at " + std::to_string(n), true, ostat.substr(0, n)});
    for (size_t n = 1; n < prjstat.size(); ++n)
        cases.push_back({"prjstat cut at " + std::to_string(n), false, prjstat.substr(0, n)});

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir.File("file.dat"), c.bytes);
        if (c.isOstat) {
            CKeywordStatData stat;
            EXPECT_FALSE(LoadKeywordStatFile(stat, dir.WFile("file.dat")));
        } else {
            CPrjStatData prj;
            EXPECT_FALSE(LoadPrjStatFile(prj, dir.WFile("file.dat")));
        }
    }
    CKeywordStatData stat;
    CPrjStatData prj;
    EXPECT_FALSE(LoadKeywordStatFile(stat, dir.WFile("absent.dat")));
    EXPECT_FALSE(LoadPrjStatFile(prj, dir.WFile("absent.dat")));
}

TEST(PrjStatData, OtherVersionsAndTheOldTimeFormLoadLikeAnyOther) {
    TempDir dir;
    WriteFileBytes(dir.File("ostat.dat"), WithU32At(HexFixture("one-keyword-one-ad-one-result.ostat.hex"), 4, 7));
    CKeywordStatData stat;
    ASSERT_TRUE(LoadKeywordStatFile(stat, dir.WFile("ostat.dat")));
    EXPECT_EQ(stat.m_nVersion, 7);
    EXPECT_EQ(stat.m_mapKeywords.GetCount(), 1);

    // Version 9 with a 32-bit time of 86400 and no entries.
    const std::string old = std::string("PSDF", 4) + std::string("\x09\0\0\0", 4) + std::string("\x80\x51\x01\x00", 4) +
                            std::string(8, '\0');
    WriteFileBytes(dir.File("prjstat.dat"), old);
    CPrjStatData prj;
    ASSERT_TRUE(LoadPrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(prj.m_nVersion, 9);
    EXPECT_EQ(prj.m_tLastUpdate, 86400);
}

TEST(PrjStatData, FailedSummaryLoadStartsFromAnEmptySummary) {
    TempDir dir;
    CPrjStatData prj;
    prj.m_mapKeywords[u"k"].m_nAdCount = 2;
    prj.m_tLastUpdate = 99;
    WriteFileBytes(dir.File("prjstat.dat"), "XXXX");
    EXPECT_FALSE(LoadPrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(prj.m_mapKeywords.GetCount(), 0);
    EXPECT_EQ(prj.m_tLastUpdate, 0);
}

TEST(PrjStatData, RecordReadsOutsideTheFileFail) {
    TempDir dir;
    WriteFileBytes(dir.File("ostat.dat"), HexFixture("one-keyword-one-ad-one-result.ostat.hex"));
    struct Case {
        int64_t offset;
    };
    const Case cases[] = {{-1}, {416}, {417}, {INT64_MAX}, {0}, {49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        CKeywordResultData data;
        CDomainResultData domain;
        EXPECT_FALSE(ReadKeywordRecordAt(dir.WFile("ostat.dat"), c.offset, data));
        EXPECT_FALSE(ReadDomainRecordAt(dir.WFile("ostat.dat"), c.offset, domain));
    }
    CKeywordResultData data;
    EXPECT_FALSE(ReadKeywordRecordAt(dir.WFile("absent.dat"), 0, data));
}
