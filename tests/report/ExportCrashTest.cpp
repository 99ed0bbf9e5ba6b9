// Exports killed at random moments and exports whose disk fills up: every file in the output
// folder is then the one of the earlier export or the one of the new export, never empty or
// cut, and the next export leaves no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "lib/src/Tovan/Log.h"
#include "platform/AtomicFile.h"
#include "report/CsvExport.h"
#include "report/ListSource.h"
#include "report/ReportGenerator.h"
#include "support/CrashLoop.h"
#include "support/ReportFixture.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

// Every file of the folder by name, temporary files included.
Snapshot TakeSnapshot(const std::string& folder) {
    Snapshot out;
    for (const std::string& name : FolderEntries(folder))
        out[name] = ReadFileBytes(folder + "/" + name);
    return out;
}

bool IsTempName(const std::string& name) { return name.find(".tmp") != std::string::npos; }

// The names of the folder that are neither the old nor the new version of their file.
std::vector<std::string> NeitherOldNorNew(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> bad;
    for (const auto& [name, bytes] : now) {
        if (IsTempName(name))
            continue;
        const auto old = before.find(name);
        const auto fresh = after.find(name);
        if ((old == before.end() || old->second != bytes) && (fresh == after.end() || fresh->second != bytes))
            bad.push_back(name);
    }
    return bad;
}

std::vector<std::string> TempNames(const Snapshot& now) {
    std::vector<std::string> out;
    for (const auto& entry : now)
        if (IsTempName(entry.first))
            out.push_back(entry.first);
    return out;
}

size_t TotalBytes(const Snapshot& files) {
    size_t n = 0;
    for (const auto& entry : files)
        n += entry.second.size();
    return n;
}

// A disk that fills up after the given number of bytes, for as long as it lives.
class ScopedFullDisk {
public:
    explicit ScopedFullDisk(int64_t bytes) : m_nPrevious(SetAtomicWriteLimit(bytes)) {}
    ~ScopedFullDisk() { SetAtomicWriteLimit(m_nPrevious); }

private:
    int64_t m_nPrevious;
};

class TwoRowList : public IListSource {
public:
    explicit TwoRowList(int variant) : m_nVariant(variant) {}
    const std::vector<CListColInitParam>& GetColumns() const override { return m_columns; }
    int GetItemCount() const override { return 2000; }
    CString GetItemText(int row, int column) const override {
        return FormatString(u"row %d column %d variant %d", row, column, m_nVariant);
    }
    EListTitleKind GetTitleKind() const override { return eListKeywords; }

private:
    std::vector<CListColInitParam> m_columns = {{113, LVCFMT_LEFT, 100, eColumnKeywordLink},
                                                {114, LVCFMT_RIGHT, 100, eColumnText},
                                                {121, LVCFMT_LEFT, 100, eColumnUrl}};
    int m_nVariant;
};

class ExportCrashTest : public ReportFixture {
protected:
    ExportCrashTest() {
        AddProject(u"Counted", CountedKeywords(40), kAllSections);
        AddProject(u"Shoes", ShoeKeywords(), kAllSections);
    }

    // The two exports the child alternates between: the whole data and rows cut to 3.
    bool Report(int variant) {
        CReportGenerator generator{m_dm};
        return generator.GenerateHtmlReport(WOut(), variant ? 3 : 0, u"general", u"index", u"html");
    }
    bool Csv(int variant) {
        return ExportProjectsCsv(m_dm, WOut("projects.csv"), variant ? 3 : 0) &&
               ExportListCsv(TwoRowList(variant), WOut("list.csv"));
    }
    bool ListPage(int variant) {
        CReportGenerator generator{m_dm};
        return generator.ExportListHtml(TwoRowList(variant), u"general", WOut(), u"index", u"html");
    }

    // Kills the child that repeats export(0) and export(1) over the folder that export(0)
    // filled; after each kill every file must be one of the two versions, and the next export
    // must leave no temporary file.
    CrashLoopResult KillLoop(const std::function<bool(int)>& exportVariant) {
        EXPECT_TRUE(exportVariant(1));
        const Snapshot second = TakeSnapshot(m_out.path());
        EXPECT_TRUE(exportVariant(0));
        const Snapshot first = TakeSnapshot(m_out.path());
        EXPECT_TRUE(first != second);
        return RunCrashLoop([&](int i) { exportVariant(i % 2); },
                            [&] {
                                const std::vector<std::string> bad =
                                    NeitherOldNorNew(TakeSnapshot(m_out.path()), first, second);
                                EXPECT_TRUE(bad.empty()) << "first cut file: " << bad.front();
                                // What the user does next: export again.
                                const bool again = exportVariant(0);
                                const Snapshot now = TakeSnapshot(m_out.path());
                                EXPECT_TRUE(again);
                                EXPECT_EQ(TempNames(now), std::vector<std::string>());
                                return bad.empty() && again && now == first;
                            },
                            40, 30000);
    }
};

TEST_F(ExportCrashTest, AKilledReportLeavesEveryFileOldOrNew) {
    const CrashLoopResult result = KillLoop([this](int variant) { return Report(variant); });
    EXPECT_EQ(result.kills, 40);
    EXPECT_EQ(result.failures, 0);
}

TEST_F(ExportCrashTest, AKilledCsvExportLeavesEveryFileOldOrNew) {
    const CrashLoopResult result = KillLoop([this](int variant) { return Csv(variant); });
    EXPECT_EQ(result.kills, 40);
    EXPECT_EQ(result.failures, 0);
}

TEST_F(ExportCrashTest, AFullDiskFailsTheExportAndKeepsTheEarlierFiles) {
    struct Case {
        const char* name;
        std::function<bool(int)> exportVariant;
        double fraction;     // of the new export's bytes that fit on the disk
        std::string message; // how the message shown begins
        bool allEarlier;     // else pages written before the failure are the new ones
    };
    const auto report = [this](int variant) { return Report(variant); };
    const auto listPage = [this](int variant) { return ListPage(variant); };
    const Case cases[] = {
        {"report, no room for the template files", report, 0, "Failed in copying ", true},
        {"report, room for half of it", report, 0.5, "Failed in creating " + Out(""), false},
        {"report, room for all but its end", report, 0.98, "Failed in creating " + Out(""), false},
        {"projects CSV", [this](int v) { return ExportProjectsCsv(m_dm, WOut("p.csv"), v ? 3 : 0); }, 0.5,
         "Failed in opening " + Out("p.csv"), true},
        {"list CSV", [this](int v) { return ExportListCsv(TwoRowList(v), WOut("l.csv")); }, 0.5,
         "Failed in creating " + Out("l.csv"), true},
        {"list page, no room for the template files", listPage, 0, "Failed in copying ", true},
        {"list page", listPage, 0.9, "Failed in creating " + Out("index.html"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : FolderEntries(m_out.path()))
            std::filesystem::remove_all(Out(name));
        ASSERT_TRUE(c.exportVariant(1));
        const Snapshot fresh = TakeSnapshot(m_out.path());
        const size_t newBytes = TotalBytes(fresh);
        ASSERT_TRUE(c.exportVariant(0));
        const Snapshot earlier = TakeSnapshot(m_out.path());
        m_messages.clear();
        {
            ScopedFullDisk disk(static_cast<int64_t>(c.fraction * static_cast<double>(newBytes)));
            EXPECT_FALSE(c.exportVariant(1));
        }
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text.substr(0, c.message.size()), c.message);
        m_messages.clear();
        // Every file whole, as the earlier export left it or as the new one wrote it, and no
        // temporary file beside them.
        const Snapshot now = TakeSnapshot(m_out.path());
        EXPECT_EQ(TempNames(now), std::vector<std::string>());
        EXPECT_EQ(NeitherOldNorNew(now, earlier, fresh), std::vector<std::string>());
        if (c.allEarlier) {
            EXPECT_TRUE(now == earlier);
        }
    }
}

} // namespace
