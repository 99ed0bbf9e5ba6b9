#include "ui/model/ExportOptionModel.h"

#include <gtest/gtest.h>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "platform/Utf.h"
#include "report/MainFrameLink.h"
#include "support/MessageBoxRecorder.h"

namespace {

struct ShownProject : IMainFrameLink {
    int id = 0;
    bool shown = false;
    bool GetCurrentProjectId(int& out) const override {
        out = id;
        return shown;
    }
};

struct Flags {
    bool ks, ka, kr, cs, ca, cr;
    friend bool operator==(const Flags&, const Flags&) = default;
};

Flags FlagsOf(const CQLProject& p) {
    return {p.m_bExportKeywordSummary != 0,    p.m_bExportKeywordAdWords != 0,    p.m_bExportKeywordResults != 0,
            p.m_bExportCompetitorSummary != 0, p.m_bExportCompetitorAdWords != 0, p.m_bExportCompetitorResults != 0};
}

void PrintTo(const Flags& f, std::ostream* os) { *os << f.ks << f.ka << f.kr << ' ' << f.cs << f.ca << f.cr; }

class ExportOptionModelTest : public ::testing::Test {
protected:
    ExportOptionModelTest() {
        m_previousFrame = SetMainFrameLink(&m_frame);
        m_dm.m_arrProjects.RemoveAll();
        for (int id : {7, 9}) {
            CQLProject p;
            p.m_strName = id == 7 ? CString(u"Shoes") : CString(u"Boots");
            p.SetId(id);
            p.m_bExportKeywordResults = 1; // left from an earlier export
            m_dm.m_arrProjects.Add(p);
        }
        CReportTemplateManager::GetInstance().Clear();
        EXPECT_TRUE(CReportTemplateManager::GetInstance().LoadTemplates(
            FromNativePath(std::string(VARNOLT_FIXTURES) + "/exportdialog")));
    }
    ~ExportOptionModelTest() override {
        SetMainFrameLink(m_previousFrame);
        m_dm.m_arrProjects.RemoveAll();
        CReportTemplateManager::GetInstance().Clear();
    }

    CExportOptionModel Open(int mode, bool showSecond = false) {
        m_frame.shown = showSecond;
        m_frame.id = 9;
        CExportOptionModel model(mode, u"/home/u/Documents");
        model.OnInitDialog();
        return model;
    }

    // The checked leaves, as "project:kind".
    static std::vector<std::string> CheckedLeaves(const CExportOptionModel& model) {
        std::vector<std::string> out;
        const CExportContentTree& tree = model.m_tree;
        for (int item : tree.Walk())
            if (!tree.HasChildren(item) && tree.GetCheck(item))
                out.push_back(std::to_string(tree.GetItemData(item) & 0x0FFFFFFF) + ":" +
                              std::to_string(tree.GetItemData(item) >> 28));
        return out;
    }

    CQuillaryDataManager& m_dm = CQuillaryDataManager::GetInstance();
    ShownProject m_frame;
    IMainFrameLink* m_previousFrame;
};

TEST_F(ExportOptionModelTest, OkChecksInTheirOrder) {
    struct Case {
        const char* name;
        int mode;
        const char16_t* location;
        int radio;
        const char16_t* count;
        bool clear;
        const char* message; // nullptr: OK closes the dialog
        int focus;
        int maxItems;
    };
    const Case cases[] = {
        {"blank location before the tree", 0, u"   ", 1, u"25", true, "Please input export location",
         IDC_EXPORT_LOCATION, 0},
        {"All whatever the edit holds", 0, u"/out", 0, u"abc", false, nullptr, 0, 0},
        {"From 1 to 25", 0, u"/out", 1, u"25", false, nullptr, 0, 25},
        {"From 1 to 0 means no limit", 0, u"/out", 1, u"0", false, nullptr, 0, 0},
        {"From 1 to without a number", 0, u"/out", 1, u"", false, "Enter an integer.", IDC_RANGE_COUNT, 0},
        {"the count is read before the location", 0, u"  ", 1, u"x", false, "Enter an integer.", IDC_RANGE_COUNT, 0},
        {"Clear then OK", 0, u"/out", 0, u"100", true, "Please select data to export", IDC_CONTENT_TREE, 0},
        {"Clear then OK for a CSV file", 1, u"/out.csv", 0, u"100", true, "Please select data to export",
         IDC_CONTENT_TREE, 0},
        {"a list export with nothing checked", 2, u"/out", 0, u"100", true, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder boxes;
        CExportOptionModel model = Open(c.mode, true);
        model.m_strLocationText = c.location;
        model.OnRadio(c.radio);
        model.m_strCountText = c.count;
        if (c.clear)
            model.OnTreeButton(IDC_CLEAR_ALL);
        EXPECT_EQ(model.OnOK(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
            EXPECT_EQ(model.m_nFocusControl, c.focus);
        } else {
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(model.m_nMaxItems, c.maxItems);
        }
    }
}

TEST_F(ExportOptionModelTest, AcceptedLocationIsTrimmedAndCombosReadLowerCase) {
    CExportOptionModel model = Open(0, true);
    model.m_strLocationText = u"  /home/u/out  ";
    model.m_strExtensionText = u"HTM";
    model.m_strDefaultPageText = u"Start";
    ASSERT_TRUE(model.OnOK());
    EXPECT_EQ(model.m_strExportLocation, u"/home/u/out");
    EXPECT_EQ(model.m_strExtension, u"htm");
    EXPECT_EQ(model.m_strDefaultPage, u"start");
    EXPECT_EQ(model.m_strTemplateName, u"alpha");
}

TEST_F(ExportOptionModelTest, StartPerMode) {
    struct Case {
        const char* name;
        int mode;
        int rangeMode;
        bool combos;
        bool tree;
    };
    const Case cases[] = {
        {"HTML report from 1 to 100", 0, 1, true, true},
        {"CSV file with All", 1, 0, false, true},
        {"one list", 2, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame.shown = false;
        CExportOptionModel model(c.mode, u"/home/u/Documents");
        model.m_nRangeMode = c.rangeMode;
        model.OnInitDialog();
        EXPECT_EQ(model.m_strLocationText, u"/home/u/Documents");
        EXPECT_EQ(model.m_nRadio, c.rangeMode);
        EXPECT_EQ(model.m_strCountText, u"100");
        EXPECT_EQ(model.m_bCountEnabled, c.rangeMode == 1);
        EXPECT_EQ(model.m_bCombosEnabled, c.combos);
        EXPECT_EQ(model.m_bTreeEnabled, c.tree);
        EXPECT_EQ(model.m_arrExtensions, (std::vector<CString>{u"asp", u"htm", u"html", u"jsp", u"php", u"xhtml"}));
        EXPECT_EQ(model.m_arrDefaultPages, (std::vector<CString>{u"default", u"index"}));
        EXPECT_EQ(model.m_strExtensionText, u"html");
        EXPECT_EQ(model.m_strDefaultPageText, u"index");
        // No project shown: nothing checked.
        EXPECT_TRUE(CheckedLeaves(model).empty());
    }
}

TEST_F(ExportOptionModelTest, TreeListsEveryProjectWithTheShownOnesDefaultsChecked) {
    CExportOptionModel model = Open(0, true);
    const CExportContentTree& tree = model.m_tree;
    ASSERT_EQ(tree.GetCount(), 18);
    const std::vector<int> projects = tree.GetChildren(CExportContentTree::kRoot);
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(tree.GetItemText(projects[0]), u"Shoes");
    EXPECT_EQ(tree.GetItemData(projects[1]), MakeExportItemData(eExportProject, 9));
    std::vector<std::string> texts;
    for (int item : tree.Walk()) {
        if (tree.GetParent(item) != CExportContentTree::kRoot || item != projects[0])
            texts.push_back(Utf16ToUtf8(tree.GetItemText(item).str()));
        EXPECT_TRUE(tree.IsExpanded(item));
    }
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 8),
              (std::vector<std::string>{"Keywords", "Summary", "AdWords", "Search Result", "Competitors", "Summary",
                                        "AdWords", "Search Result"}));
    EXPECT_EQ(CheckedLeaves(model), (std::vector<std::string>{"9:9", "9:5", "9:10", "9:7"}));
    // The groups show partly checked.
    EXPECT_EQ(tree.GetCheckState(tree.GetChildren(projects[1])[0]), 2);
    EXPECT_EQ(tree.GetCheckState(projects[0]), 0);
}

TEST_F(ExportOptionModelTest, ButtonsCheckWhatTheyName) {
    struct Case {
        int button;
        std::vector<std::string> checked;
    };
    const Case cases[] = {
        {IDC_CHECK_ALL, {"7:9", "7:5", "7:6", "7:10", "7:7", "7:8", "9:9", "9:5", "9:6", "9:10", "9:7", "9:8"}},
        {IDC_CLEAR_ALL, {}},
        {IDC_TOGGLE_ALL, {"7:9", "7:5", "7:6", "7:10", "7:7", "7:8", "9:6", "9:8"}},
        {IDC_CHECK_KEYWORDS, {"7:9", "7:5", "7:6", "9:9", "9:5", "9:6", "9:10", "9:7"}},
        {IDC_CHECK_COMPETITORS, {"7:10", "7:7", "7:8", "9:9", "9:5", "9:10", "9:7", "9:8"}},
        {IDC_CHECK_SUMMARY, {"7:9", "7:10", "9:9", "9:5", "9:10", "9:7"}},
        {IDC_CHECK_ADWORDS, {"7:5", "7:7", "9:9", "9:5", "9:10", "9:7"}},
        {IDC_CHECK_RESULTS, {"7:6", "7:8", "9:9", "9:5", "9:6", "9:10", "9:7", "9:8"}},
        {IDC_EXPAND_ALL, {"9:9", "9:5", "9:10", "9:7"}},
        {IDC_COLLAPSE_ALL, {"9:9", "9:5", "9:10", "9:7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CExportOptionModel model = Open(0, true);
        model.OnTreeButton(c.button);
        EXPECT_EQ(CheckedLeaves(model), c.checked);
        const int first = model.m_tree.GetChildren(CExportContentTree::kRoot)[0];
        EXPECT_EQ(model.m_tree.IsExpanded(first), c.button != IDC_COLLAPSE_ALL);
    }
    // A checked group follows its leaves, and the selection buttons never uncheck.
    CExportOptionModel model = Open(0, false);
    model.OnTreeButton(IDC_CHECK_KEYWORDS);
    model.OnTreeButton(IDC_CHECK_ADWORDS);
    EXPECT_EQ(CheckedLeaves(model), (std::vector<std::string>{"7:9", "7:5", "7:6", "7:7", "9:9", "9:5", "9:6", "9:7"}));
    const int keywords = model.m_tree.GetChildren(model.m_tree.GetChildren(CExportContentTree::kRoot)[0])[0];
    EXPECT_TRUE(model.m_tree.GetCheck(keywords));
    model.OnTreeButton(IDC_TOGGLE_ALL);
    EXPECT_FALSE(model.m_tree.GetCheck(keywords));
}

TEST_F(ExportOptionModelTest, OkSetsEveryProjectsFlagsFromItsLeaves) {
    CExportOptionModel model = Open(0, true);
    model.OnTreeButton(IDC_CLEAR_ALL);
    const CExportContentTree& tree = model.m_tree;
    for (int item : tree.Walk())
        if (tree.GetItemData(item) == MakeExportItemData(eExportCompetitorResults, 9))
            model.m_tree.SetCheck(item, true);
    ASSERT_TRUE(model.OnOK());
    EXPECT_EQ(FlagsOf(m_dm.m_arrProjects[0]), (Flags{false, false, false, false, false, false}));
    EXPECT_EQ(FlagsOf(m_dm.m_arrProjects[1]), (Flags{false, false, false, false, false, true}));
}

TEST_F(ExportOptionModelTest, ListModeOkGivesTheShownProjectItsDefaults) {
    CExportOptionModel model = Open(2, true);
    ASSERT_TRUE(model.OnOK());
    EXPECT_EQ(FlagsOf(m_dm.m_arrProjects[0]), (Flags{false, false, false, false, false, false}));
    EXPECT_EQ(FlagsOf(m_dm.m_arrProjects[1]), (Flags{true, true, false, true, true, false}));
}

TEST_F(ExportOptionModelTest, LeafOfAProjectGoneSinceIsSkipped) {
    CExportOptionModel model = Open(0, true);
    model.OnTreeButton(IDC_CHECK_ALL);
    m_dm.m_arrProjects.RemoveAt(1);
    ASSERT_TRUE(model.OnOK());
    EXPECT_EQ(FlagsOf(m_dm.m_arrProjects[0]), (Flags{true, true, true, true, true, true}));
}

TEST_F(ExportOptionModelTest, TemplatesAreSortedAndTheFirstChosen) {
    CExportOptionModel model = Open(0);
    EXPECT_EQ(model.m_arrTemplates, (std::vector<CString>{u"alpha", u"Zeta"}));
    EXPECT_EQ(model.m_strTemplateText, u"alpha");
    CReportTemplateManager::GetInstance().Clear();
    model.FillTemplateCombo();
    EXPECT_TRUE(model.m_arrTemplates.empty());
    EXPECT_TRUE(model.m_strTemplateText.IsEmpty());
}

struct FakeBrowser : IExportBrowser {
    bool ok = true;
    CString chosen;
    CString startedAt;
    int folders = 0;
    int files = 0;
    bool BrowseForFolder(CString& folder) override {
        ++folders;
        startedAt = folder;
        if (ok)
            folder = chosen;
        return ok;
    }
    bool BrowseForCsvFile(const CString& folder, const CString& name, CString& path) override {
        ++files;
        startedAt = folder + name;
        if (ok)
            path = chosen;
        return ok;
    }
};

TEST_F(ExportOptionModelTest, BrowseStartsWithoutMacrosAndOkReplacesThem) {
    struct Case {
        const char* name;
        int mode;
        bool ok;
        const char16_t* chosen;
        const char16_t* startedAt;
        const char16_t* location;
    };
    const Case cases[] = {
        {"folder, OK", 0, true, u"/home/u/picked", u"/out//r", u"/home/u/picked"},
        {"folder, Cancel", 2, false, u"", u"/out//r", u"/out/%yyyy%/r%mm%"},
        {"CSV file without extension", 1, true, u"/home/u/report", u"", u"/home/u/report.csv"},
        {"CSV file with extension", 1, true, u"/home/u/report.txt", u"", u"/home/u/report.txt"},
        {"CSV file, Cancel", 1, false, u"", u"", u"/out/%yyyy%/r%mm%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExportOptionModel model = Open(c.mode);
        model.m_strLocationText = u"/out/%yyyy%/r%mm%";
        FakeBrowser browser;
        browser.ok = c.ok;
        browser.chosen = c.chosen;
        EXPECT_EQ(model.OnBrowse(browser), c.ok);
        EXPECT_EQ(browser.files, c.mode == 1 ? 1 : 0);
        EXPECT_EQ(browser.startedAt, CString(c.startedAt));
        EXPECT_EQ(model.m_strLocationText, CString(c.location));
        if (c.ok) {
            EXPECT_EQ(model.m_strExportLocation, CString(c.location));
        }
    }
}

} // namespace
