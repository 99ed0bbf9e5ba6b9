#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>

#include "engine/ADThreadManager.h"
#include "engine/QuillaryDataManager.h"
#include "platform/Clock.h"

namespace {

constexpr int64_t kNow = 1'700'000'000;

class ServerRotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pDataManager->ResetToDefaults();
        SetDelay(0, 0);
        Options().m_nSleepBetweenQueries = 0;
    }
    void TearDown() override { g_pDataManager->ResetToDefaults(); }

    static COptionData& Options() { return g_pDataManager->m_Options; }
    static void SetDelay(int from, int to) {
        Options().m_nRandomDelayFrom = from;
        Options().m_nRandomDelayTo = to;
    }
    void SetServers(std::initializer_list<const char16_t*> hosts) {
        CStringArray list;
        for (const char16_t* h : hosts)
            list.Add(h);
        m_engine.SetServers(list);
    }
    // What a worker does with a server it was given: navigate now, then release it.
    void UseAndRelease(CGoogleServerData* server) {
        server->m_tLastUse = m_clock.GetTime();
        server->m_bBusy = false;
    }
    // How many of `draws` calls hand out the one server, idle for `idle` seconds each time.
    int HandOuts(int64_t idle, int draws) {
        int given = 0;
        for (int i = 0; i < draws; ++i) {
            CGoogleServerData& server = m_engine.m_arrServers.at(0);
            server.m_tLastUse = kNow - idle;
            if (CGoogleServerData* got = m_engine.PickServer()) {
                EXPECT_EQ(got, &server);
                got->m_bBusy = false;
                ++given;
            }
        }
        return given;
    }

    CTestClock m_clock{0, kNow};
    CClockOverride m_override{m_clock};
    CADThreadManager m_engine;
};

TEST_F(ServerRotationTest, SetServersBuildsFreshEntriesInListOrder) {
    SetServers({u"10.0.0.1", u"10.0.0.2"});
    m_engine.m_arrServers[0].m_nUseCount = 7;
    m_engine.m_arrServers[0].m_bBusy = true;
    SetServers({u"10.0.0.3", u"10.0.0.4", u"10.0.0.5"});
    ASSERT_EQ(m_engine.m_arrServers.size(), 3u);
    EXPECT_EQ(m_engine.m_arrServers[0].m_strHost, u"10.0.0.3");
    EXPECT_EQ(m_engine.m_arrServers[2].m_strHost, u"10.0.0.5");
    for (const CGoogleServerData& s : m_engine.m_arrServers) {
        EXPECT_EQ(s.m_tLastUse, 0);
        EXPECT_EQ(s.m_nUseCount, 0);
        EXPECT_FALSE(s.m_bBusy);
    }
    SetServers({});
    EXPECT_EQ(m_engine.PickServer(), nullptr);
}

TEST_F(ServerRotationTest, DelayIsDrawnAnewFromTheRangeAtEveryCall) {
    SetServers({u"10.0.0.1"});
    SetDelay(40, 60);
    constexpr int kDraws = 2000;
    EXPECT_EQ(HandOuts(39, kDraws), 0) << "below randomdelayfrom";
    EXPECT_EQ(HandOuts(59, kDraws), kDraws) << "randomdelayto - 1 is the longest delay";
    // In between, how often a server is rested follows the share of delays at or below its idle
    // time: one in twenty at 40 seconds, half at 49.
    const int at40 = HandOuts(40, kDraws);
    EXPECT_GT(at40, 0);
    EXPECT_LT(at40, kDraws / 10);
    const int at49 = HandOuts(49, kDraws);
    EXPECT_GT(at49, kDraws * 4 / 10);
    EXPECT_LT(at49, kDraws * 6 / 10);
}

TEST_F(ServerRotationTest, ResetSeedsTheDelaysFromTheTickCount) {
    SetDelay(0, 32768); // the delay is the drawn number itself
    // Which of 64 calls hand out a server idle for half the range.
    auto pattern = [&](CADThreadManager& engine, uint32_t tick) {
        m_clock.SetTickCount(tick);
        engine.ResetAnalysis();
        CStringArray hosts;
        hosts.Add(u"10.0.0.1");
        engine.SetServers(hosts);
        std::string given;
        for (int i = 0; i < 64; ++i) {
            engine.m_arrServers[0].m_tLastUse = kNow - 16384;
            CGoogleServerData* s = engine.PickServer();
            given += s ? '1' : '0';
            if (s)
                s->m_bBusy = false;
        }
        return given;
    };
    CADThreadManager other;
    const std::string first = pattern(m_engine, 12345);
    EXPECT_EQ(pattern(other, 12345), first) << "same tick, same delays";
    EXPECT_NE(pattern(other, 12346), first);
}

TEST_F(ServerRotationTest, DelaySettingsTable) {
    struct Case {
        const char* name;
        int from, to;
        int64_t restedIdle;  // handed out at every draw when idle this long
        int64_t tooSoonIdle; // never handed out when idle this long (0: no such idle time)
    };
    const Case cases[] = {
        {"from equal to to: exactly from", 30, 30, 30, 29},
        {"from above to: exactly from", 50, 10, 50, 49},
        {"zero delay: any second will do", 0, 0, 1, 0},
        {"from 0 to INT_MAX: at most 32767", 0, INT_MAX, 32768, 0},
        {"INT_MAX to -1 (unsigned larger): no wrap to a negative delay", INT_MAX, -1, int64_t{INT_MAX} + 32768,
         int64_t{INT_MAX} - 1},
        {"INT_MIN to INT_MAX (unsigned smaller): exactly from", INT_MIN, INT_MAX, 1, 0},
        {"both negative: a negative delay", -10, -1, 1, 0},
        {"negative from, positive to (unsigned larger): exactly from", -1, 5, 1, 0},
    };
    SetServers({u"10.0.0.1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDelay(c.from, c.to);
        EXPECT_EQ(HandOuts(c.restedIdle, 500), 500);
        if (c.tooSoonIdle > 0) {
            EXPECT_EQ(HandOuts(c.tooSoonIdle, 500), 0);
        }
        EXPECT_EQ(HandOuts(0, 10), 0) << "a server used this second is never chosen";
    }
}

TEST_F(ServerRotationTest, BusyServersAreSkippedUntilReleasedAndRested) {
    SetServers({u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"});
    std::set<CGoogleServerData*> given;
    for (int i = 0; i < 3; ++i) {
        CGoogleServerData* s = m_engine.PickServer();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->m_bBusy);
        EXPECT_EQ(s->m_nUseCount, 1);
        given.insert(s);
    }
    EXPECT_EQ(given.size(), 3u) << "each worker gets a different server";
    EXPECT_EQ(m_engine.PickServer(), nullptr);

    CGoogleServerData* second = &m_engine.m_arrServers[1];
    UseAndRelease(second);
    EXPECT_EQ(m_engine.PickServer(), nullptr) << "released, but used this very second";
    m_clock.Advance(1000);
    EXPECT_EQ(m_engine.PickServer(), second);
    EXPECT_EQ(second->m_nUseCount, 2);
}

TEST_F(ServerRotationTest, LongestIdleWinsAndTiesGoToTheFirst) {
    struct Case {
        const char* name;
        int64_t lastUse[3];
        size_t expected;
    };
    const Case cases[] = {
        {"all new: the first", {0, 0, 0}, 0},
        {"same second: the earlier in the list", {kNow - 100, kNow - 5, kNow - 100}, 0},
        {"longest idle wherever it stands", {kNow - 5, kNow - 100, kNow - 50}, 1},
        {"only the last one rested", {kNow, kNow, kNow - 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetServers({u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"});
        for (size_t i = 0; i < 3; ++i)
            m_engine.m_arrServers[i].m_tLastUse = c.lastUse[i];
        EXPECT_EQ(m_engine.PickServer(), &m_engine.m_arrServers[c.expected]);
    }
}

TEST_F(ServerRotationTest, EveryNewServerIsUsedOnceBeforeAnyIsUsedTwice) {
    SetServers({u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"});
    for (int round = 0; round < 3; ++round) {
        std::set<CGoogleServerData*> used;
        for (int i = 0; i < 3; ++i) {
            CGoogleServerData* s = m_engine.PickServer();
            ASSERT_NE(s, nullptr);
            used.insert(s);
            UseAndRelease(s);
            m_clock.Advance(1000);
        }
        EXPECT_EQ(used.size(), 3u) << "round " << round;
    }
}

TEST_F(ServerRotationTest, PauseAfterEveryCountHandOutsOnlyWhenSwitchedOn) {
    struct Case {
        const char* name;
        int sleepBetween, count, time;
        bool pauses;
    };
    const Case cases[] = {
        {"switch set, 100 hand-outs, 5 minutes", 1, 100, 5, true},
        {"switch clear", 0, 100, 5, false},
        {"count 0", 1, 0, 5, false},
        {"time 0", 1, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetServers({u"10.0.0.1"});
        Options().m_nSleepBetweenQueries = c.sleepBetween;
        Options().m_nSleepQueriesCount = c.count;
        Options().m_nSleepQueriesTime = c.time;
        CGoogleServerData& server = m_engine.m_arrServers[0];
        for (int i = 1; i <= 100; ++i) {
            m_clock.Advance(1000);
            ASSERT_EQ(m_engine.PickServer(), &server) << "hand-out " << i;
            UseAndRelease(&server);
        }
        EXPECT_EQ(server.m_nUseCount, 100);
        // After the 100th hand-out: the server rests 5 whole minutes since its last use.
        m_clock.Advance(1000);
        EXPECT_EQ(m_engine.PickServer() != nullptr, !c.pauses) << "1 second after the 100th";
        if (c.pauses) {
            m_clock.Advance(298'000);
            EXPECT_EQ(m_engine.PickServer(), nullptr) << "4 minutes 59 seconds after the 100th";
            m_clock.Advance(1000);
            EXPECT_EQ(m_engine.PickServer(), &server) << "5 minutes after the 100th";
        }
        UseAndRelease(&server);
        EXPECT_EQ(server.m_nUseCount, 101);
        // After the 101st it follows the delay alone again.
        m_clock.Advance(1000);
        EXPECT_EQ(m_engine.PickServer(), &server) << "1 second after the 101st";
    }
}

} // namespace
