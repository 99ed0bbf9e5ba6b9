#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FixtureSearchServer.h"
#include "engine/ADThread.h"
#include "engine/ADThreadManager.h"
#include "engine/AnalyzeProgressDlg.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "platform/Clock.h"
#include "platform/Utf.h"
#include "support/EngineRunSettings.h"
#include "support/ErrorLogSwitch.h"
#include "support/LoopbackWorker.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestProject.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;

constexpr int64_t kNow = 1'700'000'000;

CString W(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }

// A keyword the fixture server answers with a single, last result page.
std::string OnePageKeyword() {
    for (int i = 0;; ++i) {
        const std::string keyword = "single " + std::to_string(i);
        if (CFixtureSearchServer::DescribeKeyword(keyword).pages == 1)
            return keyword;
    }
}

// A worker whose browser is a fake transfer: it records every navigation and, when told to,
// delivers the fixture server's page for the keyword in the first pump slice after it.
class CFakeTransferWorker : public CADThread {
public:
    explicit CFakeTransferWorker(CADThreadManager* engine) : CADThread(engine) {}

    bool m_bAnswers = false;     // the page comes at once; otherwise the server stays silent
    bool m_bCreateFails = false; // the browser cannot be created
    bool m_bNoThread = false;    // no thread can be made for the worker
    bool m_bNoMemory = false;    // the thread's own state cannot be allocated
    std::vector<uint32_t> m_navigateTicks;
    std::vector<CString> m_urls;
    std::atomic<int> m_nDestroyed{0};

protected:
    bool CreateBrowser() override { return !m_bCreateFails; }
    void DestroyBrowser() override { ++m_nDestroyed; }
    bool NavigateBrowser(const CString& url) override {
        m_urls.push_back(url);
        m_navigateTicks.push_back(GetClock().GetTickCount());
        m_bComplete = false;
        m_bPending = m_bAnswers;
        return true;
    }
    void DriveBrowser() override {
        if (!m_bPending)
            return;
        m_bPending = false;
        m_bComplete = true;
        const std::string page = CFixtureSearchServer::ResultPage(Utf16ToUtf8(m_strKeyword.str()), 0, 10);
        OnBrowserPageLoaded(m_urls.back(), W(page), this);
    }
    bool IsBrowserBusy() const override { return m_bPending; }
    bool IsPageComplete() const override { return m_bComplete; }
    bool IsPageFailed() const override { return false; }
    std::thread NewThread() override {
        if (m_bNoThread)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        if (m_bNoMemory)
            throw std::bad_alloc();
        return CADThread::NewThread();
    }

private:
    bool m_bPending = false;
    bool m_bComplete = false;
};

class SearchWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineRunSettings(10);
        m_engine.ResetAnalysis();
    }
    void TearDown() override {
        g_pDataManager->ResetToDefaults();
        g_pDataManager->m_Options.m_Proxy = CProxyConfig();
        g_AnalyzeProgressDlg.m_bCancel = 0;
    }

    int AddProject(const char16_t* name, const std::vector<std::string>& keywords) {
        TestProject setup;
        setup.name = name;
        setup.folder = m_dir.WPath() + u"/" + name;
        setup.googleDomain = u"google.com";
        setup.language = u"en";
        for (const std::string& k : keywords)
            setup.keywords.push_back(W(k).str());
        EXPECT_TRUE(CreateDirectoryTree(setup.folder));
        const int index = ::AddProject(*g_pDataManager, setup);
        CQLProject& added = g_pDataManager->m_arrProjects[index];
        QueueEveryKeyword(added);
        m_engine.AddProjectKeywords(added.m_arrQueuedKeywords, index);
        return index;
    }
    void Servers(std::initializer_list<const char16_t*> hosts) {
        CStringArray list;
        for (const char16_t* h : hosts)
            list.Add(h);
        m_engine.SetServers(list);
    }
    void Tries(int count, int seconds) {
        g_pDataManager->m_Options.m_nTimeoutRetryCount = count;
        g_pDataManager->m_Options.m_nTimeoutLen = seconds;
    }
    CFakeTransferWorker& AddFakeWorker() {
        m_engine.m_arrThreads.push_back(std::make_unique<CFakeTransferWorker>(&m_engine));
        return static_cast<CFakeTransferWorker&>(*m_engine.m_arrThreads.back());
    }
    // The main window's wait: every worker thread has ended, within a bound.
    bool WaitForThreads(std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_engine.GetRunningThreadCount() > 0) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    static CQLProject& Project(int index) { return g_pDataManager->m_arrProjects[index]; }

    TempDir m_dir;
    CADThreadManager m_engine;
};

class FakeTransferTest : public SearchWorkerTest {
protected:
    CTestClock m_clock{0, kNow};
    CClockOverride m_override{m_clock};
};

TEST_F(FakeTransferTest, SilentServerGetsEveryTryTimeOutApartThenTheItemIsDropped) {
    const int p = AddProject(u"silent", {"quiet"});
    Servers({u"10.0.0.1"});
    Tries(3, 20);
    CFakeTransferWorker& worker = AddFakeWorker();
    ASSERT_TRUE(worker.Run());

    ASSERT_EQ(worker.m_navigateTicks.size(), 3u);
    for (size_t i = 1; i < worker.m_navigateTicks.size(); ++i) {
        SCOPED_TRACE(i);
        const uint32_t apart = worker.m_navigateTicks[i] - worker.m_navigateTicks[i - 1];
        EXPECT_GE(apart, 20000u);
        EXPECT_LE(apart, 21000u);
    }
    EXPECT_EQ(worker.m_urls[0], worker.m_urls[2]) << "every try asks the same search";
    EXPECT_EQ(worker.m_urls[0], BuildSearchUrl(u"quiet", 1, Project(p), m_engine.m_nResultsPerPage, u"10.0.0.1"));
    EXPECT_FALSE(m_engine.m_arrServers[0].m_bBusy) << "the server is released";
    EXPECT_EQ(m_engine.m_arrServers[0].m_tLastUse, kNow + worker.m_navigateTicks[2] / 1000)
        << "last use is the last navigation";
    EXPECT_EQ(m_engine.m_nDone, 0) << "dropped, not counted";
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 1);
    EXPECT_TRUE(m_engine.m_arrQueue.IsEmpty());
    EXPECT_TRUE(m_engine.m_bStop) << "the idle test ended the run";
}

TEST_F(FakeTransferTest, HandEditedTimeOutNeverWaitsPastTheLongestOne) {
    const struct {
        int stored;
        uint32_t waitedMs;
    } cases[] = {{-1, kMaxTryTimeoutSeconds * 1000},
                 {INT32_MIN, kMaxTryTimeoutSeconds * 1000},
                 {INT32_MAX, kMaxTryTimeoutSeconds * 1000},
                 {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        m_engine.ResetAnalysis();
        m_engine.m_bStop = false;
        m_engine.m_arrThreads.clear();
        AddProject(u"edited", {"quiet"});
        Servers({u"10.0.0.1"});
        Tries(2, c.stored);
        CFakeTransferWorker& worker = AddFakeWorker();
        ASSERT_TRUE(worker.Run());
        ASSERT_EQ(worker.m_navigateTicks.size(), 2u);
        const uint32_t apart = worker.m_navigateTicks[1] - worker.m_navigateTicks[0];
        EXPECT_GE(apart, c.waitedMs);
        EXPECT_LE(apart, c.waitedMs + 1000);
    }
}

TEST_F(FakeTransferTest, NoTriesDropEveryItemWithoutNavigating) {
    for (const int tries : {0, -2}) {
        SCOPED_TRACE(tries);
        m_engine.ResetAnalysis();
        m_engine.m_bStop = false;
        const int p = AddProject(u"none", {"a", "b", "c"});
        Servers({u"10.0.0.1", u"10.0.0.2"});
        Tries(tries, 20);
        m_engine.m_arrThreads.clear();
        CFakeTransferWorker& worker = AddFakeWorker();
        worker.m_bAnswers = true;
        ASSERT_TRUE(worker.Run());
        EXPECT_TRUE(worker.m_urls.empty());
        EXPECT_TRUE(m_engine.m_arrQueue.IsEmpty()) << "every item was taken";
        for (const CGoogleServerData& server : m_engine.m_arrServers)
            EXPECT_FALSE(server.m_bBusy);
        EXPECT_EQ(m_engine.m_nDone, 0);
        EXPECT_EQ(Project(p).m_nKeywordsLeft, 3);
    }
}

TEST_F(FakeTransferTest, PageCompletingInTheFirstTryIsLoadedOnce) {
    const std::string keyword = OnePageKeyword();
    const int p = AddProject(u"once", {keyword});
    Servers({u"10.0.0.1"});
    Tries(3, 20);
    CFakeTransferWorker& worker = AddFakeWorker();
    worker.m_bAnswers = true;
    const uint32_t started = m_clock.GetTickCount();
    ASSERT_TRUE(worker.Run());

    EXPECT_EQ(worker.m_urls.size(), 1u);
    EXPECT_EQ(m_engine.m_nDone, 1);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
    EXPECT_TRUE(std::filesystem::exists(NativePath(Project(p).GetKeywordStatPath())));
    EXPECT_FALSE(m_engine.m_arrServers[0].m_bBusy);
    // One pump for the page, one idle pump after the item, and one more before the idle test
    // sees every worker idle.
    EXPECT_LE(m_clock.GetTickCount() - started, 3100u);
}

TEST_F(FakeTransferTest, CancelWhileWaitingForAServerBuildsNoUrl) {
    AddProject(u"cancel", {"a"});
    Servers({}); // no server is ever free
    Tries(3, 20);
    CFakeTransferWorker& worker = AddFakeWorker();
    worker.m_bAnswers = true;
    // Pressed while the worker pumps in its wait for a server.
    worker.PostTask([] { g_AnalyzeProgressDlg.OnCancel(); });
    ASSERT_TRUE(worker.Run());
    EXPECT_TRUE(m_engine.m_bStop);
    EXPECT_TRUE(worker.m_urls.empty());
    EXPECT_TRUE(worker.m_strKeyword.IsEmpty()) << "the item never became the worker's search";
    EXPECT_EQ(worker.m_nProjectIndex, -1);
}

TEST_F(FakeTransferTest, CancelDuringATryEndsItWithinAPumpAndMakesNoFurtherTry) {
    AddProject(u"cancel", {"a", "b"});
    Servers({u"10.0.0.1"});
    Tries(3, 20);
    CFakeTransferWorker& worker = AddFakeWorker();
    worker.PostTask([] { g_AnalyzeProgressDlg.OnCancel(); });
    ASSERT_TRUE(worker.Run());
    EXPECT_EQ(worker.m_urls.size(), 1u);
    EXPECT_FALSE(m_engine.m_arrServers[0].m_bBusy);
    EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 1) << "what is left waits for the next reset";
}

TEST_F(FakeTransferTest, PumpLastsASecondAndRunsQueuedTasksInItsSlices) {
    CFakeTransferWorker& worker = AddFakeWorker();
    const uint32_t started = m_clock.GetTickCount();
    std::vector<uint32_t> ran;
    worker.PostTask([&] {
        ran.push_back(m_clock.GetTickCount() - started);
        // Queued from inside a task: the next slice runs it.
        worker.PostTask([&] { ran.push_back(m_clock.GetTickCount() - started); });
    });
    worker.Pump();
    EXPECT_EQ(ran, (std::vector<uint32_t>{0, 10}));
    EXPECT_EQ(m_clock.GetTickCount() - started, 1000u);
    worker.Pump();
    EXPECT_EQ(m_clock.GetTickCount() - started, 2000u) << "an idle pump is a second too";
}

TEST_F(FakeTransferTest, WorkersAreCreatedOnceWithFiveForNoCount) {
    struct Case {
        int first;
        int later;
        size_t expected;
    };
    const Case cases[] = {{3, 7, 3}, {0, 2, 5}, {-4, 1, 5}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        CADThreadManager engine;
        g_pDataManager->m_Options.m_nThreadLimitCount = c.first;
        engine.SetConnectionOptions();
        ASSERT_EQ(engine.m_arrThreads.size(), c.expected);
        CADThread* firstWorker = engine.m_arrThreads[0].get();
        engine.m_arrThreads[0]->m_nState = CADThread::StateEnded;
        g_pDataManager->m_Options.m_nThreadLimitCount = c.later;
        engine.SetConnectionOptions();
        EXPECT_EQ(engine.m_arrThreads.size(), c.expected) << "a later run reuses the first run's workers";
        EXPECT_EQ(engine.m_arrThreads[0].get(), firstWorker);
        EXPECT_EQ(engine.m_arrThreads[0]->m_nState, CADThread::StateNotStarted);
    }
}

TEST_F(FakeTransferTest, RunStartResetsUseCounts) {
    Servers({u"10.0.0.1", u"10.0.0.2"});
    ASSERT_NE(m_engine.PickServer(), nullptr);
    m_engine.m_arrServers[0].m_bBusy = false;
    ASSERT_EQ(m_engine.m_arrServers[0].m_nUseCount, 1);
    AddFakeWorker();
    m_engine.SetConnectionOptions();
    EXPECT_EQ(m_engine.m_arrServers[0].m_nUseCount, 0);
    EXPECT_EQ(m_engine.m_arrThreads.size(), 1u) << "workers that exist are kept";
}

TEST_F(FakeTransferTest, ThreadThatEndsAtOnceAndAThreadNeverMadeBothLetTheWaitEnd) {
    ErrorLogSwitch quiet(false);
    AddProject(u"threads", {OnePageKeyword()});
    Servers({u"10.0.0.1"});
    Tries(3, 20);
    CFakeTransferWorker& noBrowser = AddFakeWorker();
    noBrowser.m_bCreateFails = true;
    CFakeTransferWorker& noThread = AddFakeWorker();
    noThread.m_bNoThread = true;
    CFakeTransferWorker& noMemory = AddFakeWorker();
    noMemory.m_bNoMemory = true;
    CFakeTransferWorker& good = AddFakeWorker();
    good.m_bAnswers = true;
    m_engine.SetConnectionOptions();
    m_engine.m_bStop = true; // a stop left from the last run
    EXPECT_NO_THROW(m_engine.StartThreads());

    for (const CFakeTransferWorker* never : {&noThread, &noMemory}) {
        SCOPED_TRACE(never == &noThread ? "no system thread" : "no memory for the thread");
        EXPECT_FALSE(never->m_pThread);
        EXPECT_EQ(never->m_nState, CADThread::StateEnded) << "counted as ended at once";
    }
    ASSERT_TRUE(WaitForThreads());
    EXPECT_EQ(m_engine.GetRunningThreadCount(), 0);
    for (const auto& w : m_engine.m_arrThreads)
        EXPECT_EQ(w->m_nState, CADThread::StateEnded);
    EXPECT_EQ(noBrowser.m_nDestroyed, 1) << "the browser is destroyed after every run";
    EXPECT_EQ(good.m_urls.size(), 1u);
    EXPECT_EQ(m_engine.m_nDone, 1);

    // The next run joins the ended threads and starts them again.
    m_engine.ResetAnalysis();
    noThread.m_bNoThread = false;
    noMemory.m_bNoMemory = false;
    m_engine.SetConnectionOptions();
    m_engine.StartThreads();
    ASSERT_TRUE(WaitForThreads());
    EXPECT_EQ(noThread.m_nDestroyed, 1);
}

TEST_F(FakeTransferTest, NoWorkersStartNoThreads) {
    m_engine.m_bStop = true;
    m_engine.StartThreads();
    EXPECT_TRUE(m_engine.m_bStop) << "nothing to start, nothing cleared";
    EXPECT_EQ(m_engine.GetRunningThreadCount(), 0);
}

TEST_F(FakeTransferTest, ThreadEntryEndsANullWorkerAndReportsTheBody) {
    ErrorLogSwitch quiet(false);
    EXPECT_EQ(LookupThreadProc(nullptr), 0);
    AddProject(u"entry", {});
    CFakeTransferWorker& fails = AddFakeWorker();
    fails.m_bCreateFails = true;
    fails.m_pThread = true;
    EXPECT_EQ(LookupThreadProc(&fails), -1);
    EXPECT_FALSE(fails.m_pThread);
    EXPECT_EQ(fails.m_nState, CADThread::StateEnded);
    CFakeTransferWorker& works = AddFakeWorker();
    works.m_pThread = true;
    EXPECT_EQ(LookupThreadProc(&works), 0) << "an empty queue is a run that ends well";
    EXPECT_EQ(works.m_nDestroyed, 1);
    EXPECT_FALSE(works.m_pThread);
}

class LoopbackWorkerTest : public SearchWorkerTest {
protected:
    void SetUp() override {
        SearchWorkerTest::SetUp();
        ASSERT_TRUE(m_server.Start());
        m_port = std::make_unique<ScopedEnv>("VARNOLT_SEARCH_PORT", std::to_string(m_server.Port()).c_str());
        Servers({u"127.0.0.1"});
    }

    TestServer m_server;
    std::unique_ptr<ScopedEnv> m_port;
    CTestClock m_clock{0, kNow};
    CClockOverride m_override{m_clock};
};

TEST_F(LoopbackWorkerTest, SilentServerIsAskedOncePerTry) {
    m_server.Hold("/search");
    const int p = AddProject(u"silent", {"quiet"});
    Tries(2, 1);
    CLoopbackWorker worker(&m_engine, [this] { return m_server.Requests().size(); });
    ASSERT_TRUE(worker.Run());
    EXPECT_EQ(m_server.CountRequests("/search"), 2);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 1);
    EXPECT_FALSE(m_engine.m_arrServers[0].m_bBusy);
}

TEST_F(LoopbackWorkerTest, AnsweredPageIsLoadedOnceAndHandled) {
    const std::string keyword = OnePageKeyword();
    m_server.Serve("/search", TestServer::Reply(CFixtureSearchServer::ResultPage(keyword, 0, 10)));
    const int p = AddProject(u"answered", {keyword});
    Tries(3, 2);
    CLoopbackWorker worker(&m_engine);
    ASSERT_TRUE(worker.Run());
    EXPECT_EQ(m_server.CountRequests("/search"), 1);
    EXPECT_EQ(m_engine.m_nDone, 1);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
    const auto requests = m_server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].params.find("q")->second, keyword);
}

TEST_F(LoopbackWorkerTest, FailedTryIsFollowedByTheNextOnlyOnceItsTimeOutHasPassed) {
    const struct {
        const char* name;
        int status; // 0: nothing listens on the port
    } cases[] = {{"service unavailable", 503}, {"too many requests", 429}, {"connection refused", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine.ResetAnalysis();
        m_engine.m_bStop = false;
        m_server.ClearRequests();
        m_server.Serve("/search", TestServer::Reply("<html><body>busy</body></html>", c.status));
        const std::string port = std::to_string(c.status ? m_server.Port() : UnusedLoopbackPort());
        ScopedEnv searchPort("VARNOLT_SEARCH_PORT", port.c_str());
        Servers({u"127.0.0.1"});
        const int p = AddProject(u"error", {"a"});
        Tries(3, 20);
        CLoopbackWorker worker(&m_engine);
        ASSERT_TRUE(worker.Run());
        EXPECT_EQ(m_server.CountRequests("/search"), c.status ? 3 : 0);
        ASSERT_EQ(worker.m_navigateTicks.size(), 3u);
        for (size_t i = 1; i < worker.m_navigateTicks.size(); ++i) {
            SCOPED_TRACE(i);
            const uint32_t apart = worker.m_navigateTicks[i] - worker.m_navigateTicks[i - 1];
            EXPECT_GE(apart, 20000u) << "the next try waits out the time-out of the failed one";
            EXPECT_LE(apart, 21000u);
        }
        EXPECT_EQ(Project(p).m_nKeywordsLeft, 1);
    }
}

TEST_F(LoopbackWorkerTest, CancelEndsTheWaitAfterAFailedTryAtOnce) {
    AddProject(u"cancel", {"a"});
    Tries(3, 20);
    CLoopbackWorker worker(&m_engine);
    // Pressed in the first slice after the failed reply.
    m_server.Serve("/search", [&](const TestServer::Request&) {
        worker.PostTask([] { g_AnalyzeProgressDlg.OnCancel(); });
        return TestServer::Reply("<html><body>busy</body></html>", 503);
    });
    const uint32_t started = m_clock.GetTickCount();
    ASSERT_TRUE(worker.Run());
    EXPECT_EQ(m_server.CountRequests("/search"), 1);
    EXPECT_LT(m_clock.GetTickCount() - started, 1000u);
}

TEST_F(LoopbackWorkerTest, CaptchaImageIsWaitedForNoLongerThanTheTimeOutNorPastAStop) {
    m_server.Serve("/sorry", TestServer::Reply("<html><body><img src=\"/sorry/image\"></body></html>"));
    m_server.Hold("/sorry/image");
    Tries(3, 7);
    const struct {
        const char* name;
        bool stop;
        uint32_t waitedMs;
    } cases[] = {{"the run's time-out", false, 7000}, {"a stop", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine.m_bStop = false;
        CLoopbackWorker worker(&m_engine);
        ASSERT_TRUE(worker.m_wndBrowser.Create());
        ASSERT_TRUE(worker.m_wndBrowser.Navigate(W(m_server.Url("/sorry"))));
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!worker.m_wndBrowser.m_bComplete && std::chrono::steady_clock::now() < end) {
            worker.m_wndBrowser.DriveTransfer();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(worker.m_wndBrowser.m_bComplete);
        m_engine.m_bStop = c.stop;
        const uint32_t started = m_clock.GetTickCount();
        std::string image;
        EXPECT_FALSE(worker.GetImageBitmapByIdx(0, image));
        EXPECT_GE(m_clock.GetTickCount() - started, c.waitedMs);
        EXPECT_LE(m_clock.GetTickCount() - started, c.waitedMs + 10);
    }
}

TEST_F(LoopbackWorkerTest, WorkersUseTheConfiguredProxyOnTheirOwnTransfers) {
    struct Case {
        const char16_t* user;
        bool credentials;
    };
    const Case cases[] = {{u"", false}, {u"alice", true}};
    TestServer proxy;
    ASSERT_TRUE(proxy.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credentials);
        proxy.ClearRequests();
        m_engine.ResetAnalysis();
        m_engine.m_arrThreads.clear();
        // Made before the run's options, which keep the workers that exist.
        m_engine.m_arrThreads.push_back(
            std::make_unique<CLoopbackWorker>(&m_engine, [&] { return proxy.Requests().size(); }));
        CProxyConfig& config = g_pDataManager->m_Options.m_Proxy;
        config.m_strServer = W("127.0.0.1:" + std::to_string(proxy.Port()));
        config.m_strUser = c.user;
        config.m_strPassword = u"secret";
        // The search server on another loopback address, which the proxy's bypass list lacks.
        Servers({u"127.0.0.2"});
        AddProject(u"proxied", {"a"});
        Tries(1, 1);
        g_pDataManager->m_Options.m_nThreadLimitCount = 1;
        m_engine.SetConnectionOptions();
        m_engine.m_bStop = false; // as StartThreads leaves it
        ASSERT_TRUE(m_engine.m_arrThreads[0]->Run());
        ASSERT_EQ(proxy.Requests().size(), 1u) << "the search went to the proxy";
        EXPECT_EQ(!proxy.Requests()[0].Header("Proxy-Authorization").empty(), c.credentials);
    }
    // No server: direct again.
    g_pDataManager->m_Options.m_Proxy.m_strServer.Empty();
    proxy.ClearRequests();
    m_engine.ResetAnalysis();
    AddProject(u"direct", {"a"});
    Servers({u"127.0.0.1"});
    m_server.Serve("/search", TestServer::Reply("<html></html>"));
    m_engine.SetConnectionOptions();
    m_engine.m_bStop = false;
    ASSERT_TRUE(m_engine.m_arrThreads[0]->Run());
    EXPECT_TRUE(proxy.Requests().empty());
    EXPECT_EQ(m_server.CountRequests("/search"), 1);
    // The browsers keep their connections open: closed here, the servers need not wait for
    // them to time out when they stop.
    m_engine.m_arrThreads.clear();
}

} // namespace
