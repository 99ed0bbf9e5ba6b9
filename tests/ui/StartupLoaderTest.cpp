#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "engine/QuillaryDataManager.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "ui/model/StartupData.h"
#include "ui/model/StartupLoader.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }

struct FakeData : IStartupData {
    bool regionOk = true, configOk = true, templatesOk = true, saveOk = true;
    int projects = 0;
    std::vector<std::string> calls;
    bool LoadRegionData(const CString& path) override {
        calls.push_back("region " + U8(path));
        return regionOk;
    }
    bool LoadConfigFile(const CString& path) override {
        calls.push_back("config " + U8(path));
        return configOk;
    }
    void ResetToDefaults() override { calls.push_back("reset"); }
    void LoadAllProjectStats() override { calls.push_back("stats"); }
    int GetProjectCount() const override { return projects; }
    uint32_t GetProjectId(int index) const override { return 40 + static_cast<uint32_t>(index); }
    bool LoadTemplates(const CString& folder) override {
        calls.push_back("templates " + U8(folder));
        return templatesOk;
    }
    bool SaveConfigFile(const CString& path) override {
        calls.push_back("save " + U8(path));
        return saveOk;
    }
};

struct FakeWindow : IStartupWindow {
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    void HideMainControls() override { calls.push_back("hide controls"); }
    void HideLowerPane() override { calls.push_back("hide lower"); }
    void FillProjectTree() override { calls.push_back("fill tree"); }
    void SelectProjectById(uint32_t id) override { calls.push_back("select " + std::to_string(id)); }
    void PostNewProject() override { calls.push_back("new"); }
    void QuitAfterStartup() override { calls.push_back("quit"); }
    void ShowMessage(const CString& text, unsigned) override { messages.push_back(U8(text)); }
};

CStartupFolders Folders(const std::string& data) {
    CStartupFolders f;
    f.dataStatus = DataFolderStatus::Ok;
    f.dataFolder = data + "/";
    f.programFolder = FromNativePath("/prog/");
    return f;
}

const char* const k193 = "Installation is corrupted. \n Please download the latest version and reinstall.";

} // namespace

TEST(StartupLoader, LoadsInOrderAndSelectsTheFirstProject) {
    FakeData data;
    data.projects = 2;
    FakeWindow window;
    CStartupLoader loader;
    ASSERT_TRUE(loader.LoadStartupData(data, window, Folders("/d")));
    EXPECT_EQ(data.calls, (std::vector<std::string>{"region /prog/regiondata.bin", "config /d/config.ml", "stats",
                                                    "templates /prog/template"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"fill tree", "select 40"}));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(loader.SaveConfigAtClose(data, window));
    EXPECT_EQ(data.calls.back(), "save /d/config.ml");
}

TEST(StartupLoader, NoProjectHidesTheViewsAndPostsNewOnce) {
    FakeData data;
    FakeWindow window;
    CStartupLoader loader;
    ASSERT_TRUE(loader.LoadStartupData(data, window, Folders("/d")));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"hide controls", "hide lower", "new"}));
}

TEST(StartupLoader, UnreadableInstallationShows193QuitsAndNeverSaves) {
    ErrorLogSwitch log(false);
    struct Case {
        const char* name;
        bool region, templates;
        std::vector<std::string> windowCalls;
    };
    const Case cases[] = {
        {"region data", false, true, {"quit"}},
        {"templates", true, false, {"hide controls", "hide lower", "quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeData data;
        data.regionOk = c.region;
        data.templatesOk = c.templates;
        FakeWindow window;
        CStartupLoader loader;
        EXPECT_FALSE(loader.LoadStartupData(data, window, Folders("/d")));
        EXPECT_EQ(window.calls, c.windowCalls);
        EXPECT_EQ(window.messages, (std::vector<std::string>{k193}));
        EXPECT_FALSE(loader.CanSaveConfig());
        EXPECT_TRUE(loader.SaveConfigAtClose(data, window));
        for (const std::string& call : data.calls)
            EXPECT_NE(call.rfind("save", 0), 0u) << call;
    }
}

TEST(StartupLoader, NoDataFolderShowsOneMessageAndSavesNothing) {
    ErrorLogSwitch log(false);
    FakeData data;
    FakeWindow window;
    CStartupFolders folders = Folders("/nowhere");
    folders.dataStatus = DataFolderStatus::CreateFailed;
    folders.dataError = EACCES;
    CStartupLoader loader;
    ASSERT_TRUE(loader.LoadStartupData(data, window, folders));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("/nowhere/"), std::string::npos);
    EXPECT_NE(window.messages[0].find("Permission denied"), std::string::npos);
    EXPECT_EQ(data.calls,
              (std::vector<std::string>{"region /prog/regiondata.bin", "reset", "stats", "templates /prog/template"}));
    EXPECT_TRUE(loader.GetConfigPath().IsEmpty());
    EXPECT_TRUE(loader.SaveConfigAtClose(data, window));
    EXPECT_EQ(data.calls.back(), "templates /prog/template");
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST(StartupLoader, FailedSaveNamesThePath) {
    FakeData data;
    data.saveOk = false;
    FakeWindow window;
    CStartupLoader loader;
    ASSERT_TRUE(loader.LoadStartupData(data, window, Folders("/d")));
    EXPECT_FALSE(loader.SaveConfigAtClose(data, window));
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Failed in creating /d/config.ml"}));
}

TEST(StartupLoader, ConfigThatFailedToLoadIsNeverSavedWhileStillInPlace) {
    ErrorLogSwitch log(false);
    TempDir dir;
    WriteFileBytes(dir.File("config.ml"), "not a config");
    FakeData data;
    data.configOk = false; // the fake cannot move it aside
    FakeWindow window;
    CStartupLoader loader;
    ASSERT_TRUE(loader.LoadStartupData(data, window, Folders(dir.path())));
    EXPECT_NE(std::find(data.calls.begin(), data.calls.end(), "reset"), data.calls.end());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(loader.CanSaveConfig());
    EXPECT_TRUE(loader.SaveConfigAtClose(data, window));
    EXPECT_EQ(ReadFileBytes(dir.File("config.ml")), "not a config");
}

// The real data manager: region data and templates from a program folder, config.ml from a data
// folder of the test's own.
class StartupWithDataManager : public testing::Test {
protected:
    void SetUp() override {
        m_program = std::make_unique<TempDir>();
        m_data = std::make_unique<TempDir>();
        const std::string region = ReadFileBytes(std::string(VARNOLT_SOURCE_DIR) + "/data/regiondata.bin");
        WriteFileBytes(m_program->File("regiondata.bin"), region);
        ::mkdir(m_program->File("template").c_str(), 0700);
        m_folders.dataStatus = DataFolderStatus::Ok;
        m_folders.dataFolder = m_data->path() + "/";
        m_folders.programFolder = FromNativePath(m_program->path() + "/");
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }
    std::unique_ptr<TempDir> m_program, m_data;
    CStartupFolders m_folders;
    ErrorLogSwitch m_log{false};
};

TEST_F(StartupWithDataManager, DamagedRegionDataLeavesConfigByteIdentical) {
    const std::string config = "kept as it is";
    WriteFileBytes(m_data->File("config.ml"), config);
    for (const std::string& region : {std::string(), std::string("RGN\x01\x02", 5)}) {
        SCOPED_TRACE(region.size());
        WriteFileBytes(m_program->File("regiondata.bin"), region);
        CDataManagerStartup data(CQuillaryDataManager::GetInstance());
        FakeWindow window;
        CStartupLoader loader;
        EXPECT_FALSE(loader.LoadStartupData(data, window, m_folders));
        EXPECT_EQ(window.messages, (std::vector<std::string>{k193}));
        EXPECT_EQ(window.calls, (std::vector<std::string>{"quit"}));
        loader.SaveConfigAtClose(data, window);
        EXPECT_EQ(ReadFileBytes(m_data->File("config.ml")), config);
    }
    ::unlink(m_program->File("regiondata.bin").c_str());
    CDataManagerStartup data(CQuillaryDataManager::GetInstance());
    FakeWindow window;
    CStartupLoader loader;
    EXPECT_FALSE(loader.LoadStartupData(data, window, m_folders));
    EXPECT_EQ(ReadFileBytes(m_data->File("config.ml")), config);
}

TEST_F(StartupWithDataManager, MissingTemplateFolderStopsButAnEmptyOneGoesOn) {
    CDataManagerStartup data(CQuillaryDataManager::GetInstance());
    {
        FakeWindow window;
        CStartupLoader loader;
        EXPECT_TRUE(loader.LoadStartupData(data, window, m_folders));
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(window.calls.back(), "new");
    }
    ::rmdir(m_program->File("template").c_str());
    FakeWindow window;
    CStartupLoader loader;
    EXPECT_FALSE(loader.LoadStartupData(data, window, m_folders));
    EXPECT_EQ(window.messages, (std::vector<std::string>{k193}));
    EXPECT_EQ(window.calls.back(), "quit");
    EXPECT_FALSE(loader.CanSaveConfig());
}

TEST_F(StartupWithDataManager, BadConfigIsMovedAsideAndThenSaved) {
    WriteFileBytes(m_data->File("config.ml"), "<project>\n");
    CDataManagerStartup data(CQuillaryDataManager::GetInstance());
    FakeWindow window;
    CStartupLoader loader;
    ASSERT_TRUE(loader.LoadStartupData(data, window, m_folders));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(ReadFileBytes(m_data->File("config.ml.bad")), "<project>\n");
    ASSERT_TRUE(loader.CanSaveConfig());
    EXPECT_TRUE(loader.SaveConfigAtClose(data, window));
    EXPECT_TRUE(CQuillaryDataManager::GetInstance().LoadConfigFile(m_data->WFile("config.ml")));
    EXPECT_EQ(ReadFileBytes(m_data->File("config.ml.bad")), "<project>\n");
}

TEST(StartupFolders, DataFolderComesFromXdgDataHome) {
    TempDir dir;
    ScopedEnv env("XDG_DATA_HOME", dir.path().c_str());
    CStartupFolders folders = GetStartupFolders();
    EXPECT_EQ(folders.dataStatus, DataFolderStatus::Ok);
    EXPECT_EQ(folders.dataFolder, dir.path() + "/Varnolt/");
}
