#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QuillaryDataManager.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/MessageBoxAnswers.h"
#include "support/TestProject.h"
#include "ui/model/ProjectSheetModel.h"

namespace {

CString W(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }
std::string N(const CString& text) { return Utf16ToUtf8(text.str()); }

class ProjectSheetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.ResetToDefaults();
        m_data.m_arrGoogleDomains.RemoveAll();
        m_data.m_arrLanguages.RemoveAll();
        m_data.m_arrCountries.RemoveAll();
        m_data.m_arrGoogleDomains.Add({u"google.com", u"Global", u""});
        m_data.m_arrGoogleDomains.Add({u"google.de", u"Germany", u""});
        m_data.m_arrLanguages.Add({u"Any language", kNoLanguageCode});
        m_data.m_arrLanguages.Add({u"German", u"de"});
        m_data.m_arrLanguages.Add({u"English (UK)", u"en-gb"});
        m_data.m_arrLanguages.Add({u"English", u"en"});
        CCountrySelOptionData all{u"All countries", u"", {}, u""};
        CCountrySelOptionData us{u"United States", u"US", {}, u"State:"};
        CProvinceSelOtpionData ny{u"New York", u"NY", {}};
        ny.m_arrCities.Add({u"Albany", u"ALB"});
        ny.m_arrCities.Add({u"Buffalo", u"BUF"});
        us.m_arrRegions.Add(ny);
        us.m_arrRegions.Add({u"Ohio", u"OH", {}});
        m_data.m_arrCountries.Add(all);
        m_data.m_arrCountries.Add(us);
    }
    void TearDown() override {
        m_data.ResetToDefaults();
        m_data.m_arrGoogleDomains.RemoveAll();
        m_data.m_arrLanguages.RemoveAll();
        m_data.m_arrCountries.RemoveAll();
    }

    int AddProject(const char16_t* name, const char16_t* country, const char16_t* region,
                   const std::vector<std::u16string>& keywords) {
        TestProject p = UsProject(0, name, keywords);
        p.country = country;
        p.region = region;
        return ::AddProject(m_data, p);
    }

    // The edited project: the setting AddProject gives with country US and no region.
    static CQLProject Mine(const std::vector<const char16_t*>& keywords) {
        CQLProject mine;
        mine.m_strGoogleDomain = u"google.com";
        mine.m_strLanguage = u"en";
        mine.m_strCountry = u"US";
        for (const char16_t* k : keywords)
            mine.m_arrKeywords.Add(k);
        return mine;
    }

    CQuillaryDataManager& m_data = CQuillaryDataManager::GetInstance();
};

// The sheet's pages as a test sees them: nothing but members.
class FakePages : public IProjectSheetPages {
public:
    bool ReadGeneralPage() override { return generalOk; }
    bool ReadKeywordsPage() override { return keywordsOk; }
    void ActivateKeywordsPage() override { ++activated; }
    void ShowKeywords() override { ++shown; }
    bool generalOk = true, keywordsOk = true;
    int activated = 0, shown = 0;
};

class FakeDupPrompt : public IDupKeywordsPrompt {
public:
    explicit FakeDupPrompt(int result, std::vector<bool> checks = {}) : m_result(result), m_checks(std::move(checks)) {}
    int Run(std::vector<CDupKeywordItem>& items) override {
        offered = items;
        for (size_t i = 0; i < items.size(); ++i)
            items[i].m_bChecked = i < m_checks.size() ? m_checks[i] : true;
        return m_result;
    }
    std::vector<CDupKeywordItem> offered;

private:
    int m_result;
    std::vector<bool> m_checks;
};

TEST_F(ProjectSheetModelTest, KeywordTextIsTrimmedDedupedAndSortedWithoutCase) {
    MessageBoxAnswers answers;
    CProjectKeywordsModel page;
    page.m_strKeywords = u"b\r\n\r\n a \r\nB\nb\r";
    ASSERT_TRUE(page.ParseKeywords());
    ASSERT_EQ(page.m_arrKeywords.GetSize(), 3);
    EXPECT_EQ(page.m_arrKeywords[0], CString(u"a"));
    // B and b compare equal without case: either order.
    EXPECT_TRUE((page.m_arrKeywords[1] == u"B" && page.m_arrKeywords[2] == u"b") ||
                (page.m_arrKeywords[1] == u"b" && page.m_arrKeywords[2] == u"B"));
    EXPECT_TRUE(answers.texts.empty());

    for (const char16_t* empty : {u"", u" \r\n\t\r\n"}) {
        SCOPED_TRACE(N(empty));
        page.m_strKeywords = empty;
        EXPECT_FALSE(page.ParseKeywords());
    }
    EXPECT_EQ(answers.texts, std::vector<std::string>(2, "Please input keywords"));
}

TEST_F(ProjectSheetModelTest, KeywordsTextEndsEveryKeywordWithCrLfAndCountsLinesWithGrouping) {
    CStringArray keywords;
    EXPECT_EQ(CProjectKeywordsModel::KeywordsToText(keywords), CString());
    keywords.Add(u"a");
    keywords.Add(u"b c");
    EXPECT_EQ(CProjectKeywordsModel::KeywordsToText(keywords), CString(u"a\r\nb c\r\n"));
    EXPECT_EQ(CProjectKeywordsModel::FormatLineCount(1), CString(u"1 lines"));
    EXPECT_EQ(CProjectKeywordsModel::FormatLineCount(12345), CString(u"12,345 lines"));
}

TEST_F(ProjectSheetModelTest, PresetKeywordIsTheFirstPlainMatchCountedInCodePoints) {
    CProjectKeywordsModel page;
    page.m_strKeywords = W("red shoes\r\nshoes\r\n");
    page.m_strPresetKeyword = u"shoes";
    int length = 0;
    EXPECT_EQ(page.FindPresetKeyword(length), 4) << "inside the earlier, longer keyword";
    EXPECT_EQ(length, 5);
    // A character outside the basic plane is one position of the control, two UTF-16 units.
    page.m_strKeywords = W("\xF0\x9F\x91\x9F shoes\r\n");
    EXPECT_EQ(page.FindPresetKeyword(length), 2);
    page.m_strPresetKeyword = u"boots";
    EXPECT_EQ(page.FindPresetKeyword(length), -1);
}

TEST_F(ProjectSheetModelTest, PasteWithTabsIsCutAtEachLinesFirstTabOnYesOnly) {
    const CString pasted = u"alpha\t12\tx\r\nbeta\t7\r\n";
    {
        MessageBoxAnswers answers({IDYES});
        EXPECT_EQ(FilterPastedKeywords(pasted), CString(u"alpha\r\nbeta\r\n"));
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "There are horizontal tab in paste text. \n Do you want remove text after tab?");
    }
    {
        MessageBoxAnswers answers({IDNO});
        EXPECT_EQ(FilterPastedKeywords(pasted), pasted);
    }
    {
        MessageBoxAnswers answers;
        EXPECT_EQ(FilterPastedKeywords(u"plain\r\ntext"), CString(u"plain\r\ntext"));
        EXPECT_TRUE(answers.texts.empty()) << "no question without a tab";
    }
}

TEST_F(ProjectSheetModelTest, GeneralChoicesFollowTheRegionTables) {
    CProjectSheetModel sheet(m_data);
    CProjectGeneralModel& g = sheet.General();
    const auto domains = g.GetDomainItems();
    ASSERT_EQ(domains.size(), 2u);
    EXPECT_EQ(domains[1].text, CString(u"google.de (Germany)"));
    EXPECT_EQ(domains[1].data, 2) << "table index + 1";

    // A project with no language opens at the first "English..." entry.
    g.m_strCountry = u"US";
    g.InitSelection();
    EXPECT_EQ(g.m_nDomain, 0);
    EXPECT_EQ(g.m_nLanguage, 2);
    EXPECT_EQ(g.m_nCountry, 1);
    EXPECT_EQ(g.GetRegionLabel(), CString(u"State:"));
    EXPECT_EQ(g.m_nRegion, -1) << "an empty region code is not found";

    // A new country shows its first region selected and that region's cities, the first one.
    g.OnCountrySelChange(1);
    EXPECT_EQ(g.m_nRegion, 0);
    EXPECT_EQ(g.GetCityItems().size(), 2u);
    EXPECT_EQ(g.m_nCity, 0);
    g.OnRegionSelChange(1);
    EXPECT_EQ(g.m_nCity, -1);
    EXPECT_TRUE(g.GetCityItems().empty());

    // The country without a code has no regions to show.
    g.OnCountrySelChange(0);
    EXPECT_TRUE(g.GetRegionItems().empty());

    g.m_strRegion = u"NY";
    g.m_strCity = u"BUF";
    g.m_strLanguage = u"de";
    g.InitSelection();
    EXPECT_EQ(g.m_nLanguage, 1);
    EXPECT_EQ(g.m_nRegion, 0);
    EXPECT_EQ(g.m_nCity, 1);
}

TEST_F(ProjectSheetModelTest, ReadingTheGeneralPageTrimsTheNameAndRefusesABlankOne) {
    CProjectSheetModel sheet(m_data);
    CProjectGeneralModel& g = sheet.General();
    g.InitSelection();
    g.OnCountrySelChange(1);
    g.m_nLanguage = 0;
    {
        MessageBoxAnswers answers;
        EXPECT_FALSE(g.ReadSelection(u"   "));
        EXPECT_EQ(answers.texts, std::vector<std::string>{"Please enter name for your project"});
        EXPECT_EQ(g.m_nFocusId, IDC_PROJECT_NAME);
    }
    ASSERT_TRUE(g.ReadSelection(u"  Shoes  "));
    EXPECT_EQ(g.m_strName, CString(u"Shoes"));
    EXPECT_EQ(g.m_strGoogleDomain, CString(u"google.com"));
    EXPECT_EQ(g.m_strLanguage, CString()) << "the no-language entry stores empty";
    EXPECT_EQ(g.m_strCountry, CString(u"US"));
    EXPECT_EQ(g.m_strRegion, CString(u"NY"));
    EXPECT_EQ(g.m_strCity, CString(u"ALB"));
}

TEST_F(ProjectSheetModelTest, DuplicatesNeedTheSameFiveFieldsAndSkipTheEditedProject) {
    const int first = AddProject(u"first", u"US", u"", {u"shoes", u"boots"});
    const int later = AddProject(u"later", u"US", u"", {u"shoes"});
    AddProject(u"elsewhere", u"US", u"NY", {u"hats"});
    // Without the separator this would read as country "US" + region "" + keyword "NYhats".
    AddProject(u"run together", u"US", u"", {u"NYhats"});

    CProjectSheetModel sheet(m_data);
    sheet.ProjectToPages(Mine({u"boots", u"hats", u"shoes", u"Shoes"}));

    auto items = sheet.FindDuplicateKeywords();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].m_strKeyword, CString(u"boots"));
    EXPECT_EQ(items[0].m_nProjectIndex, first);
    EXPECT_EQ(items[1].m_strKeyword, CString(u"shoes"));
    EXPECT_EQ(items[1].m_nProjectIndex, later) << "a later project overwrites an earlier one";
    EXPECT_FALSE(items[1].m_bChecked);

    sheet.m_nProjectIndex = later;
    items = sheet.FindDuplicateKeywords();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].m_nProjectIndex, first) << "the edited project is never counted";

    sheet.General().m_strLanguage = u"de";
    EXPECT_TRUE(sheet.FindDuplicateKeywords().empty()) << "one field different";
}

TEST_F(ProjectSheetModelTest, ValidationActsOnTheDuplicateDialogsButton) {
    AddProject(u"other", u"US", u"", {u"a", u"b"});
    const CQLProject mine = Mine({u"a", u"b", u"c"});

    struct Case {
        const char* name;
        int result;
        std::vector<bool> checks;
        bool valid;
        std::vector<const char16_t*> kept;
        int activated;
    };
    const Case cases[] = {
        {"No keeps every keyword", IDOK, {}, true, {u"a", u"b", u"c"}, 0},
        {"Cancel goes back to the keywords", IDCANCEL, {}, false, {u"a", u"b", u"c"}, 1},
        {"Remove takes the checked ones", ID_DUP_REMOVE, {false, true}, true, {u"a", u"c"}, 0},
        {"Remove with nothing checked keeps all", ID_DUP_REMOVE, {false, false}, true, {u"a", u"b", u"c"}, 0},
        {"the close box accepts", 0, {}, true, {u"a", u"b", u"c"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProjectSheetModel sheet(m_data);
        sheet.ProjectToPages(mine);
        FakePages pages;
        FakeDupPrompt prompt(c.result, c.checks);
        EXPECT_EQ(sheet.ValidateProject(pages, prompt), c.valid);
        EXPECT_EQ(prompt.offered.size(), 2u);
        CQLProject out;
        sheet.PagesToProject(out);
        ASSERT_EQ(out.m_arrKeywords.GetSize(), static_cast<int>(c.kept.size()));
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(out.m_arrKeywords[static_cast<int>(i)], CString(c.kept[i]));
        EXPECT_EQ(pages.activated, c.activated);
    }
}

TEST_F(ProjectSheetModelTest, RemovingEveryKeywordKeepsTheSheetOpenWithAnEmptyList) {
    AddProject(u"other", u"US", u"", {u"a", u"b"});
    CProjectSheetModel sheet(m_data);
    sheet.ProjectToPages(Mine({u"a", u"b"}));
    FakePages pages;
    FakeDupPrompt prompt(ID_DUP_REMOVE);
    EXPECT_FALSE(sheet.ValidateProject(pages, prompt));
    EXPECT_EQ(pages.activated, 1);
    EXPECT_EQ(pages.shown, 1) << "the page's controls follow the members";
    EXPECT_TRUE(sheet.Keywords().m_strKeywords.IsEmpty());
}

TEST_F(ProjectSheetModelTest, FinishRefusesAProjectWithoutKeywordsEvenFromTheGeneralPage) {
    CProjectSheetModel sheet(m_data);
    sheet.ProjectToPages(CQLProject());
    FakePages pages;
    FakeDupPrompt prompt(IDOK);
    MessageBoxAnswers answers;
    EXPECT_FALSE(sheet.ValidateProject(pages, prompt));
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Please input keywords"});
    EXPECT_EQ(pages.activated, 1);
    EXPECT_TRUE(prompt.offered.empty());

    pages.generalOk = false;
    sheet.Keywords().m_arrKeywords.Add(u"x");
    EXPECT_FALSE(sheet.ValidateProject(pages, prompt)) << "a refused page keeps the sheet open";
    EXPECT_EQ(pages.activated, 1) << "a refused General page stays where it is";
}

TEST_F(ProjectSheetModelTest, KeywordsPageRefusingItsEmptyListIsBroughtUp) {
    // The Keywords page's own parse refused the list (its message shown): the sheet goes there.
    CProjectSheetModel sheet(m_data);
    sheet.ProjectToPages(CQLProject());
    FakePages pages;
    pages.keywordsOk = false;
    FakeDupPrompt prompt(IDOK);
    EXPECT_FALSE(sheet.ValidateProject(pages, prompt));
    EXPECT_EQ(pages.activated, 1);
    EXPECT_TRUE(prompt.offered.empty());
}

TEST_F(ProjectSheetModelTest, DuplicateRowsAreInKeywordOrderWithTheirItemIndex) {
    AddProject(u"P0", u"US", u"", {});
    AddProject(u"P1", u"US", u"", {});
    const std::vector<CDupKeywordItem> items = {{u"c", 0, false}, {u"a", 1, false}, {u"B", 0, false}};
    const auto rows = BuildDupKeywordRows(items, m_data);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].keyword, CString(u"a"));
    EXPECT_EQ(rows[0].project, CString(u"P1"));
    EXPECT_EQ(rows[0].item, 1);
    EXPECT_EQ(rows[1].keyword, CString(u"B"));
    EXPECT_EQ(rows[2].item, 0);
}

} // namespace
