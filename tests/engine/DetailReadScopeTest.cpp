#include "engine/DetailReadScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Utf.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

CString Text(const std::string& s) { return CString::FromAscii(s); }

// A project file with small records and one that runs far past the first read window.
void SaveProject(const std::string& path, int keywords, CPrjStatData& summary) {
    CKeywordStatData stat;
    for (int k = 0; k < keywords; ++k) {
        CKeywordResultData& data = stat.m_mapKeywords[Text(path + " keyword " + std::to_string(k))];
        data.m_nTotalResults = 100 + k;
        const int results = k == 1 ? 2000 : 3 + k;
        for (int r = 0; r < results; ++r) {
            CSearchResultItem item;
            item.m_strTitle = Text("result " + std::to_string(r));
            item.m_strUrl = Text("http://host" + std::to_string(r % 7) + ".example/" + std::to_string(r));
            item.m_nPosition = r + 1;
            data.m_arrResults.Add(item);
        }
        CAdwordItem ad;
        ad.m_strTitle = Text("ad " + std::to_string(k));
        ad.m_strDisplayUrl = Text("shop" + std::to_string(k % 3) + ".example");
        ad.m_nOrder = 1;
        data.m_arrAds.Add(ad);
    }
    stat.BuildDomainStats();
    ASSERT_TRUE(SaveKeywordStatFile(stat, FromNativePath(path), summary));
}

struct Offsets {
    std::vector<int64_t> keywords;
    std::vector<int64_t> domains;
};

Offsets OffsetsOf(CPrjStatData& summary) {
    Offsets out;
    for (POSITION pos = summary.m_mapKeywords.GetStartPosition(); pos;)
        out.keywords.push_back(summary.m_mapKeywords.GetNextAssoc(pos)->value.m_nOffset);
    for (POSITION pos = summary.m_mapDomains.GetStartPosition(); pos;)
        out.domains.push_back(summary.m_mapDomains.GetNextAssoc(pos)->value.m_nOffset);
    return out;
}

class DetailReadScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_paths = {m_dir.File("a.dat"), m_dir.File("b.dat")};
        for (size_t p = 0; p < m_paths.size(); ++p) {
            CPrjStatData summary;
            SaveProject(m_paths[p], 6 + static_cast<int>(p), summary);
            m_offsets.push_back(OffsetsOf(summary));
        }
    }
    CString Path(size_t p) const { return FromNativePath(m_paths[p]); }

    TempDir m_dir;
    std::vector<std::string> m_paths;
    std::vector<Offsets> m_offsets;
};

TEST_F(DetailReadScopeTest, RecordsReadThroughTheOpenFileAreThoseReadOneByOne) {
    CDetailReadScope scope;
    // Alternating between the files reopens each in turn.
    for (int round = 0; round < 2; ++round) {
        for (size_t p = 0; p < m_paths.size(); ++p) {
            SCOPED_TRACE(m_paths[p]);
            for (int64_t offset : m_offsets[p].keywords) {
                CKeywordResultData alone, through;
                ASSERT_TRUE(ReadKeywordRecordAt(Path(p), offset, alone));
                ASSERT_TRUE(ReadKeywordDetailRecord(Path(p), offset, through));
                EXPECT_TRUE(through == alone);
            }
            for (int64_t offset : m_offsets[p].domains) {
                CDomainResultData alone, through;
                ASSERT_TRUE(ReadDomainRecordAt(Path(p), offset, alone));
                ASSERT_TRUE(ReadDomainDetailRecord(Path(p), offset, through));
                EXPECT_EQ(through.m_mapAds.GetCount(), alone.m_mapAds.GetCount());
                EXPECT_EQ(through.m_mapResults.GetCount(), alone.m_mapResults.GetCount());
            }
        }
    }
}

TEST_F(DetailReadScopeTest, TheFileStaysOpenOnlyWhileTheScopeLives) {
    const int64_t offset = m_offsets[0].keywords.front();
    CKeywordResultData data;
    {
        CDetailReadScope scope;
        ASSERT_TRUE(ReadKeywordDetailRecord(Path(0), offset, data));
        ASSERT_EQ(unlink(m_paths[0].c_str()), 0);
        // Still open: the scope reads on from the file it holds.
        EXPECT_TRUE(ReadKeywordDetailRecord(Path(0), offset, data));
        {
            CDetailReadScope inner;
            EXPECT_FALSE(ReadKeywordDetailRecord(Path(0), offset, data));
        }
        EXPECT_TRUE(ReadKeywordDetailRecord(Path(0), offset, data));
        // Another thread's loads open the file for themselves.
        bool readElsewhere = true;
        std::thread other([&] {
            CKeywordResultData own;
            readElsewhere = ReadKeywordDetailRecord(Path(0), offset, own);
        });
        other.join();
        EXPECT_FALSE(readElsewhere);
    }
    EXPECT_FALSE(ReadKeywordDetailRecord(Path(0), offset, data));
}

TEST_F(DetailReadScopeTest, AFileCutShortWhileOpenFailsItsLostRecordsCleanly) {
    CDetailReadScope scope;
    std::vector<int64_t> offsets = m_offsets[0].keywords;
    std::sort(offsets.begin(), offsets.end());
    CKeywordResultData data;
    ASSERT_TRUE(ReadKeywordDetailRecord(Path(0), offsets.back(), data));
    // Cut inside the first record: every record lies at least partly past the end now.
    fs::resize_file(m_paths[0], static_cast<uintmax_t>(offsets.front() + 4));
    for (int64_t offset : offsets) {
        SCOPED_TRACE(offset);
        EXPECT_FALSE(ReadKeywordDetailRecord(Path(0), offset, data));
    }
    EXPECT_FALSE(ReadKeywordDetailRecord(Path(0), -1, data));
}

} // namespace
