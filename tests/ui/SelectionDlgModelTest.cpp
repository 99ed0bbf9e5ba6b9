#include <gtest/gtest.h>

#include <ctime>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "res/StringTable.h"
#include "support/LocalTime.h"
#include "support/MessageBoxAnswers.h"
#include "support/ScopedEnv.h"
#include "ui/model/SelectionDlgModel.h"

namespace {

class SelectionDlgModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        tzset();
        m_data.ResetToDefaults();
    }
    void TearDown() override { m_data.ResetToDefaults(); }
    void Add(int id, const char16_t* name, int64_t lastUpdate, int keywords) {
        CQLProject p;
        p.SetId(id);
        p.m_strName = name;
        for (int i = 0; i < keywords; ++i)
            p.m_arrKeywords.Add(CString(u"k") + CString(static_cast<char16_t>(u'a' + i)));
        // The summary is not part of a project's copy.
        m_data.m_arrProjects[m_data.m_arrProjects.Add(p)].m_PrjStat.m_tLastUpdate = lastUpdate;
    }

    ScopedEnv m_tz{"TZ", "America/New_York"};
    CQuillaryDataManager& m_data = CQuillaryDataManager::GetInstance();
};

TEST_F(SelectionDlgModelTest, ProjectsAreListedByNameWithTheirIdsAndTicks) {
    Add(7, u"beta", 0, 2);
    Add(3, u"Alpha", LocalTime(2010, 1, 1, 0, 0, 0), 1234);
    Add(9, u"gamma", LocalTime(2010, 1, 1, 0, 0, 1), 0);
    int first = -2;
    const auto rows = BuildProjectRows(m_data, {9, 7}, first);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[0], CString(u"Alpha"));
    EXPECT_EQ(rows[1].cells[0], CString(u"beta"));
    EXPECT_EQ(rows[2].cells[0], CString(u"gamma"));
    EXPECT_EQ(rows[0].data, 3);
    EXPECT_FALSE(rows[0].checked);
    EXPECT_TRUE(rows[1].checked);
    EXPECT_TRUE(rows[2].checked);
    EXPECT_EQ(first, 1) << "beta comes first in the data manager's order";
    EXPECT_EQ(rows[0].cells[5], CString(u"1,234"));
    EXPECT_TRUE(rows[1].cells[1].IsEmpty()) << "never analysed";
    EXPECT_TRUE(rows[0].cells[1].IsEmpty()) << "not later than 1 January 2010, 00:00 local";
    EXPECT_EQ(rows[2].cells[1], FormatDateTime(LocalTime(2010, 1, 1, 0, 0, 1)));

    // OK reads the ids in the rows' order.
    std::vector<uint32_t> ids;
    MessageBoxAnswers answers;
    ASSERT_TRUE(ReadProjectIds(rows, {true, true, true}, ids));
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 7, 9}));
    EXPECT_FALSE(ReadProjectIds(rows, {false, false, false}, ids));
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 7, 9})) << "a refused OK leaves the ids";
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Please select projects to analyze."});
}

TEST_F(SelectionDlgModelTest, ColumnRowsNeedOneStatePerColumn) {
    const std::vector<CListColInitParam> columns(g_KeywordAdColumns, g_KeywordAdColumns + 3);
    auto rows = BuildColumnRows(columns, {1, 0, 5});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[0], LoadResString(columns[0].nTitleId));
    EXPECT_TRUE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_TRUE(rows[2].checked) << "any non-zero state ticks";
    EXPECT_EQ(rows[2].data, 2);

    rows = BuildColumnRows(columns, {1, 1});
    EXPECT_TRUE(rows.empty()) << "three columns, two states";
    std::vector<int32_t> states = {1, 1};
    MessageBoxAnswers answers;
    EXPECT_FALSE(ReadColumnStates({}, states));
    EXPECT_EQ(states, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Please select fields which you want copy"});
    ASSERT_TRUE(ReadColumnStates({false, true, true}, states));
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 1}));
}

} // namespace
