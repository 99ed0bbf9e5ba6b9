#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FixtureSearchServer.h"
#include "engine/ADThreadManager.h"
#include "engine/AnalysisRun.h"
#include "engine/AnalyzeProgressDlg.h"
#include "engine/CaptchaPrompt.h"
#include "engine/InputValidateCodeDlg.h"
#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Clock.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/DataFolder.h"
#include "support/EngineRunSettings.h"
#include "support/ErrorLogSwitch.h"
#include "support/FakeAddressResolver.h"
#include "support/ScopedEnv.h"
#include "support/LoopbackWorker.h"
#include "support/StopNotifyRecorder.h"
#include "support/TestServer.h"
#include "support/TestProject.h"

namespace {

CString W(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }

// The user in front of the captcha window, on the user-interface thread: the first try is
// blanks, which the window refuses, then the characters of the picture.
class CUserAtTheWindow : public ICaptchaPrompt {
public:
    explicit CUserAtTheWindow(std::string answer) : m_answer(std::move(answer)) {}

    void Ask(std::shared_ptr<CCaptchaRequest> request) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waiting.push_back(std::move(request));
    }
    // One step of the user-interface thread's event handling.
    void Dispatch() {
        std::shared_ptr<CCaptchaRequest> request;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_waiting.empty())
                return;
            request = m_waiting.front();
            m_waiting.pop_front();
        }
        ++m_nAsked;
        m_bSawImage = m_bSawImage || !request->GetImage().empty();
        CInputValidateCodeDlg window(request);
        window.m_strCode = u"   ";
        m_nRefused += window.OnSubmit() ? 0 : 1;
        window.m_strCode = W(" " + m_answer + " ");
        EXPECT_TRUE(window.OnSubmit());
    }

    int m_nAsked = 0;
    int m_nRefused = 0;
    bool m_bSawImage = false;

private:
    std::string m_answer;
    std::mutex m_lock;
    std::deque<std::shared_ptr<CCaptchaRequest>> m_waiting;
};

// What the engine should have stored for a keyword: the fixture server's pages, parsed and
// merged page by page as long as the next-page rule asks for more.
CKeywordResultData Served(const std::string& keyword, int perPage) {
    CKeywordResultData data;
    for (int page = 1;; ++page) {
        CSearchPageResult parsed;
        const std::string html = CFixtureSearchServer::ResultPage(keyword, (page - 1) * perPage, perPage);
        EXPECT_EQ(ParseSearchPage(parsed, W(html)), 0);
        const int adsBefore = data.m_arrAds.GetSize();
        if (parsed.m_nTotalResults > data.m_nTotalResults)
            data.m_nTotalResults = parsed.m_nTotalResults;
        data.MergeSearchResults(parsed.m_arrResults, perPage, page);
        data.MergeAds(parsed.m_arrAds, page);
        if (!IsNextPageWanted(parsed, page, adsBefore, data.m_arrAds.GetSize(), data.m_arrResults.GetSize(),
                              data.m_nTotalResults, GetSearchDepth()))
            return data;
    }
}

void ExpectStoredAsServed(const CKeywordResultData& stored, const CKeywordResultData& served) {
    EXPECT_EQ(stored.m_nTotalResults, served.m_nTotalResults);
    ASSERT_EQ(stored.m_arrResults.GetSize(), served.m_arrResults.GetSize());
    for (int i = 0; i < served.m_arrResults.GetSize(); ++i) {
        EXPECT_EQ(stored.m_arrResults[i].m_strUrl, served.m_arrResults[i].m_strUrl);
        EXPECT_EQ(stored.m_arrResults[i].m_strTitle, served.m_arrResults[i].m_strTitle);
        EXPECT_EQ(stored.m_arrResults[i].m_nPosition, served.m_arrResults[i].m_nPosition);
    }
    ASSERT_EQ(stored.m_arrAds.GetSize(), served.m_arrAds.GetSize());
    for (int i = 0; i < served.m_arrAds.GetSize(); ++i) {
        EXPECT_EQ(stored.m_arrAds[i].m_strDisplayUrl, served.m_arrAds[i].m_strDisplayUrl);
        EXPECT_EQ(stored.m_arrAds[i].m_strTitle, served.m_arrAds[i].m_strTitle);
        EXPECT_EQ(stored.m_arrAds[i].m_nPage, served.m_arrAds[i].m_nPage);
        EXPECT_EQ(stored.m_arrAds[i].m_bTopSpot, served.m_arrAds[i].m_bTopSpot);
    }
}

class AnalysisRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineRunSettings(20);
        COptionData& options = g_pDataManager->m_Options;
        options.m_nThreadLimitCount = 3;
        // One try: the silent keyword is then searched once, among the first three searches.
        options.m_nTimeoutRetryCount = 1;
        options.m_nTimeoutLen = 5;
        // The page fetch of the server-list service asks its probe host first.
        m_previousProbe = SetHostResolver([](const std::string&) { return true; });
        m_engine.SetCaptchaPrompt(&m_user);
    }
    void TearDown() override {
        JoinDownloadThreads();
        SetHostResolver(m_previousProbe);
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_bCancel = 0;
        g_AnalyzeProgressDlg.m_pDisabledWnd = nullptr;
    }

    int AddProject(int id, const char16_t* name, const std::vector<std::string>& keywords) {
        TestProject setup = UsProject(id, name, {});
        setup.country = u"us";
        setup.folder = m_data.Dir().WPath() + u"/" + name;
        for (const std::string& k : keywords)
            setup.keywords.push_back(W(k).str());
        return ::AddProject(*g_pDataManager, setup);
    }
    static CQLProject& Project(int index) { return g_pDataManager->m_arrProjects[index]; }
    static bool Written(int index) {
        return std::filesystem::exists(NativePath(Project(index).GetKeywordStatPath())) ||
               std::filesystem::exists(NativePath(Project(index).GetPrjStatPath()));
    }

    // The main window's part while the workers run: its event handling answers the captcha
    // window and passes a Cancel of the progress window on to the engine.
    void Dispatch() {
        m_user.Dispatch();
        for (; m_notified < m_mainWindow.m_posted.size(); ++m_notified)
            if (m_mainWindow.m_posted[m_notified].first == MFN_STOP_ANALYSIS)
                m_engine.RequestStop();
    }

    DataFolder m_data;
    HostResolver m_previousProbe;
    CUserAtTheWindow m_user{"varnolt"};
    CStopNotifyRecorder m_mainWindow;
    size_t m_notified = 0;
    CADThreadManager m_engine;
};

TEST_F(AnalysisRunTest, TwoProjectsAreSearchedOnThreeAddressesAndTheFinishedOneIsWritten) {
    ErrorLogSwitch quiet(false);
    CFixtureOptions options;
    options.port = 0;
    options.addresses = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    // One captcha among the run's searches, never on the silent keyword's (the server would hold
    // it): every worker waits while it is answered.
    options.captchaEvery = 6;
    options.silentKeywords = {"never answered"};
    // The search host resolves to one address; the service adds the other two.
    options.serviceHosts = {"127.0.0.1", "127.0.0.2"};
    CFixtureSearchServer server(options);
    ASSERT_TRUE(server.Start());
    const std::string port = std::to_string(server.Port());
    ScopedEnv searchPort("VARNOLT_SEARCH_PORT", port.c_str());
    ScopedEnv service("VARNOLT_SERVICE_URL", ("http://127.0.0.1:" + port + "/list?").c_str());
    FakeAddressResolver searchHost(true, {"127.0.0.3"});

    const std::vector<std::string> shoes = {"red shoes", "blue shoes", "running shoes", "shoe repair"};
    // Last in the list, so the first item taken: the queue is worked from its end.
    const std::vector<std::string> garden = {"garden chairs", "garden hose", "never answered"};
    const int a = AddProject(11, u"shoes", shoes);
    const int b = AddProject(12, u"garden", garden);
    AddProject(13, u"not chosen", {"ignored"});

    // The server list is fetched on the real clock; the workers then run on the test clock, so
    // the silent keyword's try is waited out without waiting. The user-interface thread's wait
    // sleeps for real, leaving the test clock to the workers.
    std::optional<CClockOverride> testClock;
    CTestClock clock(0, 1'700'000'000);
    g_pDataManager->m_Options.m_nTimeoutLen = 600;
    CAnalysisRunSteps steps;
    steps.beforeStart = [&] {
        testClock.emplace(clock);
        for (int i = 0; i < 3; ++i)
            m_engine.m_arrThreads.push_back(
                std::make_unique<CLoopbackWorker>(&m_engine, std::chrono::milliseconds(500)));
    };
    steps.wait = [&] {
        while (m_engine.GetRunningThreadCount() > 0) {
            Dispatch();
            m_engine.RefreshProgressUI();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    ASSERT_TRUE(RunAnalysis(
        m_engine, {12, 11}, &m_mainWindow, [this] { Dispatch(); }, steps));
    testClock.reset();
    server.Stop();

    EXPECT_EQ(m_engine.GetRunningThreadCount(), 0);
    EXPECT_EQ(m_engine.m_arrThreads.size(), 3u);
    EXPECT_EQ(m_engine.m_arrServers.size(), 3u) << "the looked-up address, then the service's";
    EXPECT_EQ(g_pDataManager->m_HostData.m_nListValue, 7);
    EXPECT_FALSE(g_AnalyzeProgressDlg.IsWindowOpen());
    EXPECT_EQ(g_AnalyzeProgressDlg.m_pDisabledWnd, nullptr);
    ASSERT_FALSE(m_mainWindow.m_enables.empty());
    EXPECT_FALSE(m_mainWindow.m_enables.front()) << "disabled while the run lasts";
    EXPECT_TRUE(m_mainWindow.m_enables.back()) << "enabled again at its end";

    const CFixtureStats stats = server.Stats();
    EXPECT_GE(stats.captchas, 1u);
    EXPECT_GE(stats.answers, 1u);
    EXPECT_GE(m_user.m_nAsked, 1);
    EXPECT_EQ(m_user.m_nRefused, m_user.m_nAsked) << "blanks never reach the page";
    EXPECT_TRUE(m_user.m_bSawImage);

    // The finished project: both files, every keyword as the server sent it.
    ASSERT_TRUE(Written(a));
    CKeywordStatData stored;
    ASSERT_TRUE(LoadKeywordStatFile(stored, Project(a).GetKeywordStatPath()));
    EXPECT_EQ(stored.m_mapKeywords.GetCount(), static_cast<int>(shoes.size()));
    for (const std::string& keyword : shoes) {
        SCOPED_TRACE(keyword);
        CKeywordResultData data;
        ASSERT_TRUE(stored.m_mapKeywords.Lookup(W(keyword), data));
        ExpectStoredAsServed(data, Served(keyword, 20));
    }
    EXPECT_GT(stored.m_mapDomains.GetCount(), 0) << "competitors were built";
    EXPECT_GT(Project(a).m_PrjStat.m_tLastUpdate, 0) << "the summary was read back after the run";

    // The project with the keyword that never came back is not written in this run.
    EXPECT_FALSE(Written(b));
    EXPECT_GT(Project(b).m_nKeywordsLeft, 0);
    EXPECT_FALSE(Written(2));
}

TEST_F(AnalysisRunTest, CancelWhileWorkersWaitForPagesEndsTheRunWithinAboutASecond) {
    ErrorLogSwitch quiet(false);
    CFixtureOptions options;
    options.port = 0;
    options.addresses = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    options.silentKeywords = {"a", "b", "c", "d"};
    CFixtureSearchServer server(options);
    ASSERT_TRUE(server.Start());
    const std::string port = std::to_string(server.Port());
    ScopedEnv searchPort("VARNOLT_SEARCH_PORT", port.c_str());
    ScopedEnv service("VARNOLT_SERVICE_URL", nullptr);
    SetServiceUrl(CString());
    FakeAddressResolver searchHost(true, {"127.0.0.1", "127.0.0.2", "127.0.0.3"});
    g_pDataManager->m_Options.m_nTimeoutLen = 60;
    const int p = AddProject(31, u"held", {"a", "b", "c", "d"});

    std::chrono::steady_clock::time_point pressed;
    ASSERT_TRUE(RunAnalysis(m_engine, {31}, &m_mainWindow, [&] {
        // Cancel once every worker waits for its page.
        if (!g_AnalyzeProgressDlg.m_bCancel && server.Stats().searches == 3) {
            g_AnalyzeProgressDlg.OnCancel();
            pressed = std::chrono::steady_clock::now();
        }
        Dispatch();
    }));
    const auto waited = std::chrono::steady_clock::now() - pressed;
    server.Stop();
    EXPECT_TRUE(g_AnalyzeProgressDlg.m_bCancel);
    EXPECT_LT(waited, std::chrono::seconds(5)) << "no worker waited out its time-out";
    EXPECT_EQ(server.Stats().searches, 3u) << "no further try after Cancel";
    EXPECT_FALSE(Written(p));
    EXPECT_FALSE(g_AnalyzeProgressDlg.IsWindowOpen());
}

// The user in front of a search engine that answers every code with a new captcha.
class CPatientUser : public ICaptchaPrompt {
public:
    void Ask(std::shared_ptr<CCaptchaRequest> request) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waiting.push_back(std::move(request));
        ++m_nAsked;
    }
    // Answers every window that shows; true when one was answered.
    bool Answer() {
        std::shared_ptr<CCaptchaRequest> request;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_waiting.empty())
                return false;
            request = m_waiting.front();
            m_waiting.pop_front();
        }
        request->Submit(u"abc");
        return true;
    }
    int Asked() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nAsked;
    }
    bool Showing() {
        std::lock_guard<std::mutex> lock(m_lock);
        return !m_waiting.empty();
    }

private:
    std::mutex m_lock;
    std::deque<std::shared_ptr<CCaptchaRequest>> m_waiting;
    int m_nAsked = 0;
};

TEST_F(AnalysisRunTest, CancelEndsARunOfEndlessCaptchasWithinTwoSeconds) {
    ErrorLogSwitch quiet(false);
    const std::string form = "<html><body><form action=\"/sorry\"><img src=\"/sorry/image\">"
                             "<input name=\"captcha\"><input type=submit name=submit></form></body></html>";
    TestServer server;
    server.Serve("/search", TestServer::Reply(form, 503));
    server.Serve("/sorry", TestServer::Reply(form, 503));
    server.Serve("/sorry/image", TestServer::Reply(std::string("\x89PNG\r\n\x1A\n", 8), 200, "image/png"));
    ASSERT_TRUE(server.Start());
    const std::string port = std::to_string(server.Port());
    ScopedEnv searchPort("VARNOLT_SEARCH_PORT", port.c_str());
    ScopedEnv service("VARNOLT_SERVICE_URL", nullptr);
    SetServiceUrl(CString());
    FakeAddressResolver searchHost(true, {"127.0.0.1"});
    COptionData& options = g_pDataManager->m_Options;
    options.m_nThreadLimitCount = 1;
    options.m_nTimeoutRetryCount = 3;
    options.m_nTimeoutLen = 60;

    const struct {
        const char* name;
        int answers;  // the user answers this many windows, then presses Cancel
        bool showing; // with a captcha window showing
    } cases[] = {{"while a captcha shows", 2, true}, {"after five captchas failed the try", 5, false}};
    int id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_AnalyzeProgressDlg.m_bCancel = 0;
        server.ClearRequests();
        CPatientUser user;
        m_engine.SetCaptchaPrompt(&user);
        m_engine.m_arrThreads.clear();
        const int p = AddProject(++id, u"endless", {"a"});
        int answered = 0;
        std::chrono::steady_clock::time_point pressed;
        ASSERT_TRUE(RunAnalysis(m_engine, {static_cast<uint32_t>(id)}, &m_mainWindow, [&] {
            if (g_AnalyzeProgressDlg.m_bCancel)
                return Dispatch();
            if (answered < c.answers) {
                answered += user.Answer() ? 1 : 0;
            } else if (c.showing ? user.Showing() : server.CountRequests("/sorry") == c.answers) {
                // The last answer's captcha has come back: the try has failed and the worker
                // waits for its next one.
                g_AnalyzeProgressDlg.OnCancel();
                pressed = std::chrono::steady_clock::now();
            }
            Dispatch();
        }));
        const auto waited = std::chrono::steady_clock::now() - pressed;
        EXPECT_TRUE(g_AnalyzeProgressDlg.m_bCancel);
        EXPECT_LT(waited, std::chrono::seconds(2));
        EXPECT_EQ(user.Asked(), c.showing ? c.answers + 1 : 5);
        EXPECT_EQ(server.CountRequests("/search"), 1) << "no further try after Cancel";
        EXPECT_FALSE(Written(p));
    }
    m_engine.SetCaptchaPrompt(&m_user);
}

TEST_F(AnalysisRunTest, FailedServerListEndsTheRunBeforeAnyWorkerStarts) {
    ErrorLogSwitch quiet(false);
    FakeAddressResolver searchHost(false, {});
    const int a = AddProject(21, u"lost", {"a", "b"});
    EXPECT_FALSE(RunAnalysis(m_engine, {21}, &m_mainWindow, [this] { Dispatch(); }));
    EXPECT_TRUE(m_engine.m_arrThreads.empty()) << "no worker was made";
    EXPECT_FALSE(g_AnalyzeProgressDlg.IsWindowOpen());
    ASSERT_FALSE(m_mainWindow.m_enables.empty());
    EXPECT_TRUE(m_mainWindow.m_enables.back());
    EXPECT_FALSE(Written(a));
    EXPECT_EQ(g_pDataManager->m_tLastHostListCheck, 0);
}

TEST_F(AnalysisRunTest, RunWithNothingQueuedStartsTheWorkersAndEnds) {
    // Nothing goes over the network: the run's pumps pass on the test clock.
    CTestClock clock(0, 1'700'000'000);
    CClockOverride useClock(clock);
    FakeAddressResolver searchHost(true, {"127.0.0.1"});
    ScopedEnv service("VARNOLT_SERVICE_URL", nullptr);
    SetServiceUrl(CString());
    ASSERT_TRUE(RunAnalysis(m_engine, {99}, &m_mainWindow, [this] { Dispatch(); }));
    EXPECT_EQ(m_engine.m_arrThreads.size(), 3u);
    for (const auto& worker : m_engine.m_arrThreads)
        EXPECT_EQ(worker->m_nState, CADThread::StateEnded);
    EXPECT_EQ(m_engine.m_arrServers.size(), 1u);
}

} // namespace
