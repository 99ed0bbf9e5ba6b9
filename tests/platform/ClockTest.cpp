#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Clock.h"

TEST(TestClock, SleepAdvancesTicksAndTimeWithoutWaiting) {
    CTestClock clock(1000, 1267747200);
    clock.Sleep(10);
    EXPECT_EQ(clock.GetTickCount(), 1010u);
    EXPECT_EQ(clock.GetTime(), 1267747200);
    clock.Sleep(990);
    EXPECT_EQ(clock.GetTime(), 1267747201);
    clock.SetTime(5);
    clock.SetTickCount(7);
    EXPECT_EQ(clock.GetTime(), 5);
    EXPECT_EQ(clock.GetTickCount(), 7u);
}

TEST(TestClock, TicksWrapAroundLikeA32BitCount) {
    CTestClock clock(0xFFFFFFF0u, 0);
    clock.Advance(0x20);
    EXPECT_EQ(clock.GetTickCount(), 0x10u);
    // Elapsed time by unsigned subtraction still comes out right across the wrap.
    EXPECT_EQ(clock.GetTickCount() - 0xFFFFFFF0u, 0x20u);
}

TEST(TestClock, AdvancesFromSeveralThreadsAddUp) {
    CTestClock clock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&clock] {
            for (int i = 0; i < 1000; ++i)
                clock.Sleep(10);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(clock.GetTickCount(), 40000u);
    EXPECT_EQ(clock.GetTime(), 40);
}

TEST(Clock, OverrideReplacesTheProcessClockForItsScope) {
    IClock* system = &GetClock();
    {
        CTestClock test(42, 7);
        CClockOverride use(test);
        EXPECT_EQ(GetClock().GetTickCount(), 42u);
        GetClock().Sleep(60000); // returns at once
        EXPECT_EQ(GetClock().GetTime(), 67);
    }
    EXPECT_EQ(&GetClock(), system);
    EXPECT_EQ(SetClock(nullptr), system);
    EXPECT_EQ(&GetClock(), system);
}

TEST(SystemClock, TimeIsSecondsSince1970) {
    CSystemClock clock;
    // After 2020-01-01 and before 2100-01-01.
    EXPECT_GT(clock.GetTime(), 1577836800);
    EXPECT_LT(clock.GetTime(), 4102444800);
}
