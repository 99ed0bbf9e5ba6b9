#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Hooks.h"
#include "platform/LogSink.h"
#include "support/RefusedThreadStarts.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> SplitNul(const std::string& bytes) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            out.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

TEST(Hooks, ShellOpenPassesTargetAsOneArgument) {
    TempDir dir;
    // A stand-in opener that records each argument it receives, NUL-terminated.
    const std::string script = dir.File("opener");
    WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + dir.File("args") + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    const std::string targets[] = {
        "/tmp/my report/index.html",
        "https://example.com/?a=1&b=2;c=3",
        "a'b\"c; touch " + dir.File("pwned") + " $(touch " + dir.File("pwned") + ") `id`",
        "| cat /etc/passwd > x",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        pid_t pid = SpawnShellOpen(target, script.c_str());
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(SplitNul(ReadFileBytes(dir.File("args"))), std::vector<std::string>{target});
        EXPECT_NE(access(dir.File("pwned").c_str(), F_OK), 0);
    }
}

TEST(Hooks, ShellOpenOfMissingProgramFails) {
    EXPECT_EQ(SpawnShellOpen("x", "varnolt-no-such-opener"), -1);
    EXPECT_EQ(SpawnShellOpen("x", ""), -1);
}

TEST(Hooks, ShellOpenWithoutAThreadToReapTheOpenerStillOpens) {
    TempDir dir;
    // The stand-in opener found on PATH by the default hook.
    WriteFileBytes(dir.File("xdg-open"), "#!/bin/sh\nprintf '%s' \"$1\" > '" + dir.File("opened") + "'\n");
    ASSERT_EQ(chmod(dir.File("xdg-open").c_str(), 0700), 0);
    ScopedEnv path("PATH", dir.path().c_str());
    ShellOpenHook old = SetShellOpenHook(ShellOpenHook());
    CLogCapture log;
    bool opened = false;
    {
        RefusedThreadStarts refused;
        opened = ShellOpenTarget("report.html");
        EXPECT_EQ(refused.Refused(), 1);
    }
    SetShellOpenHook(old);
    EXPECT_TRUE(opened);
    EXPECT_NE(log.Text().find("cannot start the thread that waits for the opened program"), std::string::npos);
    for (int i = 0; i < 500 && ReadFileBytes(dir.File("opened")).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(ReadFileBytes(dir.File("opened")), "report.html");
}

TEST(Hooks, ShellOpenGoesThroughInstalledHook) {
    std::vector<std::string> seen;
    ShellOpenHook old = SetShellOpenHook([&](const std::string& t) {
        seen.push_back(t);
        return true;
    });
    EXPECT_TRUE(ShellOpenTarget("file with spaces.html"));
    ShellOpenHook mine = SetShellOpenHook(old);
    EXPECT_TRUE(static_cast<bool>(mine));
    EXPECT_EQ(seen, std::vector<std::string>{"file with spaces.html"});
}

TEST(Hooks, MessageBoxDefaultAnswerIsTheDefaultButton) {
    struct Case {
        const char* name;
        unsigned style;
        int expected;
    };
    const Case cases[] = {
        {"ok", MB_OK | MB_ICONERROR, IDOK},
        {"ok cancel", MB_OKCANCEL, IDOK},
        {"ok cancel, second default", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, IDCANCEL},
        {"yes no", MB_YESNO | MB_ICONQUESTION, IDYES},
        {"yes no, second default", MB_YESNO | MB_DEFBUTTON2, IDNO},
        {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {"retry cancel", MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultMessageBoxAnswer(c.style), c.expected);
        EXPECT_EQ(ShowMessageBox(u"text", u"Varnolt", c.style), c.expected);
    }
}

TEST(Hooks, MessageBoxHookSeesTextAndGivesAnswer) {
    CString seenText, seenCaption;
    unsigned seenStyle = 0;
    MessageBoxHook old = SetMessageBoxHook([&](const CString& text, const CString& caption, unsigned style) {
        seenText = text;
        seenCaption = caption;
        seenStyle = style;
        return IDNO;
    });
    EXPECT_EQ(ShowMessageBox(u"Delete the project?", u"Varnolt", MB_YESNO | MB_ICONQUESTION), IDNO);
    SetMessageBoxHook(old);
    EXPECT_EQ(seenText, CString(u"Delete the project?"));
    EXPECT_EQ(seenCaption, CString(u"Varnolt"));
    EXPECT_EQ(seenStyle, MB_YESNO | MB_ICONQUESTION);
    CLogCapture log;
    EXPECT_EQ(ShowMessageBox(u"again", u"Varnolt", MB_YESNO), IDYES);
    EXPECT_NE(log.Text().find("again"), std::string::npos);
}

} // namespace
