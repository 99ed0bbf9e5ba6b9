#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "lib/src/Tovan/FolderUtil.h"
#include "platform/Folders.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ScopedCwd.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::vector<CString>& paths, const std::string& prefix) {
    std::vector<std::string> out;
    for (const CString& p : paths) {
        std::string s = NativePath(p);
        out.push_back(s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : "<" + s + ">");
    }
    return out;
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(FolderUtil, CreateDirectoryTreeMakesParentsFirst) {
    TempDir dir;
    WriteFileBytes(dir.File("file"), "x");
    struct Case {
        const char* name;
        CString path;
        bool expected;
    };
    const Case cases[] = {
        {"three levels", dir.WFile("a/b/c"), true},         {"again", dir.WFile("a/b/c"), true},
        {"final slash", dir.WFile("d/e/"), true},           {"empty", CString(), true},
        {"a file is in the way", dir.WFile("file"), false}, {"parent is a file", dir.WFile("file/sub"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateDirectoryTree(c.path), c.expected);
        if (c.expected && !c.path.IsEmpty()) {
            EXPECT_TRUE(fs::is_directory(NativePath(c.path)));
        }
    }
}

TEST(FolderUtil, ListFolderMatchesPatternAndSortsByName) {
    TempDir dir;
    for (const char* f : {"b.dat", "a.txt", ".hidden", "noext", "Z.dat", "c.DAT"})
        WriteFileBytes(dir.File(f), "x");
    fs::create_directory(dir.File("sub"));
    const std::string prefix = dir.path() + "/";
    struct Case {
        const char* pattern;
        bool ok;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"*", true, {".hidden", "Z.dat", "a.txt", "b.dat", "c.DAT", "noext", "sub"}},
        {"*.*", true, {".hidden", "Z.dat", "a.txt", "b.dat", "c.DAT", "noext", "sub"}},
        {"*.dat", true, {"Z.dat", "b.dat"}},
        {"?.txt", true, {"a.txt"}},
        {"*ext", true, {"noext"}},
        {"*.xyz", false, {}},
        {"missing/*", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<CString> out{CString(u"stale")};
        EXPECT_EQ(ListFolder(FromNativePath(prefix + c.pattern), out), c.ok);
        EXPECT_EQ(Names(out, prefix), c.expected);
    }
}

TEST(FolderUtil, ListFolderOfEmptyFolderSucceedsWithNoEntries) {
    TempDir dir;
    std::vector<CString> out;
    EXPECT_TRUE(ListFolder(dir.WPath() + u"/*", out));
    EXPECT_TRUE(out.empty());
}

TEST(FolderUtil, CreateUniqueFolderSkipsEveryTakenName) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        std::u16string request;
        std::string expected;
    };
    const Case cases[] = {
        {"free", {}, {}, u"Shoes", "Shoes"},
        {"Shoes and Shoes1 taken", {"Shoes", "Shoes1"}, {}, u"Shoes", "Shoes2"},
        {"a file named Shoes2 also takes it", {"Shoes", "Shoes1"}, {"Shoes2"}, u"Shoes", "Shoes3"},
        {"unsafe characters", {}, {}, u"red shoes & boots", "red_shoes_boots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& f : c.folders)
            fs::create_directory(dir.File(f));
        for (const std::string& f : c.files)
            WriteFileBytes(dir.File(f), "x");
        CString made = CreateUniqueFolder(dir.WPath(), CString(c.request));
        EXPECT_EQ(NativePath(made), dir.File(c.expected));
        EXPECT_TRUE(fs::is_directory(dir.File(c.expected)));
    }
}

TEST(FolderUtil, CreateUniqueFolderCreatesMissingParentAndReportsFailureAsEmpty) {
    TempDir dir;
    EXPECT_EQ(NativePath(CreateUniqueFolder(dir.WFile("new/parent/"), u"Shoes")), dir.File("new/parent/Shoes"));
    EXPECT_TRUE(fs::is_directory(dir.File("new/parent/Shoes")));

    WriteFileBytes(dir.File("file"), "x");
    EXPECT_TRUE(CreateUniqueFolder(dir.WFile("file"), u"Shoes").IsEmpty());
}

TEST(FolderUtil, CreateUniqueFolderWithoutAParentCreatesNothingInTheWorkingFolder) {
    // Without a data folder the parent is empty: the bare name would be a folder beside the
    // program, taken for the project's folder and then dropped at the next start as relative.
    TempDir dir;
    {
        ScopedCwd inDir(dir.path());
        EXPECT_TRUE(CreateUniqueFolder(CString(), u"Shoes").IsEmpty());
        EXPECT_TRUE(CreateUniqueFolder(CString(), u"Shoes").IsEmpty());
    }
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(FolderUtil, IsInsideFolderResolvesLinksAndDots) {
    TempDir dir;
    fs::create_directories(dir.File("data/Shoes/deeper"));
    fs::create_directories(dir.File("elsewhere"));
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("data/link-out"));
    fs::create_directory_symlink(dir.File("data/Shoes"), dir.File("link-in"));
    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"data/Shoes", true},     {"data/Shoes/", true},        {"data/Shoes/deeper", true}, {"link-in", true},
        {"data", false},                                        // the folder itself
        {"data/", false},         {"data/../elsewhere", false}, // lexically below data, really beside it
        {"data/link-out", false}, {"data/missing", false},      {"elsewhere", false},        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CString path = *c.path ? dir.WFile(c.path) : CString();
        EXPECT_EQ(IsInsideFolder(path, dir.WFile("data/")), c.inside);
    }
    EXPECT_FALSE(IsInsideFolder(dir.WFile("data/Shoes"), CString()));
}

TEST(FolderUtil, DeleteDataFolderRemovesOnlyDatFiles) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> remaining; // empty: the folder itself is gone
    };
    const Case cases[] = {
        {"data files and a text file", {"ostat.dat", "prjstat.dat", "notes.txt"}, {"notes.txt"}},
        {"only data files", {"ostat.dat", "prjstat.dat"}, {}},
        {"case-sensitive ending", {"a.dat", "b.DAT"}, {"b.DAT"}},
        {"name part too short", {"dat", "xdat"}, {"dat"}},
        {"ends in dat without a dot", {"update"}, {"update"}},
        {"empty folder", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.File("project");
        fs::create_directory(folder);
        for (const std::string& f : c.files)
            WriteFileBytes(folder + "/" + f, "x");
        EXPECT_TRUE(DeleteDataFolder(FromNativePath(folder)));
        if (c.remaining.empty()) {
            EXPECT_FALSE(fs::exists(folder));
            continue;
        }
        EXPECT_EQ(FolderEntries(folder), c.remaining);
    }
}

TEST(FolderUtil, DeleteDataFolderLeavesSubFoldersAndRefusesEmptyPath) {
    TempDir dir;
    fs::create_directories(dir.File("project/old.dat"));
    WriteFileBytes(dir.File("project/ostat.dat"), "x");
    EXPECT_TRUE(DeleteDataFolder(dir.WFile("project/")));
    EXPECT_TRUE(fs::is_directory(dir.File("project/old.dat")));
    EXPECT_FALSE(fs::exists(dir.File("project/ostat.dat")));
    EXPECT_FALSE(DeleteDataFolder(CString()));
    EXPECT_FALSE(DeleteDataFolder(dir.WFile("missing")));
}

TEST(FolderUtil, GetDataFolderCreatesPrivateFolderUnderXdgDataHome) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.File("xdg/share").c_str());
    CString folder = GetDataFolder();
    EXPECT_EQ(NativePath(folder), dir.File("xdg/share/Varnolt/"));
    EXPECT_TRUE(fs::is_directory(dir.File("xdg/share/Varnolt")));
    EXPECT_EQ(ModeOf(dir.File("xdg/share/Varnolt")), 0700u);
    EXPECT_EQ(ModeOf(dir.File("xdg/share")), 0700u);
    // A second call finds it.
    CString problem = u"stale";
    EXPECT_EQ(GetDataFolder(&problem), folder);
    EXPECT_TRUE(problem.IsEmpty());
}

TEST(FolderUtil, GetDataFolderIgnoresRelativeXdgAndUsesHome) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", "relative/share");
    ScopedEnv home("HOME", dir.path().c_str());
    EXPECT_EQ(NativePath(GetDataFolder()), dir.File(".local/share/Varnolt/"));
    EXPECT_EQ(ModeOf(dir.File(".local/share/Varnolt")), 0700u);
}

TEST(FolderUtil, GetDataFolderIsEmptyWhenItCannotBeCreated) {
    TempDir dir;
    WriteFileBytes(dir.File("file"), "x");
    ScopedEnv xdg("XDG_DATA_HOME", dir.File("file").c_str());
    EXPECT_TRUE(GetDataFolder().IsEmpty());
    // The reason names the folder and the error, for the one message the user sees.
    CString problem = u"stale";
    EXPECT_TRUE(GetDataFolder(&problem).IsEmpty());
    const std::string text = Utf16ToUtf8(problem.str());
    EXPECT_NE(text.find(dir.File("file/Varnolt/")), std::string::npos) << text;
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
}

TEST(FolderUtil, GetProgramFolderFollowsOverrideThenExecutableFolder) {
    {
        ScopedEnv dirEnv("VARNOLT_PROGRAM_DIR", "/opt/varnolt/data");
        EXPECT_EQ(GetProgramFolder(), CString(u"/opt/varnolt/data/"));
    }
    {
        ScopedEnv dirEnv("VARNOLT_PROGRAM_DIR", "/opt/varnolt/data/");
        EXPECT_EQ(GetProgramFolder(), CString(u"/opt/varnolt/data/"));
    }
    EXPECT_EQ(GetExecutableFolder(), std::string(VARNOLT_TEST_EXE_DIR) + "/");
    ScopedEnv dirEnv("VARNOLT_PROGRAM_DIR", nullptr);
    std::string expected = fs::is_directory(std::string(VARNOLT_TEST_EXE_DIR) + "/data")
                               ? std::string(VARNOLT_TEST_EXE_DIR) + "/data/"
                               : std::string();
    std::string got = NativePath(GetProgramFolder());
    if (expected.empty()) {
        EXPECT_TRUE(got.size() > 14 && got.compare(got.size() - 14, 14, "share/varnolt/") == 0) << got;
    } else {
        EXPECT_EQ(got, expected);
    }
}

// An installation made under another prefix than the build was configured with still finds its
// data beside its bin/ folder; data/ beside the executable (a build tree) comes first.
TEST(FolderUtil, ProgramFolderOfAnInstallationUnderAnyPrefix) {
    TempDir prefix;
    int error = 0;
    ASSERT_TRUE(MakeFolders(prefix.File("bin"), 0700, error));
    ASSERT_TRUE(MakeFolders(prefix.File("share/varnolt"), 0700, error));
    const std::string bin = prefix.File("bin/");
    EXPECT_EQ(fs::canonical(FindProgramDataFolder(bin)), fs::canonical(prefix.File("share/varnolt")));

    ASSERT_TRUE(MakeFolders(prefix.File("bin/data"), 0700, error));
    EXPECT_EQ(FindProgramDataFolder(bin), bin + "data/");

    TempDir bare;
    const std::string got = FindProgramDataFolder(bare.path() + "/");
    EXPECT_TRUE(got.size() > 14 && got.compare(got.size() - 14, 14, "share/varnolt/") == 0) << got;
    EXPECT_EQ(got.find(bare.path()), std::string::npos) << got;
}

TEST(FolderUtil, ShellOpenHandsTargetToHookAsUtf8AndReportsTrue) {
    std::vector<std::string> seen;
    ShellOpenHook old = SetShellOpenHook([&](const std::string& t) {
        seen.push_back(t);
        return false;
    });
    EXPECT_TRUE(ShellOpen(CString(u"/tmp/K\u00FCche report/index.html")));
    EXPECT_TRUE(ShellOpen(CString(u"https://example.com/?a=1&b=2")));
    SetShellOpenHook(old);
    EXPECT_EQ(seen, (std::vector<std::string>{"/tmp/K\xC3\xBC"
                                              "che report/index.html",
                                              "https://example.com/?a=1&b=2"}));
}

} // namespace
