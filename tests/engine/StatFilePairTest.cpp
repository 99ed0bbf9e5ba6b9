#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/PrjStatData.h"
#include "platform/LogSink.h"
#include "support/CrashLoop.h"
#include "support/ErrorLogSwitch.h"
#include "support/RefusedThreadStarts.h"
#include "support/ScopedCwd.h"
#include "support/TempDir.h"

namespace {

// A project whose every figure depends on the generation, so a summary from one save never
// matches the records of another.
void FillGeneration(CKeywordStatData& stat, int generation) {
    stat.Clear();
    const int keywords = 5 + generation % 7;
    for (int k = 0; k < keywords; ++k) {
        CKeywordResultData& data = stat.m_mapKeywords[CString::FromAscii("keyword " + std::to_string(k))];
        data.m_nTotalResults = 1000LL * generation + k;
        for (int r = 0; r < 20 + (generation + k) % 13; ++r) {
            CSearchResultItem item;
            item.m_strTitle =
                CString::FromAscii("result " + std::to_string(r) + " of generation " + std::to_string(generation));
            item.m_strUrl = CString::FromAscii("http://site" + std::to_string((r + generation) % 17) + ".example/" +
                                               std::to_string(r));
            item.m_nPosition = r + 1;
            data.m_arrResults.Add(item);
        }
        CArray<CAdwordItem> ads;
        for (int a = 0; a < (generation + k) % 6; ++a) {
            CAdwordItem ad;
            ad.m_strDisplayUrl = CString::FromAscii("ads" + std::to_string((a + k) % 5) + ".example");
            ad.m_strTitle = u"ad";
            ads.Add(ad);
        }
        data.MergeAds(ads, 1);
    }
    stat.BuildDomainStats();
}

bool SavePair(CKeywordStatData& stat, const TempDir& dir, int64_t time) {
    CPrjStatData prj;
    CStatFilePair pair;
    if (!pair.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj))
        return false;
    prj.m_tLastUpdate = time;
    return pair.WritePrjStat(prj, dir.WFile("prjstat.dat")) && pair.Commit();
}

// The pair on disk loads and every offset of the summary points at the record it summarises.
::testing::AssertionResult PairIsConsistent(const TempDir& dir) {
    CPrjStatData prj;
    if (!LoadPrjStatFile(prj, dir.WFile("prjstat.dat")))
        return ::testing::AssertionFailure() << "prjstat.dat does not load";
    if (prj.m_mapKeywords.GetCount() == 0)
        return ::testing::AssertionFailure() << "no keyword summaries";
    for (POSITION pos = prj.m_mapKeywords.GetStartPosition(); pos;) {
        const auto* p = prj.m_mapKeywords.GetNextAssoc(pos);
        CKeywordResultData data;
        if (!ReadKeywordRecordAt(dir.WFile("ostat.dat"), p->value.m_nOffset, data))
            return ::testing::AssertionFailure() << "keyword record does not read";
        if (data.m_nTotalResults != p->value.m_nTotalResults || data.m_arrAds.GetSize() != p->value.m_nAdCount)
            return ::testing::AssertionFailure() << "keyword summary and record differ";
    }
    for (POSITION pos = prj.m_mapDomains.GetStartPosition(); pos;) {
        const auto* p = prj.m_mapDomains.GetNextAssoc(pos);
        CDomainResultData data;
        if (!ReadDomainRecordAt(dir.WFile("ostat.dat"), p->value.m_nOffset, data))
            return ::testing::AssertionFailure() << "competitor record does not read";
        if (data.m_mapAds.GetCount() != p->value.m_nAdKeywords ||
            data.m_mapResults.GetCount() != p->value.m_nResultKeywords)
            return ::testing::AssertionFailure() << "competitor summary and record differ";
    }
    CKeywordStatData stat;
    if (!LoadKeywordStatFile(stat, dir.WFile("ostat.dat")) ||
        stat.m_mapKeywords.GetCount() != prj.m_mapKeywords.GetCount())
        return ::testing::AssertionFailure() << "ostat.dat does not load to the summarised keywords";
    return ::testing::AssertionSuccess();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

} // namespace

TEST(StatFilePair, CommitPutsBothFilesInPlace) {
    TempDir dir;
    CKeywordStatData stat;
    FillGeneration(stat, 3);
    ASSERT_TRUE(SavePair(stat, dir, 1700000000));
    EXPECT_TRUE(PairIsConsistent(dir));
    EXPECT_FALSE(Exists(dir.File("ostat.dat.next")));
    EXPECT_FALSE(Exists(dir.File("prjstat.dat.next")));
    CPrjStatData prj;
    ASSERT_TRUE(LoadPrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(prj.m_tLastUpdate, 1700000000);
}

TEST(StatFilePair, NothingChangesUnlessBothFilesWereWritten) {
    TempDir dir;
    WriteFileBytes(dir.File("ostat.dat"), "old ostat");
    WriteFileBytes(dir.File("prjstat.dat"), "old prjstat");
    CKeywordStatData stat;
    FillGeneration(stat, 1);

    CPrjStatData prj;
    CStatFilePair onlyOstat;
    ASSERT_TRUE(onlyOstat.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj));
    EXPECT_FALSE(onlyOstat.Commit());

    CStatFilePair failedPrjstat;
    ASSERT_TRUE(failedPrjstat.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj));
    EXPECT_FALSE(failedPrjstat.WritePrjStat(prj, dir.WFile("no-such-folder/prjstat.dat")));
    EXPECT_FALSE(failedPrjstat.Commit());

    EXPECT_EQ(ReadFileBytes(dir.File("ostat.dat")), "old ostat");
    EXPECT_EQ(ReadFileBytes(dir.File("prjstat.dat")), "old prjstat");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "temporary files left behind";
}

TEST(StatFilePair, ASummaryWrittenBeforeItsOstatIsNeverCommittedWithIt) {
    // Offsets of a summary point into the ostat.dat written before it; a later rewrite of
    // ostat.dat makes that summary stale, so the pair must not commit until it is written again.
    TempDir dir;
    CKeywordStatData stat;
    FillGeneration(stat, 1);
    ASSERT_TRUE(SavePair(stat, dir, 1));
    const std::string oldOstat = ReadFileBytes(dir.File("ostat.dat"));
    const std::string oldPrjstat = ReadFileBytes(dir.File("prjstat.dat"));

    CStatFilePair pair;
    CPrjStatData prj;
    FillGeneration(stat, 2);
    ASSERT_TRUE(pair.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj));
    ASSERT_TRUE(pair.WritePrjStat(prj, dir.WFile("prjstat.dat")));
    FillGeneration(stat, 3);
    ASSERT_TRUE(pair.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj));
    EXPECT_FALSE(pair.Commit());
    EXPECT_TRUE(ReadFileBytes(dir.File("ostat.dat")) == oldOstat) << "ostat.dat replaced";
    EXPECT_TRUE(ReadFileBytes(dir.File("prjstat.dat")) == oldPrjstat) << "prjstat.dat replaced";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "temporary files left behind";

    ASSERT_TRUE(pair.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj));
    prj.m_tLastUpdate = 3;
    ASSERT_TRUE(pair.WritePrjStat(prj, dir.WFile("prjstat.dat")));
    ASSERT_TRUE(pair.Commit());
    EXPECT_TRUE(PairIsConsistent(dir));
}

TEST(StatFilePair, RecoveryFinishesACommittedPairAndDropsAnUncommittedOne) {
    struct Case {
        const char* name;
        bool ostatNext;
        bool prjstatNext;
        const char* ostat;
        const char* prjstat;
    };
    const Case cases[] = {
        {"nothing pending", false, false, "old o", "old p"},
        {"only ostat.dat.next: not committed", true, false, "old o", "old p"},
        {"both pending: committed", true, true, "new o", "new p"},
        {"only prjstat.dat.next: ostat.dat already in place", false, true, "old o", "new p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir.File("ostat.dat"), "old o");
        WriteFileBytes(dir.File("prjstat.dat"), "old p");
        if (c.ostatNext)
            WriteFileBytes(dir.File("ostat.dat.next"), "new o");
        if (c.prjstatNext)
            WriteFileBytes(dir.File("prjstat.dat.next"), "new p");
        EXPECT_TRUE(RecoverStatFilePair(dir.WFile("ostat.dat"), dir.WFile("prjstat.dat")));
        EXPECT_EQ(ReadFileBytes(dir.File("ostat.dat")), c.ostat);
        EXPECT_EQ(ReadFileBytes(dir.File("prjstat.dat")), c.prjstat);
        EXPECT_FALSE(Exists(dir.File("ostat.dat.next")));
        EXPECT_FALSE(Exists(dir.File("prjstat.dat.next")));
    }
}

TEST(StatFilePair, RecoveryRemovesStaleTemporaryFilesButNotOnesBeingWritten) {
    TempDir dir;
    WriteFileBytes(dir.File("ostat.dat"), "old o");
    WriteFileBytes(dir.File("prjstat.dat"), "old p");
    const std::vector<std::string> stale = {"ostat.dat.next.tmpAb3xZ9", "prjstat.dat.next.tmp000000",
                                            "ostat.dat.tmpQwErTy", "prjstat.dat.tmpz1z1z1"};
    // Not left by a save of either file: other names, other lengths, other characters.
    const std::vector<std::string> others = {
        "notes.txt",           "other.dat.tmpABCDEF",  "ostat.dat.tmpABCDE", "ostat.dat.tmpABCDEFG",
        "ostat.dat.tmpAB-DEF", "xostat.dat.tmpABCDEF", "ostat.dat.bak"};
    for (const auto& name : stale)
        WriteFileBytes(dir.File(name), "half a save");
    for (const auto& name : others)
        WriteFileBytes(dir.File(name), "someone else's");
    std::filesystem::create_directory(dir.File("prjstat.dat.tmpFOLDER"));
    // A save of this process in progress keeps its temporary files.
    CAtomicFile writing, writingNext;
    ASSERT_TRUE(writing.Open(dir.WFile("ostat.dat")));
    ASSERT_TRUE(writingNext.Open(dir.WFile("prjstat.dat.next")));

    EXPECT_TRUE(RecoverStatFilePair(dir.WFile("ostat.dat"), dir.WFile("prjstat.dat")));
    for (const auto& name : stale)
        EXPECT_FALSE(Exists(dir.File(name))) << name;
    for (const auto& name : others)
        EXPECT_EQ(ReadFileBytes(dir.File(name)), "someone else's") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("prjstat.dat.tmpFOLDER")));
    EXPECT_TRUE(Exists(writing.TempPath()));
    EXPECT_TRUE(Exists(writingNext.TempPath()));
    ASSERT_TRUE(writing.Write("new o") && writing.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("ostat.dat")), "new o");
}

TEST(StatFilePair, APairWithoutAFolderWritesNothingIntoTheWorkingFolder) {
    // A project whose folder could not be made has empty paths.
    TempDir dir;
    {
        ScopedCwd inDir(dir.path());
        CKeywordStatData stat;
        FillGeneration(stat, 1);
        CPrjStatData prj;
        CStatFilePair pair;
        EXPECT_FALSE(pair.WriteKeywordStat(stat, CString(), prj));
        EXPECT_FALSE(pair.WritePrjStat(prj, CString()));
        EXPECT_FALSE(pair.Commit());
        EXPECT_TRUE(RecoverStatFilePair(CString(), CString()));
    }
    EXPECT_TRUE(FolderEntries(dir.path()).empty()) << ::testing::PrintToString(FolderEntries(dir.path()));
}

TEST(StatFilePair, ANewCommitFinishesAnInterruptedOneFirst) {
    // A committed prjstat.dat.next left by a crash must not later overwrite a newer summary.
    TempDir dir;
    CKeywordStatData stat;
    FillGeneration(stat, 1);
    ASSERT_TRUE(SavePair(stat, dir, 1));
    WriteFileBytes(dir.File("prjstat.dat.next"), "stale summary");
    FillGeneration(stat, 2);
    ASSERT_TRUE(SavePair(stat, dir, 2));
    ASSERT_TRUE(RecoverStatFilePair(dir.WFile("ostat.dat"), dir.WFile("prjstat.dat")));
    EXPECT_TRUE(PairIsConsistent(dir));
    CPrjStatData prj;
    ASSERT_TRUE(LoadPrjStatFile(prj, dir.WFile("prjstat.dat")));
    EXPECT_EQ(prj.m_tLastUpdate, 2);
}

TEST(StatFilePair, KilledSavesAlwaysLeaveAMatchingPair) {
    TempDir dir;
    CKeywordStatData stat;
    FillGeneration(stat, 0);
    ASSERT_TRUE(SavePair(stat, dir, 0));

    const CrashLoopResult result = RunCrashLoop(
        [&](int i) {
            CKeywordStatData child;
            FillGeneration(child, i + 1);
            SavePair(child, dir, i + 1);
        },
        [&] {
            // What the program does when it next opens the project.
            if (!RecoverStatFilePair(dir.WFile("ostat.dat"), dir.WFile("prjstat.dat")))
                return false;
            const ::testing::AssertionResult ok = PairIsConsistent(dir);
            if (!ok)
                ADD_FAILURE() << ok.message();
            // Nothing of a killed save may stay behind: the pair and nothing else.
            const std::vector<std::string> expected = {"ostat.dat", "prjstat.dat"};
            const std::vector<std::string> entries = FolderEntries(dir.path());
            EXPECT_EQ(entries, expected);
            return ok && entries == expected;
        },
        40, 30000);
    EXPECT_EQ(result.kills, 40);
    EXPECT_EQ(result.failures, 0);
}

TEST(StatFilePair, WithoutAWriterThreadTheSameFilesAreWrittenOnTheCallersThread) {
    // Several pieces of the writer's size, so the file is handed over more than once.
    CKeywordStatData stat;
    for (int k = 0; k < 400; ++k) {
        CKeywordResultData& data = stat.m_mapKeywords[CString::FromAscii("keyword " + std::to_string(k))];
        for (int r = 0; r < 60; ++r) {
            CSearchResultItem item;
            item.m_strTitle = CString::FromAscii("a result title long enough to fill the pieces " + std::to_string(r));
            item.m_strUrl =
                CString::FromAscii("http://site" + std::to_string(r % 23) + ".example/" + std::to_string(k));
            item.m_nPosition = r + 1;
            data.m_arrResults.Add(item);
        }
    }
    stat.BuildDomainStats();
    TempDir threaded, here;
    // The first save also fills in what the records derive; from then on saves are the same.
    ASSERT_TRUE(SavePair(stat, threaded, 1234));
    ASSERT_TRUE(SavePair(stat, threaded, 1234));
    ASSERT_GT(std::filesystem::file_size(threaded.File("ostat.dat")), 3u << 20);
    ErrorLogSwitch on(true);
    CLogCapture log;
    {
        RefusedThreadStarts refused;
        ASSERT_TRUE(SavePair(stat, here, 1234));
        EXPECT_EQ(refused.Refused(), 2) << "one writer for each file";
    }
    EXPECT_NE(log.Text().find("no writer thread"), std::string::npos);
    for (const char* name : {"ostat.dat", "prjstat.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadFileBytes(here.File(name)) == ReadFileBytes(threaded.File(name)));
    }
    EXPECT_TRUE(PairIsConsistent(here));
}
