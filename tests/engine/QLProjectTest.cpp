#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/ScopedCwd.h"
#include "support/TempDir.h"

namespace {

CProvinceSelOtpionData Region(const char16_t* name, const char16_t* code, std::vector<CSelOptionData> cities = {}) {
    CProvinceSelOtpionData r;
    r.m_strName = name;
    r.m_strCode = code;
    for (auto& c : cities)
        r.m_arrCities.Add(c);
    return r;
}

class QLProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
        auto& dm = *g_pDataManager;
        dm.ResetToDefaults();
        dm.m_arrCountries.RemoveAll();
        dm.m_arrLanguages.RemoveAll();
        dm.m_arrGoogleDomains.RemoveAll();

        CCountrySelOptionData us;
        us.m_strName = u"United States";
        us.m_strCode = u"US";
        us.m_arrRegions.Add(Region(u"  --California ", u"US-CA", {{u" Los Angeles", u"LA"}}));
        us.m_arrRegions.Add(Region(u" ---Bay Area", u"807"));
        us.m_arrRegions.Add(Region(u"", u"EMPTY"));
        us.m_arrRegions.Add(Region(u" ---Sacramento", u"862"));
        us.m_arrRegions.Add(Region(u" ---", u"US-XX"));
        dm.m_arrCountries.Add(us);
        dm.m_arrLanguages.Add({u"English", u"en"});
        dm.m_arrLanguages.Add({u"Anything", kNoLanguageCode});
        CGoogleDomainItem g;
        g.m_strDomain = u"google.com";
        g.m_strLabel = u"United States";
        dm.m_arrGoogleDomains.Add(g);
    }
    void TearDown() override {
        g_pDataManager->m_arrCountries.RemoveAll();
        g_pDataManager->m_Options.ResetValues();
    }

    TempDir m_dir;
};

} // namespace

TEST_F(QLProjectTest, LocationTextAndRegionParameters) {
    struct Case {
        const char16_t* country;
        const char16_t* region;
        const char16_t* city;
        const char16_t* text;
        const char16_t* regionParam;
        const char16_t* metroParam;
    };
    const Case cases[] = {
        {u"", u"US-CA", u"", u"", u"", u""},
        {u"XX", u"", u"", u"", u"", u""},
        {u"us", u"", u"", u"United States", u"", u""},
        {u"US", u"us-ca", u"", u"United States > California", u"us-ca", u""},
        {u"US", u"US-CA", u"la", u"United States > California >  Los Angeles", u"US-CA", u""},
        {u"US", u"US-CA", u"NOPE", u"United States > California", u"US-CA", u""},
        {u"US", u"807", u"", u"United States > Bay Area", u"US-CA", u"807"},
        // The walk upwards passes over an empty name and another sub-region.
        {u"US", u"862", u"", u"United States > Sacramento", u"US-CA", u"862"},
        // Four characters are not enough for a sub-region row.
        {u"US", u"US-XX", u"", u"United States > ", u"US-XX", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(CString(c.text).str()));
        CQLProject p;
        p.m_strCountry = c.country;
        p.m_strRegion = c.region;
        p.m_strCity = c.city;
        EXPECT_EQ(p.GetLocationText(), c.text);
        p.BuildRegionParams();
        EXPECT_EQ(p.m_strRegionParam, c.regionParam);
        EXPECT_EQ(p.m_strMetroParam, c.metroParam);
    }
}

TEST_F(QLProjectTest, InfoHtmlAndParameters) {
    CQLProject p;
    EXPECT_EQ(p.GetInfoHtml(), u"");
    p.m_strCountry = u"US";
    p.m_strGoogleDomain = u"google.com";
    p.m_strLanguage = u"en";
    EXPECT_EQ(p.GetInfoHtml(), u"<b>Region:</b> United States, <b>Domain:</b> google.com, <b>Language:</b> English");
    EXPECT_EQ(p.GetLanguageParam(), u"English");
    EXPECT_EQ(p.GetDomainParam(), u"google.com");
    p.m_strLanguage = kNoLanguageCode;
    EXPECT_EQ(p.GetLanguageParam(), u"");
    p.m_strLanguage.Empty();
    p.m_strCountry.Empty();
    EXPECT_EQ(p.GetInfoHtml(), u"<b>Domain:</b> google.com");
    p.m_PrjStat.m_mapKeywords[u"k"] = CPrjKeywordData();
    p.m_PrjStat.m_tLastUpdate = 0;
    EXPECT_EQ(p.GetInfoHtml().Find(u"<br><b>Last Updated:</b> "), CString(u"<b>Domain:</b> google.com").GetLength());
}

TEST_F(QLProjectTest, AssignmentCopiesSettingsOnly) {
    CQLProject a;
    a.m_nId = 3;
    a.m_strName = u"A";
    a.m_strCountry = u"US";
    a.m_arrKeywords.Add(u"k");
    a.m_nKeywordsLeft = 4;
    a.m_bExportKeywordAdWords = 1;
    a.m_LastAnalyzeConfig.m_strCountry = u"US";
    a.m_PrjStat.m_mapKeywords[u"k"] = CPrjKeywordData();
    CQLProject b(a);
    EXPECT_EQ(b.m_nId, 3);
    EXPECT_EQ(b.m_strName, u"A");
    EXPECT_EQ(b.m_strCountry, u"US");
    EXPECT_EQ(b.m_arrKeywords.GetSize(), 1);
    EXPECT_EQ(b.m_nKeywordsLeft, 0);
    EXPECT_EQ(b.m_bExportKeywordAdWords, 0);
    EXPECT_TRUE(b.m_LastAnalyzeConfig.m_strCountry.IsEmpty());
    EXPECT_EQ(b.m_PrjStat.m_mapKeywords.GetCount(), 0);
}

TEST_F(QLProjectTest, FolderIsMadeUniqueInTheDataFolderAndRelativePathsAreReplaced) {
    CQLProject a;
    a.m_strName = u"Shoes & Boots";
    ASSERT_TRUE(a.CreateFolder());
    CQLProject b;
    b.m_strName = u"Shoes & Boots";
    ASSERT_TRUE(b.CreateFolder());
    EXPECT_EQ(a.m_strDbPath, FromNativePath(m_dir.File("Varnolt/Shoes_Boots")));
    EXPECT_EQ(b.m_strDbPath, FromNativePath(m_dir.File("Varnolt/Shoes_Boots1")));
}

TEST_F(QLProjectTest, DeletingANeverAnalysedProjectRemovesItsFolderAndReportsFailure) {
    CQLProject p;
    p.m_strName = u"Fresh";
    ASSERT_TRUE(p.CreateFolder());
    SetErrorLogEnabled(true);
    CLogCapture capture;
    EXPECT_FALSE(p.DeleteFiles());
    SetErrorLogEnabled(false);
    int errors = 0;
    for (const std::string& line : capture.Writes())
        errors += line.find("ERROR!") != std::string::npos;
    EXPECT_EQ(errors, 2) << capture.Text();
    EXPECT_FALSE(std::filesystem::exists(NativePath(p.m_strDbPath)));
}

TEST_F(QLProjectTest, DeletingAProjectRemovesTheLeftoversOfCutShortSavesAndItsFolder) {
    CQLProject p;
    p.m_strName = u"Killed";
    ASSERT_TRUE(p.CreateFolder());
    const std::string folder = NativePath(p.m_strDbPath);
    for (const char* name :
         {"ostat.dat", "prjstat.dat", "ostat.dat.next", "ostat.dat.next.tmpA1b2C3", "prjstat.dat.next.tmpzzzzzz",
          "ostat.dat.tmp9x9x9x", "prjstat.dat.tmpQQQQQQ", "prjstat.dat.next.tmp123abc"})
        WriteFileBytes(folder + "/" + name, "x");
    EXPECT_TRUE(p.DeleteFiles());
    EXPECT_FALSE(std::filesystem::exists(folder)) << ::testing::PrintToString(FolderEntries(folder));
}

TEST_F(QLProjectTest, AProjectFolderOutsideTheDataFolderLosesOnlyTheProjectsOwnFiles) {
    // A hand-edited or handed-on config.ml may point a project at any folder.
    std::filesystem::create_directories(m_dir.File("Varnolt/Inside"));
    std::filesystem::create_directories(m_dir.File("home"));
    std::filesystem::create_directory_symlink(m_dir.File("home"), m_dir.File("Varnolt/LinkOut"));
    const std::vector<std::string> own = {"ostat.dat", "prjstat.dat", "ostat.dat.next.tmpAAAAAA",
                                          "prjstat.dat.tmpBBBBBB"};
    const std::vector<std::string> theirs = {"budget.dat", "notes.txt", "ostat.dat.old"};
    struct Case {
        const char* name;
        std::string dbpath;
    };
    const Case cases[] = {
        {"another folder", m_dir.File("home")},
        {"dots out of the data folder", m_dir.File("Varnolt/Inside/../../home")},
        {"a link out of the data folder", m_dir.File("Varnolt/LinkOut")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : own)
            WriteFileBytes(m_dir.File("home/" + name), "ours");
        for (const auto& name : theirs)
            WriteFileBytes(m_dir.File("home/" + name), "theirs");
        CQLProject p;
        p.m_strDbPath = FromNativePath(c.dbpath);
        EXPECT_TRUE(p.DeleteFiles());
        EXPECT_EQ(FolderEntries(m_dir.File("home")),
                  (std::vector<std::string>{"budget.dat", "notes.txt", "ostat.dat.old"}));
        for (const auto& name : theirs)
            EXPECT_EQ(ReadFileBytes(m_dir.File("home/" + name)), "theirs");
    }
    // The data folder itself is not a project's folder either.
    WriteFileBytes(m_dir.File("Varnolt/host.dat"), "theirs");
    CQLProject p;
    p.m_strDbPath = FromNativePath(m_dir.File("Varnolt"));
    EXPECT_FALSE(p.DeleteFiles());
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("Varnolt/host.dat")));
}

namespace {

// A project with two keywords analysed at a fixed time, its files on disk.
void Analyse(CQLProject& p, int64_t when) {
    for (const CString& k : p.m_arrKeywords) {
        CKeywordResultData& data = p.m_KeywordStat.m_mapKeywords[k];
        CSearchResultItem r;
        r.m_strTitle = u"t";
        r.m_strUrl = u"http://www.example.com/" + k;
        r.m_nPosition = 1;
        data.m_arrResults.Add(r);
        data.m_nTotalResults = 10;
    }
    p.m_KeywordStat.BuildDomainStats();
    ASSERT_TRUE(p.SaveKeywordStats());
    p.m_PrjStat.m_tLastUpdate = when;
    ASSERT_TRUE(p.SaveProjectStats());
    p.m_KeywordStat.Clear();
    p.SaveLastAnalyzeConfig();
}

std::vector<CString> Queued(const CQLProject& p) { return p.m_arrQueuedKeywords.vec(); }

} // namespace

TEST_F(QLProjectTest, PrepareForAnalysisReusesFreshResultsAtTheSameLocation) {
    const int64_t t0 = 1700000000;
    struct Case {
        const char* name;
        int cacheHours;
        int64_t analysedAt;
        int64_t elapsed; // the clock then reads t0 + elapsed
        bool changeLocation;
        bool freshlyLoaded;
        std::vector<CString> queued;
    };
    const Case cases[] = {
        {"just analysed", 12, t0, 0, false, false, {u"added"}},
        {"just under the limit", 12, t0, 12 * 3600 - 1, false, false, {u"added"}},
        {"exactly at the limit", 12, t0, 12 * 3600, false, false, {u"red", u"blue", u"added"}},
        {"cache off", 0, t0, 0, false, false, {u"red", u"blue", u"added"}},
        {"location changed", 12, t0, 60, true, false, {u"red", u"blue", u"added"}},
        {"loaded since", 12, t0, 60, false, true, {u"red", u"blue", u"added"}},
        // A damaged prjstat.dat time is older than any limit; the difference must not wrap.
        {"stored time at the earliest", 12, INT64_MIN, 0, false, false, {u"red", u"blue", u"added"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQLProject p;
        p.m_strName = u"P";
        p.m_strCountry = u"US";
        ASSERT_TRUE(p.CreateFolder());
        p.m_arrKeywords.Add(u"red");
        p.m_arrKeywords.Add(u"blue");
        p.m_arrKeywords.Add(u"gone");
        Analyse(p, c.analysedAt);
        // Since the analysis the user removed one keyword and added another.
        p.m_arrKeywords.RemoveAt(2);
        p.m_arrKeywords.Add(u"added");
        if (c.changeLocation)
            p.m_strCity = u"LA";
        CQLProject loaded(p);
        CQLProject& subject = c.freshlyLoaded ? loaded : p;
        subject.LoadProjectStats();
        g_pDataManager->m_Options.m_nCacheKeywordsDataHours = c.cacheHours;
        CTestClock clock(0, t0 + c.elapsed);
        CClockOverride use(clock);
        subject.PrepareForAnalysis();
        EXPECT_EQ(Queued(subject), c.queued);
        EXPECT_EQ(subject.m_nKeywordsLeft, static_cast<int>(c.queued.size()));
        EXPECT_EQ(subject.m_PrjStat.m_mapKeywords.GetCount(), 0);
        if (c.queued.size() == 1) {
            // The removed keyword's record and its competitor entries are gone before the run.
            EXPECT_EQ(subject.m_KeywordStat.m_mapKeywords.GetCount(), 2);
            CKeywordResultData unused;
            EXPECT_FALSE(subject.m_KeywordStat.m_mapKeywords.Lookup(u"gone", unused));
            uint32_t hash;
            auto* domain = subject.m_KeywordStat.m_mapDomains.GetAssocAt(u"www.example.com", hash);
            ASSERT_NE(domain, nullptr);
            CSearchResultItem item;
            EXPECT_FALSE(domain->value.m_mapResults.Lookup(u"gone", item));
            EXPECT_TRUE(domain->value.m_mapResults.Lookup(u"red", item));
        } else {
            EXPECT_EQ(subject.m_KeywordStat.m_mapKeywords.GetCount(), 0);
        }
    }
}

TEST_F(QLProjectTest, AProjectWithoutAFolderTouchesNoFileOfTheWorkingFolder) {
    const std::string cwd = m_dir.File("cwd");
    ASSERT_EQ(::mkdir(cwd.c_str(), 0700), 0);
    WriteFileBytes(cwd + "/ostat.dat", "someone else's");
    WriteFileBytes(cwd + "/prjstat.dat", "someone else's");
    {
        ScopedCwd inCwd(cwd);
        CQLProject p;
        EXPECT_FALSE(p.SaveProjectStats());
        EXPECT_FALSE(p.LoadProjectStats());
        EXPECT_FALSE(p.DeleteFiles());
    }
    EXPECT_EQ(FolderEntries(cwd), (std::vector<std::string>{"ostat.dat", "prjstat.dat"}));
    EXPECT_EQ(ReadFileBytes(cwd + "/ostat.dat"), "someone else's");
    EXPECT_EQ(ReadFileBytes(cwd + "/prjstat.dat"), "someone else's");
}
