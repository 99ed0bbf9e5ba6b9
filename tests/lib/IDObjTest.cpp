#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "lib/src/Tovan/ConfigFileManager.h"
#include "lib/src/Tovan/IDObj.h"
#include "platform/Utf.h"
#include "support/TempDir.h"

namespace {

// Restores the process-wide counter so the tests do not depend on each other's order.
class IDObj : public testing::Test {
protected:
    void SetUp() override { m_saved = g_nIdCount; }
    void TearDown() override { g_nIdCount = m_saved; }

    bool LoadText(CConfigFileManager& manager, const std::string& text) {
        WriteFileBytes(m_dir.File("config.ml"), text);
        return manager.Load(FromNativePath(m_dir.File("config.ml")));
    }

    TempDir m_dir;
    int m_saved = 0;
};

} // namespace

TEST_F(IDObj, NewObjectHasIdZero) { EXPECT_EQ(CIDObj().GetId(), 0); }

TEST_F(IDObj, SavedIdsAreUnquotedDecimalLinesOfTheNode) {
    const std::string path = m_dir.File("out.ml");
    {
        CConfigFileManager manager;
        manager.OpenForWrite(FromNativePath(path));
        CConfigNode* project = manager.GetRootNode()->AddChildNode("project");
        CIDObj obj;
        obj.SetId(3);
        EXPECT_TRUE(obj.SaveId(project));
        project->WriteCloseTag();
        CConfigNode* sysid = manager.GetRootNode()->AddChildNode("sysid");
        g_nIdCount = 12;
        EXPECT_TRUE(SysIDGenerator::Instance().SaveIdCount(sysid));
        sysid->WriteCloseTag();
        manager.Close();
    }
    EXPECT_EQ(ReadFileBytes(path),
              "\t<project>\r\n\t\tid=3\r\n\t</project>\r\n\t<sysid>\r\n\t\tidcount=12\r\n\t</sysid>\r\n");
}

TEST_F(IDObj, IdCountLoads) {
    struct Case {
        const char* text;
        bool loads;
        int count;
    };
    const Case cases[] = {
        {"<sysid>\nidcount=12\n</sysid>\n", true, 12},
        {"<sysid>\nidcount=abc\n</sysid>\n", true, 0},
        {"<sysid>\nother=5\n</sysid>\n", false, 77},
        {"<sysid>\n</sysid>\n", false, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_nIdCount = 77;
        CConfigFileManager manager;
        ASSERT_TRUE(LoadText(manager, c.text));
        EXPECT_EQ(SysIDGenerator::Instance().LoadIdCount(manager.GetRootNode()->GetChildNode("sysid")), c.loads);
        EXPECT_EQ(g_nIdCount, c.count);
    }
}

TEST_F(IDObj, SavingAnIdToAManagerThatIsNotWritingThrows) {
    CConfigFileManager manager;
    CIDObj obj;
    EXPECT_THROW(obj.SaveId(manager.GetRootNode()), CTException);
    EXPECT_THROW(SysIDGenerator::Instance().SaveIdCount(manager.GetRootNode()), CTException);
}

TEST_F(IDObj, CounterStopsAtItsLimit) {
    const struct {
        int count;
        bool ok;
        int id;
    } cases[] = {{0, true, 1}, {-5, true, -4}, {INT_MAX - 1, true, INT_MAX}, {INT_MAX, false, 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        g_nIdCount = c.count;
        int id = 77;
        EXPECT_EQ(TakeNextId(id), c.ok);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(g_nIdCount, c.ok ? c.id : c.count);
    }
}

TEST_F(IDObj, OneGenerator) { EXPECT_EQ(&SysIDGenerator::Instance(), &SysIDGenerator::Instance()); }
