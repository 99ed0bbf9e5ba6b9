#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ADThreadManager.h"
#include "engine/AnalyzeProgressDlg.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Clock.h"
#include "platform/Utf.h"
#include "support/DataFolder.h"
#include "support/ErrorLogSwitch.h"
#include "support/FakeAddressResolver.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;

constexpr int64_t kNow = 1'700'000'000;
constexpr int64_t kDay = 86400;

CStringArray Hosts(std::initializer_list<const char16_t*> hosts) {
    CStringArray list;
    for (const char16_t* h : hosts)
        list.Add(h);
    return list;
}

class PrepareHostListTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_bCancel = 0;
        ASSERT_TRUE(m_server.Start());
        m_service = std::make_unique<ScopedEnv>("VARNOLT_SERVICE_URL", m_server.Url("/list?").c_str());
        // The page fetch asks its probe host first; here it always answers.
        m_previousProbe = SetHostResolver([](const std::string&) { return true; });
        m_engine.SetProgress(u"Start searching", 1);
    }
    void TearDown() override {
        JoinDownloadThreads();
        SetHostResolver(m_previousProbe);
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_bCancel = 0;
    }

    void Reply(const std::string& body, int status = 200) {
        m_server.Serve("/list", TestServer::Reply(body, status, "text/plain"));
    }
    int64_t Stamp() const { return g_pDataManager->m_tLastHostListCheck; }
    CGoogleHostData& Data() const { return g_pDataManager->m_HostData; }
    bool Stored(CGoogleHostData& out) const { return out.LoadHostFile(Utf8ToUtf16(m_data.HostFile())); }

    DataFolder m_data;
    TestServer m_server;
    std::unique_ptr<ScopedEnv> m_service;
    HostResolver m_previousProbe;
    FakeAddressResolver m_resolver{true, {"127.0.0.1", "127.0.0.2"}};
    CADThreadManager m_engine;
};

TEST_F(PrepareHostListTest, WithinADayNothingIsLookedUpOrSent) {
    CTestClock clock(0, kNow);
    CClockOverride use(clock);
    for (const int64_t last : {kNow - kDay + 1, kNow, kNow + 5 * kDay}) {
        SCOPED_TRACE(last);
        g_pDataManager->m_tLastHostListCheck = last;
        EXPECT_TRUE(m_engine.PrepareHostList());
        EXPECT_EQ(Stamp(), last);
    }
    EXPECT_TRUE(m_resolver.Asked().empty());
    EXPECT_EQ(m_server.Requests().size(), 0u);
    EXPECT_EQ(m_engine.m_strProgressText, CString(u"Start searching")) << "no progress text";
    EXPECT_EQ(m_engine.m_nProgressPos, 1);
}

TEST_F(PrepareHostListTest, WithoutAStoredListTheRequestCarriesTheLookup) {
    Reply("0\n");
    g_pDataManager->m_tLastHostListCheck = 0;
    const int64_t before = GetClock().GetTime();
    ASSERT_TRUE(m_engine.PrepareHostList());
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].query, "gp=7f000001g7f000002&");
    EXPECT_EQ(m_engine.m_strProgressText, CString(u"Check online database"));
    EXPECT_EQ(m_engine.m_nProgressPos, 0);
    EXPECT_EQ(Data().m_arrHosts, Hosts({u"127.0.0.1", u"127.0.0.2"}));
    EXPECT_FALSE(m_data.HasHostFile()) << "written only when the service sends a list";
    EXPECT_GE(Stamp(), before);
}

TEST_F(PrepareHostListTest, ListReplyIsStoredWithItsValue) {
    Reply("4\r\n7\r\na000001g1020304\r\n");
    ASSERT_TRUE(m_engine.PrepareHostList());
    EXPECT_EQ(Data().m_nListValue, 7);
    EXPECT_EQ(Data().m_arrServiceHosts, Hosts({u"10.0.0.1", u"1.2.3.4"}));
    CGoogleHostData stored;
    ASSERT_TRUE(Stored(stored));
    EXPECT_EQ(stored.m_nFileVersion, 1);
    EXPECT_EQ(stored.m_nListValue, 7);
    EXPECT_EQ(stored.m_arrHosts, Hosts({u"127.0.0.1", u"127.0.0.2"}));
    EXPECT_EQ(stored.m_arrServiceHosts, Hosts({u"10.0.0.1", u"1.2.3.4"}));
    EXPECT_GT(Stamp(), 0);

    // The next day the stored list matches the lookup (in another order): no "gp=".
    m_server.ClearRequests();
    g_pDataManager->m_tLastHostListCheck -= kDay;
    FakeAddressResolver reordered(true, {"127.0.0.2", "127.0.0.1"});
    ASSERT_TRUE(m_engine.PrepareHostList());
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].query, "");
    EXPECT_EQ(Data().m_arrServiceHosts, Hosts({u"10.0.0.1", u"1.2.3.4"})) << "the stored service list stays";
}

TEST_F(PrepareHostListTest, RepliesWithoutAListChangeNothingAndStamp) {
    const char* replies[] = {"4\n7\n", "42\n7\na000001\n", "", "5\n7\na000001\n"};
    for (const char* body : replies) {
        SCOPED_TRACE(body);
        Reply(body);
        g_pDataManager->m_tLastHostListCheck = 0;
        ASSERT_TRUE(m_engine.PrepareHostList());
        EXPECT_GT(Stamp(), 0);
        EXPECT_TRUE(Data().m_arrServiceHosts.IsEmpty());
        EXPECT_FALSE(m_data.HasHostFile());
    }
    // An error reply carries no list, whatever its body says.
    Reply("4\n7\na000001\n", 500);
    g_pDataManager->m_tLastHostListCheck = 0;
    ASSERT_TRUE(m_engine.PrepareHostList());
    EXPECT_FALSE(m_data.HasHostFile());
}

TEST_F(PrepareHostListTest, ReplyCutAtTheCapCountsAsNoReply) {
    ErrorLogSwitch quiet(false);
    // Two replies whose first kMaxBodyBytes bytes are the same: one ends there, the other goes on.
    std::string full = "4\n7\n";
    while (full.size() + 9 <= CWebWorld::kMaxBodyBytes)
        full += "7f000001g";
    full += "7f000001";
    ASSERT_EQ(full.size(), CWebWorld::kMaxBodyBytes);
    const struct {
        const char* name;
        std::string body;
        bool stored;
    } cases[] = {
        {"cut list", full + "g7f000001\n", false},
        {"endless reply", "4\n7\n" + std::string(2 * CWebWorld::kMaxBodyBytes, '7'), false},
        {"exactly the cap", full, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_data.HostFile());
        Data().m_arrServiceHosts.RemoveAll();
        Reply(c.body);
        g_pDataManager->m_tLastHostListCheck = 0;
        ASSERT_TRUE(m_engine.PrepareHostList());
        EXPECT_GT(Stamp(), 0) << "the refresh completes as for no reply";
        EXPECT_EQ(m_data.HasHostFile(), c.stored);
        EXPECT_EQ(Data().m_arrServiceHosts.IsEmpty(), !c.stored);
    }
}

TEST_F(PrepareHostListTest, ServiceThatNeverAnswersIsGivenUpAndTheRefreshStamps) {
    m_server.Hold("/list");
    CTestClock clock(0, kNow);
    CClockOverride use(clock);
    int dispatched = 0;
    ASSERT_TRUE(m_engine.PrepareHostList([&] { ++dispatched; }));
    EXPECT_EQ(Stamp(), clock.GetTime());
    EXPECT_GE(clock.GetTickCount(), 29000u) << "about 30 seconds of waiting";
    EXPECT_LE(clock.GetTickCount(), 30010u);
    EXPECT_GT(dispatched, 0) << "the user-interface thread kept handling its events";
    EXPECT_FALSE(m_data.HasHostFile());
}

TEST_F(PrepareHostListTest, CancelAndFailuresAbandonTheRunUnstamped) {
    ErrorLogSwitch quiet(false);
    {
        SCOPED_TRACE("cancel during the wait");
        m_server.Hold("/list");
        EXPECT_FALSE(m_engine.PrepareHostList([] { g_AnalyzeProgressDlg.OnCancel(); }));
        EXPECT_EQ(Stamp(), 0);
        g_AnalyzeProgressDlg.m_bCancel = 0;
    }
    {
        SCOPED_TRACE("name does not resolve");
        m_server.ClearRequests();
        FakeAddressResolver fails(false, {});
        EXPECT_FALSE(m_engine.PrepareHostList());
        EXPECT_EQ(Stamp(), 0);
        EXPECT_EQ(m_server.Requests().size(), 0u) << "no request without addresses";
    }
}

TEST_F(PrepareHostListTest, UndecodableListAbandonsTheRunAndKeepsTheFile) {
    ErrorLogSwitch quiet(false);
    Reply("4\n7\nzzzz\n");
    CGoogleHostData old;
    old.m_arrHosts = Hosts({u"127.0.0.1", u"127.0.0.2"});
    old.m_arrServiceHosts = Hosts({u"10.9.9.9"});
    ASSERT_TRUE(old.SaveHostFile(CGoogleHostData::GetHostFilePath()));
    const std::string before = ReadFileBytes(m_data.HostFile());
    EXPECT_FALSE(m_engine.PrepareHostList());
    EXPECT_EQ(Stamp(), 0);
    EXPECT_EQ(ReadFileBytes(m_data.HostFile()), before);
}

TEST_F(PrepareHostListTest, DamagedHostFileCountsAsNoStoredList) {
    ErrorLogSwitch quiet(false);
    ASSERT_FALSE(CGoogleHostData::GetHostFilePath().IsEmpty()); // makes the folder
    WriteFileBytes(m_data.HostFile(), std::string("\x01\x00\x00\x00\x07\x00\x00\x00\xff\xff\xff\x7f", 12));
    Reply("0\n");
    ASSERT_TRUE(m_engine.PrepareHostList());
    EXPECT_EQ(Data().m_nListValue, 0);
    EXPECT_EQ(Data().m_nFileVersion, 0);
    EXPECT_TRUE(Data().m_arrServiceHosts.IsEmpty());
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].query, "gp=7f000001g7f000002&");
}

TEST_F(PrepareHostListTest, WithoutAServiceNoRequestIsMade) {
    ScopedEnv none("VARNOLT_SERVICE_URL", nullptr);
    SetServiceUrl(CString());
    ASSERT_TRUE(m_engine.PrepareHostList());
    EXPECT_EQ(m_server.Requests().size(), 0u);
    EXPECT_EQ(Data().m_arrHosts, Hosts({u"127.0.0.1", u"127.0.0.2"}));
    EXPECT_GT(Stamp(), 0);
}

} // namespace
