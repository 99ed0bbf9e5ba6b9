// Projects with real statistics files for the report and CSV tests: each test describes its
// keywords with their ads and results, and the fixture writes ostat.dat and prjstat.dat the way
// an analysis does, so every export reads its records back by offset as it would at home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "platform/Clock.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ScopedEnv.h"
#include "support/StatShapes.h"
#include "support/TempDir.h"
#include "support/TestProject.h"

struct ShownMessage {
    std::string text;
    std::string caption;
    unsigned style;
};

enum ExportFlags : unsigned {
    kKeywordList = 1,
    kKeywordAds = 2,
    kKeywordResults = 4,
    kCompetitorList = 8,
    kCompetitorAds = 16,
    kCompetitorResults = 32,
    kAllSections = 63,
};

inline void SetExportFlags(CQLProject& p, unsigned flags) {
    p.m_bExportKeywordSummary = (flags & kKeywordList) ? 1 : 0;
    p.m_bExportKeywordAdWords = (flags & kKeywordAds) ? 1 : 0;
    p.m_bExportKeywordResults = (flags & kKeywordResults) ? 1 : 0;
    p.m_bExportCompetitorSummary = (flags & kCompetitorList) ? 1 : 0;
    p.m_bExportCompetitorAdWords = (flags & kCompetitorAds) ? 1 : 0;
    p.m_bExportCompetitorResults = (flags & kCompetitorResults) ? 1 : 0;
}

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Text mode: every line feed of the expected text is CR LF in the file.
inline std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Keyword kN has N ads, ad j on host dj.com, so keyword and competitor ad counts all differ.
inline std::vector<KeywordShape> CountedKeywords(int count) {
    std::vector<KeywordShape> out;
    for (int k = 1; k <= count; ++k) {
        KeywordShape shape{u"k" + CString::FromAscii(std::to_string(k)).str(), 100 * k, {}, {}};
        for (int j = 1; j <= k; ++j) {
            const std::u16string host = u"d" + CString::FromAscii(std::to_string(j)).str() + u".com";
            shape.ads.push_back({u"ad", host, u"text", false});
        }
        out.push_back(shape);
    }
    return out;
}

class ReportFixture : public ::testing::Test {
protected:
    // 2010-03-05 14:07:09 UTC, a Friday.
    static constexpr int64_t kNow = 1267798029;

    ReportFixture() : m_tz("TZ", "UTC"), m_clockOverride(m_clock) {
        tzset();
        m_clock.SetTime(kNow);
        m_dm.m_arrProjects.RemoveAll();
        m_dm.ClearLoadedDetails();
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString& caption, unsigned style) {
            m_messages.push_back({Utf16ToUtf8(text.str()), Utf16ToUtf8(caption.str()), style});
            return IDOK;
        });
        LoadTemplates(std::string(VARNOLT_FIXTURES) + "/report");
    }
    ~ReportFixture() override {
        SetMessageBoxHook(m_previousHook);
        m_dm.m_arrProjects.RemoveAll();
        m_dm.ClearLoadedDetails();
        CReportTemplateManager::GetInstance().Clear();
    }

    static void LoadTemplates(const std::string& folder) {
        ASSERT_TRUE(CReportTemplateManager::GetInstance().LoadTemplates(FromNativePath(folder)));
    }

    // Adds a project whose statistics files hold the given keywords, analysed at lastUpdate.
    int AddProject(const std::u16string& name, const std::vector<KeywordShape>& keywords, unsigned flags,
                   int64_t lastUpdate = kNow - 3600) {
        TestProject setup;
        setup.id = m_dm.m_arrProjects.GetSize() + 1;
        setup.name = name;
        setup.folder = m_data.WFile("prj" + std::to_string(setup.id - 1));
        const int index = ::AddProject(m_dm, setup);
        CQLProject& p = m_dm.m_arrProjects[index];
        EXPECT_TRUE(CreateDirectoryTree(p.m_strDbPath));
        CKeywordStatData stat = BuildKeywordStat(keywords);
        EXPECT_TRUE(SaveKeywordStatFile(stat, p.GetKeywordStatPath(), p.m_PrjStat));
        p.m_PrjStat.m_tLastUpdate = lastUpdate;
        SetExportFlags(p, flags);
        return index;
    }

    // The one message box shown since the last check, with OK only and the program's caption.
    void ExpectOneMessage(const std::string& text) {
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text, text);
        EXPECT_EQ(m_messages[0].caption, "Varnolt");
        EXPECT_EQ(m_messages[0].style, MB_OK);
        m_messages.clear();
    }

    std::string Out(const std::string& name) const { return m_out.File(name); }
    CString WOut(const std::string& name = "") const { return name.empty() ? m_out.WPath() : m_out.WFile(name); }

    CQuillaryDataManager& m_dm = CQuillaryDataManager::GetInstance();
    ScopedEnv m_tz;
    CTestClock m_clock;
    CClockOverride m_clockOverride;
    TempDir m_data;
    TempDir m_out;
    std::vector<ShownMessage> m_messages;
    MessageBoxHook m_previousHook;
};
