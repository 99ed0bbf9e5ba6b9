#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "lib/src/Tovan/EventLogManager.h"
#include "lib/src/Tovan/Log.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"

namespace {

// The sink is built once per process, so tests about its creation run in a fresh child process.
class LogSinkCreation : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST(LogMessage, SendsTheLineThenALineEndAsTwoWrites) {
    CLogCapture capture;
    LogMessage("value %s is not exist", "width");
    EXPECT_EQ(capture.Writes(), (std::vector<std::string>{"value width is not exist", "\r\n"}));
}

TEST(LogMessage, LongLineIsCutTo4095Characters) {
    CLogCapture capture;
    LogMessage("%s", std::string(5000, 'x'));
    EXPECT_EQ(capture.Writes(), (std::vector<std::string>{std::string(4095, 'x'), "\r\n"}));
}

TEST(LogError, SwitchOffWritesNothing) {
    ErrorLogSwitch off(false);
    CLogCapture capture;
    LogError("%s(%d) : ERROR! %s: message: %s", "file.cpp", 12, "stamp", "lost");
    VARNOLT_LOG_ERROR("lost");
    VARNOLT_LOG_SERIOUS("lost");
    EXPECT_TRUE(capture.Writes().empty());
}

TEST(LogError, SwitchOffBuildsNoMessageForTheLineShapes) {
    ErrorLogSwitch off(false);
    int built = 0;
    auto message = [&built] {
        ++built;
        return FormatStringA("%d", built);
    };
    CLogCapture capture;
    VARNOLT_LOG_ERROR(message());
    VARNOLT_LOG_SERIOUS(message());
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(capture.Writes().empty());

    ErrorLogSwitch on(true);
    VARNOLT_LOG_ERROR(message());
    EXPECT_EQ(built, 1);
    ASSERT_EQ(capture.Writes().size(), 2u);
    EXPECT_NE(capture.Writes()[0].find(": message: 1"), std::string::npos) << capture.Writes()[0];
}

TEST(LogError, SwitchOnWritesTheLineShapes) {
    ErrorLogSwitch on(true);
    CLogCapture capture;
    LogError("%s(%d) : ERROR! %s: message: %s", "lib/File.cpp", 12, "Mon Nov 30 12:32:48 2009", "");
    LogError("%s(%d) : SERIOUS ERROR! %s: %s", "lib/File.cpp", 40, "Mon Nov 30 12:32:48 2009", "bad node");
    EXPECT_EQ(capture.Writes(), (std::vector<std::string>{
                                    "lib/File.cpp(12) : ERROR! Mon Nov 30 12:32:48 2009: message: ",
                                    "\r\n",
                                    "lib/File.cpp(40) : SERIOUS ERROR! Mon Nov 30 12:32:48 2009: bad node",
                                    "\r\n",
                                }));
}

TEST(LogError, TextUsedAsFormatCannotReadArguments) {
    ErrorLogSwitch on(true);
    CLogCapture capture;
    const std::string outside = "%s%s%n%d";
    LogError(outside);
    EXPECT_EQ(capture.Text(), "(?)(?)(?)(?)\r\n");
}

TEST(EventLogManager, WriteLineWithoutALogFileReturnsFalse) {
    CEventLogManager* sink = CEventLogManager::GetInstance();
    ASSERT_NE(sink, nullptr);
    EXPECT_FALSE(sink->WriteLine("a line"));
    EXPECT_FALSE(sink->WriteString("text"));
    const std::string path = NativePath(sink->GetLogPath());
    ASSERT_GE(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), ".log");
    EXPECT_EQ(path.find("LogTest.log") != std::string::npos, true) << path;
}

// Child bodies: exit 0 when the sink was built as expected.
[[noreturn]] void LogErrorWhileOffThenLogMessage() {
    SetErrorLogEnabled(false);
    CLogCapture capture;
    LogError("%d %s", 1, "x");
    bool silent = capture.Writes().empty() && CEventLogManager::GetConstructionCount() == 0;
    LogMessage("now");
    std::_Exit(silent && CEventLogManager::GetConstructionCount() == 1 ? 0 : 1);
}

[[noreturn]] void LogFromTwoThreadsAtOnce() {
    CLogCapture capture;
    std::atomic<int> ready{0};
    auto log = [&ready](int n) {
        ++ready;
        while (ready.load() < 2) {}
        LogMessage("thread %d", n);
    };
    std::thread a(log, 1);
    std::thread b(log, 2);
    a.join();
    b.join();
    std::_Exit(CEventLogManager::GetConstructionCount() == 1 && capture.Writes().size() == 4 ? 0 : 1);
}

TEST_F(LogSinkCreation, SwitchedOffLogErrorBuildsNoSink) {
    EXPECT_EXIT(LogErrorWhileOffThenLogMessage(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LogSinkCreation, TwoThreadsLoggingFirstBuildOneSink) {
    EXPECT_EXIT(LogFromTwoThreadsAtOnce(), ::testing::ExitedWithCode(0), "");
}
