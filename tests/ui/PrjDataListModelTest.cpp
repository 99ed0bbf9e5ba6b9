// The main view's window-free rules: captions, the painted text, the project drop-down, the
// summary markup, Remove Keywords and the tree's context project.
#include <gtest/gtest.h>

#include <string>

#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/HtmlText.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/StatShapes.h"
#include "support/TempDir.h"
#include "ui/model/PrjDataListModel.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }

class PrjDataListModel : public testing::Test {
protected:
    void SetUp() override { m_dm.m_arrProjects.RemoveAll(); }
    void TearDown() override { m_dm.m_arrProjects.RemoveAll(); }
    CQLProject& Add(int id, const std::u16string& name) {
        CQLProject p;
        p.m_strName = CString(name);
        p.SetId(id);
        return m_dm.m_arrProjects[m_dm.m_arrProjects.Add(p)];
    }
    CQuillaryDataManager& m_dm = CQuillaryDataManager::GetInstance();
    ErrorLogSwitch m_log{false};
};

TEST_F(PrjDataListModel, CaptionsCountWithoutGroupingAndThePaneNamesItsKeywordOrCompetitor) {
    EXPECT_EQ(U8(FormatTabCaption(103, 1234)), "Keywords (1234)");
    EXPECT_EQ(U8(FormatTabCaption(106, 0)), "Search Result (0)");
    CBrowseLocation l;
    l.strKeyword = u"red shoes";
    l.strCompetitor = u"shop.com";
    EXPECT_EQ(U8(GetLowerPaneCaption(l)), "");
    l.nMode = eBrowseKeyword;
    EXPECT_EQ(U8(GetLowerPaneCaption(l)), "Keyword: red shoes");
    l.nMode = eBrowseCompetitor;
    EXPECT_EQ(U8(GetLowerPaneCaption(l)), "Competitor: shop.com");
}

TEST_F(PrjDataListModel, ThePaintedTextDependsOnTheProjects) {
    CBrowseLocation l;
    EXPECT_EQ(U8(GetEmptyViewText(m_dm.m_arrProjects, l)),
              "Please click NEW button on toolbar to create project at first. ");
    Add(4, u"Shoes");
    EXPECT_EQ(U8(GetEmptyViewText(m_dm.m_arrProjects, l)), ""); // id 0
    l.nProjectId = 5;
    EXPECT_EQ(U8(GetEmptyViewText(m_dm.m_arrProjects, l)), ""); // unknown
    l.nProjectId = 4;
    EXPECT_EQ(U8(GetEmptyViewText(m_dm.m_arrProjects, l)),
              "Project Shoes hasn't been anlayzed.\nPlease click ANALYZE button on toolbar to update data.");
}

TEST_F(PrjDataListModel, TheProjectMenuChecksTheShownProjectAndDisablesUnanalysedOnes) {
    Add(4, u"Shoes").m_PrjStat.m_mapKeywords[u"k"].m_nAdCount = 1;
    Add(6, u"Hats");
    const auto items = BuildProjectMenu(m_dm.m_arrProjects, 6);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(U8(items[0].text), "Shoes");
    EXPECT_EQ(items[0].commandId, 10200);
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[0].enabled);
    EXPECT_EQ(items[1].commandId, 10201);
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[1].enabled);
}

TEST_F(PrjDataListModel, SummaryMarkupKeepsOnlyBoldAndLineBreaks) {
    const struct {
        const char16_t* html;
        const char* markup;
    } cases[] = {
        {u"<b>Region:</b> US", "<b>Region:</b> US"},
        {u"a<br><b>Last Updated:</b> x", "a\n<b>Last Updated:</b> x"},
        {u"Tom & <i>Jerry</i> \"q\" 'a'", "Tom &amp; &lt;i&gt;Jerry&lt;/i&gt; &quot;q&quot; &apos;a&apos;"},
        {u"<b", "&lt;b"},
        {u"", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(Utf16ToUtf8(k.html));
        EXPECT_EQ(U8(InfoHtmlToMarkup(k.html)), k.markup);
    }
}

TEST_F(PrjDataListModel, RemoveKeywordsAsksThenRewritesTheSummaryOnly) {
    TempDir folder;
    CQLProject& p = Add(4, u"Shoes");
    p.m_strDbPath = folder.WFile("prj");
    ASSERT_TRUE(CreateDirectoryTree(p.m_strDbPath));
    std::vector<KeywordShape> shapes = {{u"B", 1, {}, {}}, {u"b", 2, {}, {}}, {u"c", 3, {}, {}}};
    for (const auto& k : shapes)
        p.m_arrKeywords.Add(CString(k.keyword));
    CKeywordStatData stat = BuildKeywordStat(shapes);
    ASSERT_TRUE(SaveKeywordStatFile(stat, p.GetKeywordStatPath(), p.m_PrjStat));
    const std::string ostat = ReadFileBytes(folder.File("prj/ostat.dat"));
    WriteFileBytes(folder.File("config.ml"), "untouched");

    CListCtrlModel list;
    list.InitColumns(g_KeywordListColumns);
    for (const char16_t* k : {u"B", u"b", u"c"})
        list.InsertItem(list.GetItemCount(), k);
    list.SetSelected(1, true);
    list.SetSelected(2, true);

    int asked = 0;
    int answer = IDNO;
    MessageBoxHook old = SetMessageBoxHook([&](const CString& text, const CString&, unsigned style) {
        ++asked;
        EXPECT_EQ(U8(text), "Do you really want to delete selected keywords from current project?");
        EXPECT_EQ(style & MB_TYPEMASK, MB_YESNO);
        return answer;
    });
    EXPECT_FALSE(RemoveSelectedKeywords(list, m_dm, 4));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(p.m_arrKeywords.GetSize(), 3);

    answer = IDYES;
    EXPECT_FALSE(RemoveSelectedKeywords(list, m_dm, 5)); // no such project
    EXPECT_TRUE(RemoveSelectedKeywords(list, m_dm, 4));
    SetMessageBoxHook(old);
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(U8(list.GetItemText(0, 0)), "B");
    ASSERT_EQ(p.m_arrKeywords.GetSize(), 1);
    EXPECT_EQ(U8(p.m_arrKeywords[0]), "B");
    CPrjStatData reread;
    ASSERT_TRUE(LoadPrjStatFile(reread, p.GetPrjStatPath()));
    EXPECT_EQ(reread.m_mapKeywords.GetCount(), 1);
    CPrjKeywordData unused;
    EXPECT_TRUE(reread.m_mapKeywords.Lookup(u"B", unused));
    EXPECT_EQ(ReadFileBytes(folder.File("prj/ostat.dat")), ostat);
    EXPECT_EQ(ReadFileBytes(folder.File("config.ml")), "untouched");
}

TEST_F(PrjDataListModel, TheContextProjectFollowsItsIdAndIsGoneWithIt) {
    Add(4, u"A");
    Add(6, u"B");
    CContextProject context;
    EXPECT_EQ(context.Get(m_dm.m_arrProjects), -1);
    context.Set(m_dm.m_arrProjects, 1);
    EXPECT_EQ(context.Get(m_dm.m_arrProjects), 1);
    m_dm.m_arrProjects.RemoveAt(0); // the project before it is deleted
    EXPECT_EQ(context.Get(m_dm.m_arrProjects), 0);
    m_dm.m_arrProjects.RemoveAt(0);
    EXPECT_EQ(context.Get(m_dm.m_arrProjects), -1);
    context.Set(m_dm.m_arrProjects, 3); // no project there
    EXPECT_EQ(context.Get(m_dm.m_arrProjects), -1);
}

TEST_F(PrjDataListModel, OnlyTheLowerBitsOfItemDataAreTheProjectId) {
    EXPECT_EQ(ProjectIdFromItemData(0x10000007), 7u);
    EXPECT_FALSE(IsProjectItemData(0x10000007));
    EXPECT_TRUE(IsProjectItemData(0x0FFFFFFF));
}

} // namespace
