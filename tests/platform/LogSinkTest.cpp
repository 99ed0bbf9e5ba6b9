#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/LogSink.h"

TEST(LogSink, CaptureSeesEachWriteAndRestoresThePreviousSink) {
    std::vector<std::string> outer;
    LogSinkFn previous = SetLogSink([&outer](std::string_view t) { outer.emplace_back(t); });
    {
        CLogCapture capture;
        WriteDebugString("one");
        WriteDebugString("\r\n");
        EXPECT_EQ(capture.Writes(), (std::vector<std::string>{"one", "\r\n"}));
        EXPECT_EQ(capture.Text(), "one\r\n");
    }
    WriteDebugString("after");
    SetLogSink(std::move(previous));
    EXPECT_EQ(outer, (std::vector<std::string>{"after"}));
}

TEST(LogSink, WritesFromManyThreadsArriveWhole) {
    CLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const std::string line(100, static_cast<char>('a' + t));
            for (int i = 0; i < 200; ++i)
                WriteDebugString(line);
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<std::string> writes = capture.Writes();
    ASSERT_EQ(writes.size(), 800u);
    for (const std::string& w : writes)
        EXPECT_EQ(w, std::string(100, w[0]));
}
