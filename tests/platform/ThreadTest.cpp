#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/RefusedThreadStarts.h"

namespace {

TEST(Thread, TryStartThreadRunsTheBodyOrSaysWhyNot) {
    std::atomic<int> ran{0};
    std::thread thread;
    std::string why;
    ASSERT_TRUE(TryStartThread(
        thread, [&] { ++ran; }, why));
    thread.join();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(why.empty());

    RefusedThreadStarts refused;
    EXPECT_FALSE(TryStartThread(
        thread, [&] { ++ran; }, why));
    EXPECT_FALSE(thread.joinable());
    EXPECT_NE(why.find("Resource temporarily unavailable"), std::string::npos) << why;
    EXPECT_EQ(refused.Refused(), 1);
    EXPECT_EQ(ran, 1) << "a refused body never runs";
}

} // namespace
