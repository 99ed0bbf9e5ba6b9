#include "lib/src/Tovan/ReportTemplateManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "lib/src/Tovan/TException.h"
#include "support/TempDir.h"

namespace {

void MakeTemplate(const TempDir& root, const std::string& folder, const std::string& mainXml) {
    ASSERT_EQ(mkdir(root.File(folder).c_str(), 0700), 0);
    WriteFileBytes(root.File(folder + "/main.xml"), mainXml);
}

std::string GetTemplateError(const CReportTemplateManager& m, int index) {
    try {
        m.GetTemplate(index);
    } catch (const CTException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(ReportTemplateManager, KeepsOnlyTheFoldersThatLoadAndSkipsFiles) {
    TempDir root;
    MakeTemplate(root, "blue", "<name>Blue</name>\n");
    MakeTemplate(root, "broken", "<name></name>\n");
    ASSERT_EQ(mkdir(root.File("no-description").c_str(), 0700), 0);
    WriteFileBytes(root.File("readme.txt"), "<name>Readme</name>\n");

    CReportTemplateManager m;
    EXPECT_TRUE(m.LoadTemplates(root.WPath()));
    ASSERT_EQ(m.GetCount(), 1);
    EXPECT_EQ(m.GetTemplate(0)->GetName(), "Blue");
    EXPECT_EQ(m.GetTemplate(0)->m_strFolder, root.WFile("blue"));
}

TEST(ReportTemplateManager, EmptyFolderLoadsNothingAndAnEmptyListThrowsOnGetTemplate) {
    TempDir root;
    CReportTemplateManager m;
    EXPECT_TRUE(m.LoadTemplates(root.WPath()));
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.FindTemplate("general"), nullptr);
    EXPECT_EQ(GetTemplateError(m, 0), "template has not been initialized");
}

TEST(ReportTemplateManager, MissingFolderFailsWithAnEmptyList) {
    TempDir root;
    MakeTemplate(root, "blue", "<name>Blue</name>\n");
    CReportTemplateManager m;
    ASSERT_TRUE(m.LoadTemplates(root.WPath()));
    ASSERT_EQ(m.GetCount(), 1);
    // A second load starts from an empty list, also when it fails.
    EXPECT_FALSE(m.LoadTemplates(root.WFile("missing")));
    EXPECT_EQ(m.GetCount(), 0);
}

// In a child process with no file descriptor left, so the template folder exists but cannot be
// opened for listing, whoever runs the test.
void LoadFromAFolderThatCannotBeOpened(const TempDir& root) {
    CReportTemplateManager m;
    // Twice while it can be read (the second load destroys the first one's template), so
    // whatever the run-time sets up on first use is done before no descriptor is left.
    for (int i = 0; i < 2; ++i)
        if (!m.LoadTemplates(root.WPath()) || m.GetCount() != 1)
            std::_Exit(4);
    const rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NOFILE, &none) != 0)
        std::_Exit(2);
    const bool loaded = m.LoadTemplates(root.WPath());
    std::_Exit(loaded ? 1 : m.GetCount() == 0 ? 0 : 3);
}

TEST(ReportTemplateManager, AFolderThatCannotBeListedFails) {
    TempDir root;
    MakeTemplate(root, "blue", "<name>Blue</name>\n");
    // Forked where it stands, so the child sees this folder and leaves its removal to the parent.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(LoadFromAFolderThatCannotBeOpened(root), ::testing::ExitedWithCode(0), "");
}

TEST(ReportTemplateManager, FindsByTheNameNodeIgnoringAsciiCaseElseTheFirstTemplate) {
    TempDir root;
    // Listed by folder name, so Standard comes first; the folder names do not matter otherwise.
    MakeTemplate(root, "a", "<name>Standard</name>\n");
    MakeTemplate(root, "b", "<name>General</name>\n");
    MakeTemplate(root, "c", "<name>Caf\xC3\xA9</name>\n");
    CReportTemplateManager m;
    ASSERT_TRUE(m.LoadTemplates(root.WPath()));
    ASSERT_EQ(m.GetCount(), 3);
    struct {
        const char* name;
        const char* found;
    } const cases[] = {
        {"GENERAL", "General"},
        {"general", "General"},
        {"Standard", "Standard"},
        {"nothing-like-this", "Standard"},
        {"", "Standard"},
        {"caf\xC3\xA9", "Caf\xC3\xA9"},
        // Only ASCII letters fold.
        {"CAF\xC3\x89", "Standard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CReportTemplate* t = m.FindTemplate(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetName(), c.found);
    }
}

TEST(ReportTemplateManager, IndexOutsideTheListGivesNone) {
    TempDir root;
    MakeTemplate(root, "blue", "<name>Blue</name>\n");
    CReportTemplateManager m;
    ASSERT_TRUE(m.LoadTemplates(root.WPath()));
    EXPECT_NE(m.GetTemplate(0), nullptr);
    EXPECT_EQ(m.GetTemplate(-1), nullptr);
    EXPECT_EQ(m.GetTemplate(1), nullptr);
    m.Clear();
    EXPECT_EQ(m.GetCount(), 0);
}

TEST(ReportTemplateManager, OneInstanceForTheProcess) {
    EXPECT_EQ(&CReportTemplateManager::GetInstance(), &CReportTemplateManager::GetInstance());
}
