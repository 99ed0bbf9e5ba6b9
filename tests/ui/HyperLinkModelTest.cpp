#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "ui/model/HyperLinkModel.h"
#include "ui/model/SingleInstance.h"

namespace {

class ShellRecorder {
public:
    explicit ShellRecorder(bool result) {
        m_old = SetShellOpenHook([this, result](const std::string& t) {
            targets.push_back(t);
            return result;
        });
    }
    ~ShellRecorder() { SetShellOpenHook(m_old); }
    std::vector<std::string> targets;

private:
    ShellOpenHook m_old;
};

} // namespace

TEST(HyperLink, OpenResultCodes) {
    TempDir dir;
    WriteFileBytes(dir.File("page.html"), "x");
    {
        ShellRecorder shell(true);
        EXPECT_EQ(OpenHyperlinkTarget(u"https://www.example.com/varnolt/"), 33);
        EXPECT_EQ(OpenHyperlinkTarget(u"mailto:support@example.com"), 33);
        EXPECT_EQ(OpenHyperlinkTarget(dir.WFile("page.html")), 33);
        EXPECT_EQ(OpenHyperlinkTarget(dir.WFile("missing.html")), 2);
        EXPECT_EQ(OpenHyperlinkTarget(u""), 2);
        EXPECT_EQ(shell.targets, (std::vector<std::string>{"https://www.example.com/varnolt/",
                                                           "mailto:support@example.com", dir.File("page.html")}));
    }
    ShellRecorder failing(false);
    EXPECT_EQ(OpenHyperlinkTarget(u"https://www.example.com/"), 31);
}

TEST(HyperLink, ErrorTexts) {
    EXPECT_EQ(Utf16ToUtf8(GetHyperlinkErrorText(2).str()),
              "Unable to open hyperlink:\n\nThe specified file was not found.");
    EXPECT_EQ(Utf16ToUtf8(GetHyperlinkErrorText(31).str()),
              "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(Utf16ToUtf8(GetHyperlinkErrorText(77).str()),
              "Unable to open hyperlink:\n\nUnknown Error (77) occurred.");
    EXPECT_EQ(GetHyperlinkColour(false, false), 0x0000EEu);
    EXPECT_EQ(GetHyperlinkColour(true, false), 0x551A8Bu);
}

TEST(SingleInstance, LockLivesInTheRuntimeFolderNamedAfterTheDataFolder) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    CInstancePaths a = GetInstancePaths("/data/one/");
    CInstancePaths b = GetInstancePaths("/data/two/");
    EXPECT_EQ(a.folder, runtime.path() + "/varnolt/");
    EXPECT_NE(a.lockName, b.lockName);
    EXPECT_EQ(a.lockName, GetInstancePaths("/data/one/").lockName);
    EXPECT_EQ(a.raiseFile.rfind(a.folder, 0), 0u);

    ScopedEnv none("XDG_RUNTIME_DIR", "relative");
    EXPECT_EQ(GetInstancePaths("/data/one/").folder, "/data/one/");
}
