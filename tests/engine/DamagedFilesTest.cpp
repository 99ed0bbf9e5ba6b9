// Damaged data files: random byte changes and truncations of real files must give a clean
// failure or a clean load, never a crash, a hang or a huge allocation (the sanitizer build
// checks the memory side).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/TempDir.h"

namespace {

std::string Mutate(const std::string& bytes, std::mt19937& rng) {
    std::string out = bytes;
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<size_t> at(0, out.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < changes && !out.empty(); ++i) {
        switch (kind(rng)) {
            case 0: // one byte changed
                out[at(rng) % out.size()] = static_cast<char>(byte(rng));
                break;
            case 1: // a count or length blown up
                out[at(rng) % out.size()] = static_cast<char>(0xFF);
                break;
            case 2: // cut short
                out.resize(at(rng) % out.size());
                break;
            default: // a run repeated
            {
                size_t from = at(rng) % out.size();
                out.insert(from, out.substr(from, 16));
                break;
            }
        }
    }
    return out;
}

class DamagedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
        g_pDataManager->ResetToDefaults();
    }
    void TearDown() override { g_pDataManager->ResetToDefaults(); }
    TempDir m_dir;
};

} // namespace

TEST_F(DamagedFilesTest, DamagedStatisticsFilesFailCleanly) {
    CQLProject p;
    p.m_strName = u"Damaged";
    ASSERT_TRUE(p.CreateFolder());
    for (const char16_t* k : {u"red shoes", u"blue shoes", u"caf\u00e9"}) {
        CKeywordResultData& data = p.m_KeywordStat.m_mapKeywords[k];
        for (int i = 1; i <= 3; ++i) {
            CSearchResultItem r;
            r.m_strTitle = u"title";
            r.m_strUrl = FormatString(u"http://site%d.example/%s", i, k);
            r.m_nPosition = i;
            data.m_arrResults.Add(r);
            CAdwordItem ad;
            ad.m_strTitle = u"ad";
            ad.m_strDisplayUrl = FormatString(u"ads%d.example", i);
            ad.m_nOrder = i;
            ad.m_nPage = 1;
            data.m_arrAds.Add(ad);
        }
        data.m_nTotalResults = 1000;
    }
    p.m_KeywordStat.BuildDomainStats();
    ASSERT_TRUE(p.SaveKeywordStats());
    ASSERT_TRUE(p.SaveProjectStats());
    const std::string ostatPath = NativePath(p.GetKeywordStatPath());
    const std::string prjstatPath = NativePath(p.GetPrjStatPath());
    const std::string ostat = ReadFileBytes(ostatPath);
    const std::string prjstat = ReadFileBytes(prjstatPath);
    std::vector<int64_t> offsets;
    POSITION pos = p.m_PrjStat.m_mapKeywords.GetStartPosition();
    while (pos)
        offsets.push_back(p.m_PrjStat.m_mapKeywords.GetNextAssoc(pos)->value.m_nOffset);

    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        WriteFileBytes(ostatPath, Mutate(ostat, rng));
        WriteFileBytes(prjstatPath, Mutate(prjstat, rng));
        CKeywordStatData stat;
        LoadKeywordStatFile(stat, p.GetKeywordStatPath());
        CPrjStatData prj;
        LoadPrjStatFile(prj, p.GetPrjStatPath());
        for (int64_t offset : offsets) {
            CKeywordResultData record;
            ReadKeywordRecordAt(p.GetKeywordStatPath(), offset + static_cast<int64_t>(rng() % 7) - 3, record);
        }
        CDomainResultData domain;
        ReadDomainRecordAt(p.GetKeywordStatPath(), static_cast<int64_t>(rng() % ostat.size()), domain);
    }
}

TEST_F(DamagedFilesTest, DamagedConfigFilesFailCleanly) {
    const std::string golden = ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/config/one-project.ml");
    const std::string path = m_dir.File("config.ml");
    const std::string aside = path + ".bad";
    std::mt19937 rng(11);
    int failures = 0;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const std::string damaged = Mutate(golden, rng);
        WriteFileBytes(path, damaged);
        CLogCapture log;
        if (g_pDataManager->LoadConfigFile(FromNativePath(path))) {
            // A change the file's syntax absorbs: loaded, the file untouched.
            EXPECT_TRUE(g_pDataManager->GetConfigFileProblem().IsEmpty());
            EXPECT_EQ(ReadFileBytes(path), damaged);
            continue;
        }
        ++failures;
        // A clean failure: the problem is named, the log says where the file went, and the file
        // is kept byte for byte beside its place so that no save can overwrite it.
        EXPECT_NE(g_pDataManager->GetConfigFileProblem().Find(u"config.ml"), -1);
        EXPECT_NE(log.Text().find("config.ml did not load; kept as " + aside), std::string::npos) << log.Text();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(ReadFileBytes(aside), damaged);
        ::remove(aside.c_str());
    }
    EXPECT_GT(failures, 0);
}

TEST_F(DamagedFilesTest, DamagedRegionDataFailsCleanly) {
    // The start of the shipped file holds every kind of record: countries, regions and cities.
    const std::string shipped = ReadFileBytes(std::string(VARNOLT_SOURCE_DIR) + "/data/regiondata.bin");
    ASSERT_GT(shipped.size(), 65536u);
    const std::string head = shipped.substr(0, 65536);
    std::mt19937 rng(13);
    for (int round = 0; round < 500; ++round) {
        const std::string bytes = Mutate(head, rng);
        CArray<CCountrySelOptionData> countries;
        CArray<CSelOptionData> languages;
        CArray<CGoogleDomainItem> domains;
        LoadRegionDataFromBytes(countries, languages, domains, reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size());
    }
}
