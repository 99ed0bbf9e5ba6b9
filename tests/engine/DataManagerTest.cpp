#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/ConfigFileManager.h"
#include "lib/src/Tovan/IDObj.h"
#include "lib/src/Tovan/SecretStore.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "platform/AtomicFile.h"
#include "support/RefusedThreadStarts.h"
#include "support/ScopedCwd.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
        SetProxySecretStore(&m_store);
        m_dm.ResetToDefaults();
        m_dm.m_strExportPath.Empty();
        m_dm.m_Options.m_Proxy = CProxyConfig();
        g_nIdCount = 0;
    }
    void TearDown() override {
        m_dm.ResetToDefaults();
        SetProxySecretStore(nullptr);
    }

    CQLProject MakeProject(int id, const char16_t* name) {
        CQLProject p;
        p.m_nId = id;
        p.m_strName = name;
        p.m_strDbPath = CString::FromAscii(m_dir.File("db")) + u"/" + name;
        return p;
    }

    TempDir m_dir;
    CMemorySecretStore m_store{false};
    CQuillaryDataManager& m_dm = *g_pDataManager;
};

const std::string kFixture = std::string(VARNOLT_FIXTURES) + "/config/one-project.ml";

void AddGoldenProject(CQuillaryDataManager& dm) {
    CQLProject p;
    p.m_nId = 7;
    p.m_strCountry = u"US";
    p.m_strRegion = u"US-CA";
    p.m_strGoogleDomain = u"google.com";
    p.m_strLanguage = u"en";
    p.m_strName = u"Shoes \"&\" more";
    p.m_strDbPath = u"/srv/varnolt/Shoes";
    p.m_arrKeywords.Add(u"red shoes");
    p.m_arrKeywords.Add(u"blue <b> shoes");
    dm.m_arrProjects.Add(p);
    dm.m_strExportPath = u"/home/u/reports";
    g_nIdCount = 7;
}

} // namespace

TEST_F(DataManagerTest, SavesOneProjectInTheExactLayout) {
    AddGoldenProject(m_dm);
    const std::string path = m_dir.File("config.ml");
    ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(path)));
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(kFixture));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// scripts/run --demo starts on these settings, so a demo analysis of a few keywords ends within
// a minute instead of waiting 40 to 60 s between the searches of one address.
TEST_F(DataManagerTest, DemoSettingsLoadWithShortDelays) {
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(std::string(VARNOLT_SOURCE_DIR) + "/scripts/demo/config.ml")));
    EXPECT_EQ(m_dm.m_arrProjects.GetSize(), 0);
    EXPECT_EQ(m_dm.m_Options.m_nRandomDelayFrom, 1);
    EXPECT_EQ(m_dm.m_Options.m_nRandomDelayTo, 2);
    EXPECT_EQ(m_dm.m_Options.m_nSleepBetweenQueries, 0) << "no pause after a number of queries";
    EXPECT_EQ(m_dm.m_Options.m_nSearchDepth, 100);
}

TEST_F(DataManagerTest, LoadsTheLayoutBackWithSwappedLocationKeys) {
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(kFixture)));
    ASSERT_EQ(m_dm.m_arrProjects.GetSize(), 1);
    const CQLProject& p = m_dm.m_arrProjects[0];
    EXPECT_EQ(p.m_nId, 7);
    EXPECT_EQ(p.m_strGoogleDomain, u"google.com");
    EXPECT_EQ(p.m_strLanguage, u"en");
    EXPECT_EQ(p.m_strName, u"Shoes \"&\" more");
    EXPECT_EQ(p.m_arrKeywords.GetSize(), 2);
    EXPECT_EQ(p.m_arrKeywords[1], u"blue <b> shoes");
    EXPECT_EQ(g_nIdCount, 7);
    EXPECT_EQ(m_dm.m_strExportPath, u"/home/u/reports");
    EXPECT_EQ(m_dm.m_Options.m_nTimeoutLen, 20);
}

TEST_F(DataManagerTest, TrickyKeywordsSurviveARoundTrip) {
    CQLProject p = MakeProject(1, u"Tricky");
    const char16_t* keywords[] = {u"a \"quoted\" word",
                                  u"<tag> & #hash",
                                  u"back\\slash\\",
                                  u"two\nlines\rhere",
                                  u"caf\u00e9 \u65e5\u672c \U0001F600",
                                  u"  spaced  ",
                                  u"=equals="};
    for (const char16_t* k : keywords)
        p.m_arrKeywords.Add(k);
    m_dm.m_arrProjects.Add(p);
    const CString path = m_dir.WFile("config.ml");
    ASSERT_TRUE(m_dm.SaveConfigFile(path));
    m_dm.ResetToDefaults();
    ASSERT_TRUE(m_dm.LoadConfigFile(path));
    ASSERT_EQ(m_dm.m_arrProjects.GetSize(), 1);
    ASSERT_EQ(m_dm.m_arrProjects[0].m_arrKeywords.GetSize(), static_cast<int>(std::size(keywords)));
    for (int i = 0; i < static_cast<int>(std::size(keywords)); ++i)
        EXPECT_EQ(m_dm.m_arrProjects[0].m_arrKeywords[i], keywords[i]);
}

TEST_F(DataManagerTest, EveryMissingItemFailsTheLoadKeepingProjectsReadSoFar) {
    const std::string golden = ReadFileBytes(kFixture);
    struct Case {
        const char* name;
        std::string removed; // a line of the fixture, without its line end
        int projectsRead;
    };
    const Case cases[] = {
        {"project id", "\t\tid=7", 0},
        {"project keywords", "\t\tkeywords=\"red shoes\" \"blue \\<b\\> shoes\" ", 0},
        {"last analysis city", "\t\t\tcity=\"\" ", 0},
        {"proxy port", "\t\t\tport=8080", 1},
        {"timeoutlen", "\t\ttimeoutlen=20", 1},
        {"idcount", "\t\tidcount=7", 1},
        {"exportpath", "\texportpath=\"/home/u/reports\" ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = golden;
        size_t at = text.find(c.removed + "\r\n");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, c.removed.size() + 2);
        const std::string path = m_dir.File(std::string("broken-") + c.name + ".ml");
        WriteFileBytes(path, text);
        m_dm.ResetToDefaults();
        EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
        EXPECT_EQ(m_dm.m_arrProjects.GetSize(), c.projectsRead);
    }
}

TEST_F(DataManagerTest, ConfigurationWithoutTimeoutlenReadsTheRestAndFails) {
    std::string text = ReadFileBytes(kFixture);
    text.replace(text.find("\t\tsearchdepth=100"), 17, "\t\tsearchdepth=30");
    text.erase(text.find("\t\ttimeoutlen=20\r\n"), 17);
    text.replace(text.find("timeoutretrycount=3"), 19, "timeoutretrycount=9");
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, text);
    EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(m_dm.m_Options.m_nSearchDepth, 30);
    EXPECT_EQ(m_dm.m_Options.m_nTimeoutRetryCount, 9);
    EXPECT_EQ(m_dm.m_Options.m_nTimeoutLen, 20);
}

TEST_F(DataManagerTest, ConfigurationWithoutProxyReadsNoInteger) {
    std::string text = ReadFileBytes(kFixture);
    size_t from = text.find("\t\t<proxy>");
    size_t to = text.find("\t\t</proxy>\r\n") + 12;
    text.erase(from, to - from);
    text.replace(text.find("\t\tsearchdepth=100"), 17, "\t\tsearchdepth=30");
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, text);
    EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(m_dm.m_Options.m_nSearchDepth, 100);
}

TEST_F(DataManagerTest, ItemsInAnotherOrderStillLoad) {
    const std::string text =
        "\texportpath=\"/e\" \n\t<sysid>\n\t\tidcount=3\n\t</sysid>\n\t<configuration>\n\t\ttimeoutlen=9\n"
        "\t\ttimeoutretrycount=3\n\t\tcachekeywordsdatahours=12\n\t\tsleepfailtime=15\n\t\tsleepfail=0\n"
        "\t\tsleepqueriescount=100\n\t\tsleepqueriestime=5\n\t\tsleepbetweenqueries=0\n\t\trandomdelayto=60\n"
        "\t\trandomdelayfrom=40\n\t\tthreadlimitcount=5\n\t\tsearchdepth=100\n\t\t<proxy>\n\t\t\tpassword=\"\" \n"
        "\t\t\tuser=\"\" \n\t\t\tport=8080\n\t\t\tserver=\"\" \n\t\t</proxy>\n\t</configuration>\n\tversion=65537\n";
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, text);
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(m_dm.m_Options.m_nTimeoutLen, 9);
    EXPECT_EQ(g_nIdCount, 3);
    EXPECT_EQ(m_dm.m_strExportPath, u"/e");
}

TEST_F(DataManagerTest, AFileThatCannotBeOpenedLeavesMemoryUntouched) {
    m_dm.m_arrProjects.Add(MakeProject(1, u"Kept"));
    m_dm.m_Options.m_nSearchDepth = 40;
    EXPECT_FALSE(m_dm.LoadConfigFile(m_dir.WFile("missing.ml")));
    EXPECT_EQ(m_dm.m_arrProjects.GetSize(), 1);
    EXPECT_EQ(m_dm.m_Options.m_nSearchDepth, 40);
}

TEST_F(DataManagerTest, AConfigThatDoesNotLoadIsMovedAsideBeforeAnySave) {
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, "\t<project>\n\t\tid=1\n\t</project>\n");
    WriteFileBytes(path + ".bad", "an older bad file");
    EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(ReadFileBytes(path + ".bad"), "an older bad file");
    EXPECT_EQ(ReadFileBytes(path + ".bad1"), "\t<project>\n\t\tid=1\n\t</project>\n");
    m_dm.ResetToDefaults();
    ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(path)));
    EXPECT_EQ(ReadFileBytes(path + ".bad1"), "\t<project>\n\t\tid=1\n\t</project>\n");
}

TEST_F(DataManagerTest, WithoutADataFolderNothingLandsInTheWorkingFolderAndTheSaveSaysWhy) {
    // XDG_DATA_HOME below a regular file: the data folder cannot be made.
    WriteFileBytes(m_dir.File("file"), "x");
    ScopedEnv xdg("XDG_DATA_HOME", m_dir.File("file").c_str());
    const std::string cwd = m_dir.File("cwd");
    ASSERT_EQ(::mkdir(cwd.c_str(), 0700), 0);
    // A project whose folder is relative, as an older or hand-edited config.ml may hold it.
    std::string text = ReadFileBytes(kFixture);
    text.replace(text.find("/srv/varnolt/Shoes"), 18, "Shoes");
    const std::string config = m_dir.File("handed-on.ml");
    WriteFileBytes(config, text);
    {
        ScopedCwd inCwd(cwd);
        EXPECT_TRUE(CQuillaryDataManager::GetConfigPath().IsEmpty());
        EXPECT_FALSE(m_dm.LoadConfigFile(CQuillaryDataManager::GetConfigPath()));
        ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(config)));
        ASSERT_EQ(m_dm.m_arrProjects.GetSize(), 1);
        EXPECT_TRUE(m_dm.m_arrProjects[0].m_strDbPath.IsEmpty());
        CQLProject fresh;
        fresh.m_strName = u"Shoes";
        EXPECT_FALSE(fresh.CreateFolder());
        EXPECT_TRUE(fresh.m_strDbPath.IsEmpty());
        // Two saves, as two starts would make: both refused, both with the reason.
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(m_dm.SaveConfigFile(CQuillaryDataManager::GetConfigPath()));
            const std::string problem = Utf16ToUtf8(m_dm.GetConfigFileProblem().str());
            EXPECT_NE(problem.find(m_dir.File("file/Varnolt/")), std::string::npos) << problem;
            EXPECT_NE(problem.find("Not a directory"), std::string::npos) << problem;
        }
    }
    EXPECT_TRUE(FolderEntries(cwd).empty()) << ::testing::PrintToString(FolderEntries(cwd));
}

TEST_F(DataManagerTest, ABadConfigThatCannotBeMovedAsideIsNeverSavedOver) {
    const std::string path = m_dir.File("config.ml");
    const std::string bad = "\t<project>\n\t\tid=1\n\t</project>\n";
    WriteFileBytes(path, bad);
    // Every name it could be moved to is taken.
    WriteFileBytes(path + ".bad", "older");
    for (int n = 1; n <= 1000; ++n)
        WriteFileBytes(path + ".bad" + std::to_string(n), "older");
    EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_TRUE(m_dm.IsBadConfigInPlace());
    m_dm.ResetToDefaults(); // what the main window does next
    EXPECT_FALSE(m_dm.SaveConfigFile(FromNativePath(path)));
    EXPECT_EQ(ReadFileBytes(path), bad);
    const std::string problem = Utf16ToUtf8(m_dm.GetConfigFileProblem().str());
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_NE(problem.find("moved aside"), std::string::npos) << problem;
    // Saving elsewhere is no danger to it.
    EXPECT_TRUE(m_dm.SaveConfigFile(m_dir.WFile("copy.ml")));
    EXPECT_TRUE(m_dm.GetConfigFileProblem().IsEmpty());
    // Once the user has taken it away, the next save writes a new one.
    ASSERT_EQ(::rename(path.c_str(), m_dir.File("rescued.ml").c_str()), 0);
    EXPECT_FALSE(m_dm.IsBadConfigInPlace());
    EXPECT_TRUE(m_dm.SaveConfigFile(FromNativePath(path)));
    EXPECT_TRUE(m_dm.LoadConfigFile(FromNativePath(path)));
}

TEST_F(DataManagerTest, StartUpLoadRemovesTheTemporaryFilesOfCutShortSaves) {
    const std::string path = m_dir.File("config.ml");
    ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(path)));
    for (const char* name : {"config.ml.tmpAbCdEf", "config.ml.tmp012345"})
        WriteFileBytes(m_dir.File(name), "half a save");
    WriteFileBytes(m_dir.File("config.ml.tmpnotes"), "someone else's");
    WriteFileBytes(m_dir.File("config.ml.bad"), "kept");
    CAtomicFile writing; // a save of this process that is under way
    ASSERT_TRUE(writing.Open(FromNativePath(m_dir.File("config.ml"))));
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("config.ml.tmpAbCdEf")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("config.ml.tmp012345")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("config.ml.tmpnotes")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("config.ml.bad")));
    EXPECT_TRUE(std::filesystem::exists(writing.TempPath()));
}

TEST_F(DataManagerTest, ASyntaxErrorResetsToDefaultsAndIsMovedAside) {
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, "\t<project>\n\t\tid=1\n\t</configuration>\n");
    m_dm.m_Options.m_nSearchDepth = 40;
    EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(m_dm.m_Options.m_nSearchDepth, 100);
    EXPECT_FALSE(ReadFileBytes(path + ".bad").empty());
}

TEST_F(DataManagerTest, PasswordGoesToTheSecretStoreWhenOneRuns) {
    struct Case {
        bool available;
        bool fileHoldsEmptyPassword;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.available);
        m_store.SetAvailable(c.available);
        m_dm.m_Options.m_Proxy.m_strServer = u"proxy.local:3128";
        m_dm.m_Options.m_Proxy.m_strUser = u"alice";
        m_dm.m_Options.m_Proxy.m_strPassword = u"s3cret pass";
        const std::string path = m_dir.File("config.ml");
        ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(path)));
        const std::string text = ReadFileBytes(path);
        EXPECT_EQ(text.find("s3cret"), std::string::npos);
        EXPECT_EQ(text.find("password=\"\" ") != std::string::npos, c.fileHoldsEmptyPassword);
        m_dm.m_Options.m_Proxy = CProxyConfig();
        ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(path)));
        EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strPassword, u"s3cret pass");
        EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strServer, u"proxy.local:3128");
    }
}

TEST_F(DataManagerTest, EachDataFolderKeepsItsOwnProxyPassword) {
    m_store.SetAvailable(true);
    const struct {
        std::string folder;
        const char16_t* password;
    } folders[] = {{m_dir.File("a"), u"alice's"}, {m_dir.File("b"), u"bob's"}};
    for (const auto& f : folders) {
        ASSERT_EQ(::mkdir(f.folder.c_str(), 0700), 0);
        m_dm.m_Options.m_Proxy.m_strUser = u"user";
        m_dm.m_Options.m_Proxy.m_strPassword = f.password;
        ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(f.folder + "/config.ml")));
    }
    EXPECT_EQ(m_store.GetCount(), 2);
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        m_dm.m_Options.m_Proxy = CProxyConfig();
        ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(f.folder + "/config.ml")));
        EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strPassword, f.password);
        EXPECT_EQ(ReadFileBytes(f.folder + "/config.ml").find("password=\"\" ") != std::string::npos, true);
    }
    // Clearing one folder's password leaves the other's.
    m_dm.m_Options.m_Proxy.m_strPassword.Empty();
    ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(folders[1].folder + "/config.ml")));
    EXPECT_EQ(m_store.GetCount(), 1);
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(folders[0].folder + "/config.ml")));
    EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strPassword, u"alice's");
}

TEST_F(DataManagerTest, TheStoreIsAskedOnlyWhenThereIsAProxyPasswordToKeep) {
    m_store.SetAvailable(true);
    const CString path = m_dir.WFile("config.ml");
    struct Case {
        const char* name;
        const char16_t* server;
        const char16_t* user;
        const char16_t* password;
        int saveCalls; // a save of these settings
        int loadCalls; // the load of the file that save wrote
    };
    const Case cases[] = {
        {"no proxy", u"", u"", u"", 0, 0},
        {"a proxy without a password", u"proxy.local:3128", u"", u"", 0, 2},
        {"a password without a proxy stays in the file", u"", u"", u"pw", 0, 0},
        {"a proxy password", u"proxy.local:3128", u"alice", u"pw", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dm.m_Options.m_Proxy = CProxyConfig();
        m_dm.m_Options.m_Proxy.m_strServer = c.server;
        m_dm.m_Options.m_Proxy.m_strUser = c.user;
        m_dm.m_Options.m_Proxy.m_strPassword = c.password;
        m_store.ResetCalls();
        ASSERT_TRUE(m_dm.SaveConfigFile(path));
        EXPECT_EQ(m_store.GetCalls().Total(), c.saveCalls); // the availability test counts too
        m_store.ResetCalls();
        m_dm.m_Options.m_Proxy = CProxyConfig();
        ASSERT_TRUE(m_dm.LoadConfigFile(path));
        EXPECT_EQ(m_store.GetCalls().Total(), c.loadCalls);
        EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strPassword, c.password);
        EXPECT_EQ(ReadFileBytes(NativePath(path)).find("pw"), std::string::npos);
    }
    // The last case's password is held until the user clears it.
    EXPECT_EQ(m_store.GetCount(), 1);
    m_dm.m_Options.m_Proxy.m_strPassword.Empty();
    ASSERT_TRUE(m_dm.SaveConfigFile(path));
    EXPECT_EQ(m_store.GetCount(), 0);
}

TEST_F(DataManagerTest, WithoutAnInstalledStoreNoSecretStoreIsUsed) {
    // What every test and benchmark gets unless it installs the in-memory store: never the
    // desktop store of whoever runs them.
    SetProxySecretStore(nullptr);
    EXPECT_EQ(GetProxySecretStore(), nullptr);
    m_dm.m_Options.m_Proxy.m_strUser = u"alice";
    m_dm.m_Options.m_Proxy.m_strPassword = u"s3cret";
    const std::string path = m_dir.File("config.ml");
    ASSERT_TRUE(m_dm.SaveConfigFile(FromNativePath(path)));
    EXPECT_EQ(ReadFileBytes(path).find("password=\"\" "), std::string::npos);
    m_dm.m_Options.m_Proxy = CProxyConfig();
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strPassword, u"s3cret");
}

namespace {

// A store whose lookup fails with something that is not a standard exception.
class CThrowingSecretStore final : public ISecretStore {
public:
    bool IsAvailable() override { return true; }
    bool StoreSecret(const CSecretKey&, const CString&) override { return true; }
    bool LookupSecret(const CSecretKey&, CString&) override { throw 42; }
    bool ClearSecret(const CSecretKey&) override { return true; }
};

} // namespace

TEST_F(DataManagerTest, ALoadThatThrowsAnythingFailsAndResetsToDefaults) {
    std::string text = ReadFileBytes(kFixture);
    text.replace(text.find("user=\"\" "), 8, "user=\"alice\" ");
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, text);
    CThrowingSecretStore store;
    SetProxySecretStore(&store);
    m_dm.m_Options.m_nSearchDepth = 40;
    EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
    EXPECT_EQ(m_dm.m_Options.m_nSearchDepth, 100);
    EXPECT_EQ(m_dm.m_arrProjects.GetSize(), 0);
    EXPECT_FALSE(m_dm.GetConfigFileProblem().IsEmpty());
}

TEST_F(DataManagerTest, ProxySettingsCarryCredentialsOnlyWithAUser) {
    CProxyConfig proxy;
    proxy.m_strServer = u"10.0.0.1:3128";
    proxy.m_strPassword = u"pw";
    CProxySettings s = proxy.GetProxySettings();
    EXPECT_EQ(s.m_strServer, u"10.0.0.1:3128");
    EXPECT_EQ(s.m_nPort, 8080);
    EXPECT_TRUE(s.m_strUser.IsEmpty());
    EXPECT_TRUE(s.m_strPassword.IsEmpty());
    proxy.m_strUser = u"bob";
    s = proxy.GetProxySettings();
    EXPECT_EQ(s.m_strUser, u"bob");
    EXPECT_EQ(s.m_strPassword, u"pw");
}

TEST_F(DataManagerTest, MakeUniqueProjectName) {
    struct Case {
        std::vector<CString> existing;
        CString base;
        CString expected;
    };
    const Case cases[] = {
        {{u"Project 1", u"project 2"}, u"", u"Project 3"},
        {{u"Project 3", u"Project 4"}, u"", u"Project 5"},
        {{u"Project 3"}, u"", u"Project 2"},
        {{u"Shoes", u"Shoes (1)"}, u"Shoes", u"Shoes (2)"},
        {{u"SHOES"}, u"shoes", u"shoes (1)"},
        {{}, u"Boots", u"Boots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.expected.str()));
        m_dm.ResetToDefaults();
        int id = 1;
        for (const auto& name : c.existing)
            m_dm.m_arrProjects.Add(MakeProject(id++, name.GetString()));
        EXPECT_EQ(m_dm.MakeUniqueProjectName(c.base), c.expected);
    }
}

TEST_F(DataManagerTest, NeedsRenumberingAndRenumber) {
    struct Case {
        std::vector<int> ids;
        int idCount;
        bool expected;
        std::string logged;
    };
    const Case cases[] = {
        {{1, 2, 2}, 5, true, "dup id, prj idx: 2 1"},
        {{1, 2, 7}, 5, true, ""},
        {{1, 2, 3}, 3, false, ""},
        {{1, -1}, 3, true, ""}, // -1 is the greatest id as unsigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.size());
        m_dm.ResetToDefaults();
        for (int id : c.ids)
            m_dm.m_arrProjects.Add(MakeProject(id, u"p"));
        g_nIdCount = c.idCount;
        CLogCapture capture;
        EXPECT_EQ(m_dm.NeedsRenumbering(), c.expected);
        if (!c.logged.empty()) {
            EXPECT_NE(capture.Text().find(c.logged), std::string::npos) << capture.Text();
        }
    }
    m_dm.m_bIdsRenumbered = 0;
    m_dm.RenumberProjectIds();
    EXPECT_EQ(m_dm.m_arrProjects[0].m_nId, 1);
    EXPECT_EQ(m_dm.m_arrProjects[1].m_nId, 2);
    EXPECT_EQ(g_nIdCount, 2);
    EXPECT_EQ(m_dm.m_bIdsRenumbered, 1);
}

TEST_F(DataManagerTest, DeleteProjectRemovesItEvenWhenItsFilesCannotBeDeleted) {
    m_dm.m_arrProjects.Add(MakeProject(1, u"A"));
    m_dm.m_arrProjects.Add(MakeProject(2, u"B"));
    EXPECT_FALSE(m_dm.DeleteProject(5));
    EXPECT_FALSE(m_dm.DeleteProject(0)); // never analysed: no files to delete
    ASSERT_EQ(m_dm.m_arrProjects.GetSize(), 1);
    EXPECT_EQ(m_dm.m_arrProjects[0].m_strName, u"B");
}

TEST_F(DataManagerTest, DetailLoadsFailCleanly) {
    m_dm.m_arrProjects.Add(MakeProject(1, u"A"));
    m_dm.m_nDetailProject = 0;
    m_dm.m_KeywordDetail.m_nTotalResults = 5;
    EXPECT_FALSE(m_dm.LoadKeywordDetail(3, 0));
    EXPECT_EQ(m_dm.m_KeywordDetail.m_nTotalResults, 5);
    EXPECT_FALSE(m_dm.LoadKeywordDetail(0, 1 << 20));
    EXPECT_EQ(m_dm.m_KeywordDetail.m_nTotalResults, 0);
    EXPECT_EQ(m_dm.m_nDetailProject, -1);
}

TEST_F(DataManagerTest, LoadedProjectsStartWithoutALastAnalysisLocation) {
    std::string text = ReadFileBytes(kFixture);
    text.replace(text.find("\t\t\tcountry=\"\" "), 14, "\t\t\tcountry=\"US\" ");
    const std::string path = m_dir.File("config.ml");
    WriteFileBytes(path, text);
    ASSERT_TRUE(m_dm.LoadConfigFile(FromNativePath(path)));
    ASSERT_EQ(m_dm.m_arrProjects.GetSize(), 1);
    EXPECT_TRUE(m_dm.m_arrProjects[0].m_LastAnalyzeConfig.m_strCountry.IsEmpty());
}

TEST_F(DataManagerTest, EveryItemButTheVersionIsRequired) {
    // Each line of the golden file in turn: a key line is dropped, an opening tag drops its
    // whole node. Only "version" may be missing.
    const std::string golden = ReadFileBytes(kFixture);
    std::vector<std::string> lines;
    for (size_t at = 0; at < golden.size();) {
        size_t end = golden.find("\r\n", at);
        lines.push_back(golden.substr(at, end - at));
        at = end + 2;
    }
    // The first line from `from` on that reads `text`; lines.size() when none does.
    const auto find = [&lines](const std::string& text, size_t from) {
        while (from < lines.size() && lines[from] != text)
            ++from;
        return from;
    };
    const size_t projectEnd = find("\t</project>", 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t tab = line.find_first_not_of('\t');
        // Closing tags go with their node; a file without projects is a valid one.
        if (line.compare(tab, 2, "</") == 0 || line == "\tversion=65537" || line == "\t<project>")
            continue;
        SCOPED_TRACE(line);
        size_t last = i;
        if (line[tab] == '<') {
            const std::string close = line.substr(0, tab) + "</" + line.substr(tab + 1);
            last = find(close, i);
            ASSERT_LT(last, lines.size());
        }
        std::string text;
        for (size_t j = 0; j < lines.size(); ++j)
            if (j < i || j > last)
                text += lines[j] + "\r\n";
        const std::string path = m_dir.File("config.ml");
        WriteFileBytes(path, text);
        m_dm.ResetToDefaults();
        EXPECT_FALSE(m_dm.LoadConfigFile(FromNativePath(path)));
        // A fault inside the project keeps no project; after it, the project read stays.
        EXPECT_EQ(m_dm.m_arrProjects.GetSize(), i < projectEnd ? 0 : 1);
    }
}

TEST_F(DataManagerTest, APasswordTheStoreCouldNotGiveIsNotClearedByTheNextSave) {
    const CString path = m_dir.WFile("config.ml");
    m_store.SetAvailable(true);
    m_dm.m_Options.m_Proxy.m_strUser = u"alice";
    m_dm.m_Options.m_Proxy.m_strPassword = u"s3cret";
    ASSERT_TRUE(m_dm.SaveConfigFile(path));
    // The store does not answer at start-up (a locked keyring, no session yet)...
    m_store.SetAvailable(false);
    ASSERT_TRUE(m_dm.LoadConfigFile(path));
    EXPECT_TRUE(m_dm.m_Options.m_Proxy.m_strPassword.IsEmpty());
    // ...but does when the program saves again: the password it holds must survive.
    m_store.SetAvailable(true);
    ASSERT_TRUE(m_dm.SaveConfigFile(path));
    ASSERT_TRUE(m_dm.LoadConfigFile(path));
    EXPECT_EQ(m_dm.m_Options.m_Proxy.m_strPassword, u"s3cret");
    // A password cleared by the user after it was stored again is cleared in the store too.
    m_dm.m_Options.m_Proxy.m_strPassword = u"new";
    ASSERT_TRUE(m_dm.SaveConfigFile(path));
    m_dm.m_Options.m_Proxy.m_strPassword.Empty();
    ASSERT_TRUE(m_dm.SaveConfigFile(path));
    ASSERT_TRUE(m_dm.LoadConfigFile(path));
    EXPECT_TRUE(m_dm.m_Options.m_Proxy.m_strPassword.IsEmpty());
}

TEST_F(DataManagerTest, StatisticsLoadWhateverNumberOfLoaderThreadsStarts) {
    if (std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "the statistics load in one thread here";
    for (int p = 0; p < 12; ++p) {
        CQLProject project = MakeProject(p + 1, CString::FromAscii("P" + std::to_string(p)).GetString());
        ASSERT_TRUE(project.CreateFolder());
        project.m_PrjStat.m_tLastUpdate = 1000 + p;
        ASSERT_TRUE(project.SaveProjectStats());
        project.m_PrjStat.Clear();
        m_dm.m_arrProjects.Add(project);
    }
    // None, or one, of the loader threads starts; the caller loads the rest itself.
    for (const int allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        for (int p = 0; p < m_dm.m_arrProjects.GetSize(); ++p)
            m_dm.m_arrProjects[p].m_PrjStat.Clear();
        RefusedThreadStarts refused(allowed);
        EXPECT_TRUE(m_dm.LoadAllProjectStats());
        EXPECT_EQ(refused.Refused(), 1) << "no further start is tried after a refusal";
        for (int p = 0; p < m_dm.m_arrProjects.GetSize(); ++p)
            EXPECT_EQ(m_dm.m_arrProjects[p].m_PrjStat.m_tLastUpdate, 1000 + p) << p;
    }
}
