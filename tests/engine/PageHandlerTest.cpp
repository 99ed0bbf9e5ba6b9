#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "engine/ADThreadManager.h"
#include "engine/AnalyzeProgressDlg.h"
#include "engine/CaptchaPrompt.h"
#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "platform/Clock.h"
#include "platform/Utf.h"
#include "support/StopNotifyRecorder.h"
#include "support/TempDir.h"
#include "support/TestProject.h"

namespace {

constexpr int64_t kNow = 1'700'000'000;

// A result page in the markup the parser reads.
struct Page {
    int first = 0; // first position in the count header; 0: no header
    int64_t total = 0;
    int results = 0; // organic results, numbered from resultBase
    int resultBase = 0;
    std::vector<std::string> topAds;  // display URLs
    std::vector<std::string> sideAds; // display URLs
    bool next = false;                // a ">Next<" link after the results

    Page& Header(int f, int64_t t) {
        first = f;
        total = t;
        return *this;
    }
    Page& Results(int count, int base) {
        results = count;
        resultBase = base;
        return *this;
    }
    Page& Top(std::vector<std::string> ads) {
        topAds = std::move(ads);
        return *this;
    }
    Page& Side(std::vector<std::string> ads) {
        sideAds = std::move(ads);
        return *this;
    }
    Page& WithNext() {
        next = true;
        return *this;
    }

    CString Html() const {
        std::string h = "<html><body>";
        if (first > 0)
            h += "<p id=resultStats>Results <b>" + std::to_string(first) + "</b> - <b>" +
                 std::to_string(first + results - 1) + "</b> of about <b>" + std::to_string(total) + "</b></p>";
        if (!topAds.empty()) {
            h += "<ol>";
            for (size_t i = 0; i < topAds.size(); ++i)
                h += "<li><h3><a id=pa" + std::to_string(i + 1) + " href=\"/aclk?" + std::to_string(i) +
                     "\">Top <b>ad</b> " + topAds[i] + "</a></h3><cite>" + topAds[i] +
                     "</cite>&nbsp; &nbsp; &nbsp; Buy\r\nnow at " + topAds[i];
            h += "</ol>";
        }
        h += "<ol>";
        for (int i = 0; i < results; ++i) {
            const std::string site = "site" + std::to_string(resultBase + i) + ".example";
            h += "<li> <div class=g><h3 class=r><a href=\"http://" + site + "/\">Result " +
                 std::to_string(resultBase + i) + "</a></h3><span class=a>" + site +
                 "/page</span><table></table></div>";
        }
        h += "</ol>";
        if (!sideAds.empty()) {
            h += "<ol>";
            for (size_t i = 0; i < sideAds.size(); ++i)
                h += "<li><h3><a id=an" + std::to_string(i + 1) + " href=\"/aclk?s" + std::to_string(i) +
                     "\">Side ad " + sideAds[i] + "</a></h3>Cheap " + sideAds[i] + "<br><cite>" + sideAds[i] +
                     "</cite></li>";
            h += "</ol>";
        }
        if (next)
            h += "<a href=\"/search?start=10\">Next</a>";
        h += "</body></html>";
        return CString(Utf8ToUtf16(h));
    }
};

std::vector<CString> ManyKeywords(int count) {
    std::vector<CString> out;
    for (int i = 0; i < count; ++i)
        out.push_back(CString(Utf8ToUtf16("keyword " + std::to_string(i))));
    return out;
}

std::vector<std::string> Sites(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(prefix + std::to_string(i) + ".example");
    return out;
}

CString ReadFixture(const char* name) {
    return CString(Utf8ToUtf16(ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/serp/" + name)));
}

const CString kCaptchaPage =
    u"<html><body><form action=\"/sorry\"><img src=\"/sorry/image?id=1\">"
    u"<input type=\"text\" NAME=\"CAPTCHA\"><input type=\"submit\" name=\"submit\"></form></body></html>";

// A worker without a network: it records the browser steps the captcha takes, and can run a
// step of its own while it "waits", as a page arriving during the wait would.
class CFakeWorker : public CADThread {
public:
    bool GetImageBitmapByIdx(int index, std::string& image) override {
        m_steps.push_back("image " + std::to_string(index));
        image = m_image;
        return !image.empty();
    }
    bool SetInputValueByName(const CString& name, const CString& value) override {
        m_steps.push_back("type " + Utf16ToUtf8(name.str()) + "=" + Utf16ToUtf8(value.str()));
        return true;
    }
    bool ClickElementByName(const CString& name) override {
        m_steps.push_back("click " + Utf16ToUtf8(name.str()));
        return true;
    }
    void WaitSeconds(int seconds, const std::function<bool()>& done) override {
        m_steps.push_back("wait " + std::to_string(seconds));
        m_nDeepestWait = std::max(m_nDeepestWait, ++m_nWaitDepth);
        if (m_onWait)
            m_onWait();
        --m_nWaitDepth;
        m_bWaitDone = done();
    }

    void Take(const CKeywordItem& item) {
        m_strKeyword = item.m_strKeyword;
        m_nPage = item.m_nPage;
        m_nProjectIndex = item.m_nProjectIndex;
    }

    std::string m_image = "\x89PNG picture";
    std::vector<std::string> m_steps;
    std::function<void()> m_onWait;
    bool m_bWaitDone = false; // the wait's end test held when it returned
    int m_nWaitDepth = 0;
    int m_nDeepestWait = 0; // waits running inside one another at most
};

class CFakePrompt : public ICaptchaPrompt {
public:
    // Answers at once, as a user would who had the window in front of them.
    void Ask(std::shared_ptr<CCaptchaRequest> request) override {
        m_images.push_back(request->GetImage());
        if (m_answer)
            request->Submit(*m_answer);
        else
            request->Cancel();
    }
    std::optional<CString> m_answer;
    std::vector<std::string> m_images;
};

class PageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_bCancel = 0;
        SetSearchDepth(30);
        m_engine.ResetAnalysis();
        m_engine.SetCaptchaPrompt(&m_prompt);
    }
    void TearDown() override {
        g_pDataManager->ResetToDefaults();
        g_AnalyzeProgressDlg.m_pDisabledWnd = nullptr;
        g_AnalyzeProgressDlg.DestroyWindow();
        g_AnalyzeProgressDlg.m_bCancel = 0;
    }

    // A project in a folder of its own, prepared for a run of all its keywords.
    int AddProject(const char16_t* name, const std::vector<CString>& keywords) {
        TestProject setup;
        setup.name = name;
        setup.folder = m_dir.WPath() + u"/" + name;
        setup.country = u"de";
        setup.googleDomain = u"google.de";
        setup.language = u"de";
        for (const CString& k : keywords)
            setup.keywords.push_back(k.str());
        EXPECT_TRUE(CreateDirectoryTree(setup.folder));
        const int index = ::AddProject(*g_pDataManager, setup);
        CQLProject& added = Project(index);
        QueueEveryKeyword(added);
        m_engine.AddProjectKeywords(added.m_arrQueuedKeywords, index);
        return index;
    }
    static CQLProject& Project(int index) { return g_pDataManager->m_arrProjects[index]; }
    std::string FileOf(int index, const char* name) const {
        return NativePath(Project(index).m_strDbPath) + "/" + name;
    }

    // The workers' loop on threads of their own, without a network: page 1 of every keyword
    // asks for page 2, which is its last. `afterItem` runs on a worker after each page it
    // handled, with its count so far. This thread plays the user-interface thread's wait loop:
    // it refreshes the progress, runs `uiTick` and passes a Cancel notification on as the main
    // window does, until every worker has ended.
    void RunThreads(int workers, std::function<void(int)> afterItem, std::function<void()> uiTick) {
        const CString page1 = Page().Header(1, 1000).Results(5, 1).Top(Sites("ad", 2)).WithNext().Html();
        const CString page2 = Page().Header(6, 1000).Results(5, 6).Html();
        CStringArray hosts;
        hosts.Add(u"10.0.0.1");
        hosts.Add(u"10.0.0.2");
        m_engine.SetServers(hosts);
        m_engine.ShowProgressDialog(&m_mainWindow);
        for (int i = 0; i < workers; ++i) {
            m_engine.m_arrThreads.push_back(std::make_unique<CFakeWorker>());
            m_engine.m_arrThreads.back()->m_nState = CADThread::StateWorking;
        }
        std::atomic<int> running{workers};
        std::vector<std::thread> threads;
        for (auto& w : m_engine.m_arrThreads) {
            threads.emplace_back([&, worker = w.get()] {
                int handled = 0;
                while (!m_engine.m_bStop) {
                    CKeywordItem item;
                    if (!m_engine.GetNextKeyword(item, worker)) {
                        worker->m_nState = CADThread::StateIdle;
                        GetClock().Sleep(10);
                        continue;
                    }
                    CGoogleServerData* server;
                    while (!(server = m_engine.PickServer()) && !m_engine.m_bStop)
                        GetClock().Sleep(10);
                    if (!server)
                        break;
                    worker->m_strKeyword = item.m_strKeyword;
                    worker->m_nPage = item.m_nPage;
                    worker->m_nProjectIndex = item.m_nProjectIndex;
                    server->m_tLastUse = GetClock().GetTime();
                    m_engine.OnPageLoaded(BuildSearchUrl(*worker, server->m_strHost), item.m_nPage == 1 ? page1 : page2,
                                          worker);
                    server->m_bBusy = false;
                    worker->m_nState = CADThread::StateIdle;
                    if (afterItem)
                        afterItem(++handled);
                }
                worker->m_nState = CADThread::StateEnded;
                --running;
            });
        }
        size_t notified = 0;
        while (running > 0) {
            m_engine.RefreshProgressUI();
            if (uiTick)
                uiTick();
            for (; notified < m_mainWindow.m_posted.size(); ++notified)
                if (m_mainWindow.m_posted[notified].first == MFN_STOP_ANALYSIS)
                    m_engine.RequestStop();
            std::this_thread::yield();
        }
        for (std::thread& t : threads)
            t.join();
        m_engine.RefreshProgressUI();
    }

    // The worker's first step: the next queued search becomes its current one.
    bool TakeNext() {
        CKeywordItem item;
        if (!m_engine.GetNextKeyword(item, &m_worker))
            return false;
        m_worker.Take(item);
        m_taken.emplace_back(item.m_strKeyword.str(), item.m_nPage);
        return true;
    }
    // The worker's loop without a network: every item taken is answered with the page the
    // test has for it; an item without one gets an empty page.
    void Run(const std::map<std::pair<std::u16string, int>, CString>& pages) {
        while (TakeNext()) {
            const auto it = pages.find({m_worker.m_strKeyword.str(), m_worker.m_nPage});
            m_engine.OnPageLoaded(u"http://127.0.0.1/search", it == pages.end() ? CString() : it->second, &m_worker);
            m_worker.m_nState = CADThread::StateIdle;
        }
    }
    void Load(const char16_t* keyword, int page, int project, const CString& html) {
        m_worker.m_strKeyword = keyword;
        m_worker.m_nPage = page;
        m_worker.m_nProjectIndex = project;
        m_engine.OnPageLoaded(u"http://127.0.0.1/search", html, &m_worker);
    }

    TempDir m_dir;
    CTestClock m_clock{0, kNow};
    CClockOverride m_override{m_clock};
    CADThreadManager m_engine;
    CFakeWorker m_worker;
    CFakePrompt m_prompt;
    CStopNotifyRecorder m_mainWindow;
    std::vector<std::pair<std::u16string, int>> m_taken;
};

TEST_F(PageHandlerTest, PagesMergeUntilTheKeywordIsDoneAndTheProjectIsWritten) {
    const int p = AddProject(u"shoes", {u"red shoes"});
    const Page first = Page().Header(1, 5000).Results(10, 1).Top(Sites("top", 3)).Side(Sites("side", 2)).WithNext();
    // The second page reports a smaller total, which must not lower the keyword's.
    const Page second = Page().Header(11, 4000).Results(10, 11).Top({"top0.example", "top9.example"});

    ASSERT_TRUE(TakeNext());
    m_engine.OnPageLoaded(u"http://127.0.0.1/search", first.Html(), &m_worker);

    {
        const CKeywordResultData& data = Project(p).m_KeywordStat.m_mapKeywords[u"red shoes"];
        EXPECT_EQ(data.m_nTotalResults, 5000);
        ASSERT_EQ(data.m_arrResults.GetSize(), 10);
        EXPECT_EQ(data.m_arrResults[0].m_nPosition, 1);
        EXPECT_EQ(data.m_arrResults[0].m_strTitle, u"Result 1");
        ASSERT_EQ(data.m_arrAds.GetSize(), 5);
        EXPECT_EQ(data.m_arrAds[0].m_strDisplayUrl, u"top0.example");
        EXPECT_EQ(data.m_arrAds[0].m_strTitle, u"Top ad top0.example");
        EXPECT_EQ(data.m_arrAds[0].m_strDescription, u"Buynow at top0.example");
        EXPECT_TRUE(data.m_arrAds[0].m_bTopSpot);
        EXPECT_EQ(data.m_arrAds[3].m_strDisplayUrl, u"side0.example");
        EXPECT_EQ(data.m_arrAds[3].m_nIndexOnPage, 3);
        EXPECT_FALSE(data.m_arrAds[3].m_bTopSpot);
        EXPECT_EQ(data.m_arrAds[4].m_nPage, 1);
    }
    // Not done yet: the next page is queued, and nothing is counted or shown.
    ASSERT_EQ(m_engine.m_arrQueue.GetSize(), 1);
    EXPECT_EQ(m_engine.m_arrQueue[0].m_nPage, 2);
    EXPECT_EQ(m_engine.m_nDone, 0);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 1);
    EXPECT_EQ(m_engine.m_nProgressPos, 0);

    ASSERT_TRUE(TakeNext());
    EXPECT_EQ(m_worker.m_nPage, 2);
    m_clock.Advance(60'000);
    m_engine.OnPageLoaded(u"http://127.0.0.1/search", second.Html(), &m_worker);

    EXPECT_EQ(m_engine.m_nDone, 1);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
    EXPECT_EQ(m_engine.m_strProgressText, u"Check keyword red shoes");
    EXPECT_EQ(m_engine.m_nProgressPos, 2) << "done count + 1";
    EXPECT_TRUE(m_engine.m_arrQueue.IsEmpty());
    EXPECT_FALSE(m_engine.m_bStop);

    // Written and cleared: the details now live in the files.
    CQLProject& project = Project(p);
    EXPECT_EQ(project.m_KeywordStat.m_mapKeywords.GetCount(), 0);
    EXPECT_EQ(project.m_PrjStat.m_tLastUpdate, kNow + 60);
    EXPECT_TRUE(project.m_LastAnalyzeConfig == static_cast<const CGoogleAdwordConfig&>(project));
    CKeywordStatData stored;
    ASSERT_TRUE(LoadKeywordStatFile(stored, project.GetKeywordStatPath()));
    const CKeywordResultData& data = stored.m_mapKeywords[u"red shoes"];
    EXPECT_EQ(data.m_nTotalResults, 5000);
    EXPECT_EQ(data.m_arrResults.GetSize(), 20);
    EXPECT_EQ(data.m_arrResults[19].m_nPosition, 20);
    EXPECT_EQ(data.m_arrAds.GetSize(), 6) << "top0.example of page 2 was known";
    EXPECT_GT(stored.m_mapDomains.GetCount(), 0) << "competitors built before writing";
    CPrjStatData summary;
    ASSERT_TRUE(LoadPrjStatFile(summary, project.GetPrjStatPath()));
    EXPECT_EQ(summary.m_tLastUpdate, kNow + 60);
    EXPECT_EQ(summary.m_mapKeywords.GetCount(), 1);
}

TEST_F(PageHandlerTest, FixturePagesMergeAsTheyParse) {
    const int p = AddProject(u"fixture", {u"running shoes"});
    ASSERT_TRUE(TakeNext());
    m_worker.m_nPage = 2;
    m_engine.OnPageLoaded(u"http://127.0.0.1/search", ReadFixture("marked-blocks-with-ads-and-next.html"), &m_worker);
    const CKeywordResultData& data = Project(p).m_KeywordStat.m_mapKeywords[u"running shoes"];
    EXPECT_EQ(data.m_nTotalResults, 1234);
    ASSERT_EQ(data.m_arrResults.GetSize(), 3);
    EXPECT_EQ(data.m_arrResults[0].m_nPosition, 11);
    EXPECT_EQ(data.m_arrResults[2].m_strUrl, u"three.example");
    ASSERT_EQ(data.m_arrAds.GetSize(), 4);
    EXPECT_EQ(data.m_arrAds[3].m_strDisplayUrl, u"trail.example.org");
    EXPECT_EQ(data.m_arrAds[3].m_nPage, 2);
    ASSERT_EQ(m_engine.m_arrQueue.GetSize(), 1);
    EXPECT_EQ(m_engine.m_arrQueue[0].m_nPage, 3) << "more results wanted than the page had";

    // The captcha fixture is asked about and leaves the keyword as it was.
    m_prompt.m_answer.reset();
    m_engine.OnPageLoaded(u"http://127.0.0.1/search", ReadFixture("captcha.html"), &m_worker);
    EXPECT_EQ(m_prompt.m_images.size(), 1u);
    EXPECT_EQ(Project(p).m_KeywordStat.m_mapKeywords[u"running shoes"].m_arrResults.GetSize(), 3);
    EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 1);
}

TEST_F(PageHandlerTest, NextPageIsTakenBeforeTheKeywordsStillQueued) {
    AddProject(u"order", {u"a", u"b"});
    ASSERT_TRUE(TakeNext());
    m_engine.OnPageLoaded(u"http://127.0.0.1/search", ReadFixture("marked-blocks-with-ads-and-next.html"), &m_worker);
    ASSERT_TRUE(TakeNext());
    ASSERT_TRUE(TakeNext());
    const std::vector<std::pair<std::u16string, int>> taken = {{u"b", 1}, {u"b", 2}, {u"a", 1}};
    EXPECT_EQ(m_taken, taken);
    EXPECT_EQ(m_engine.m_nDone, 0);
}

TEST_F(PageHandlerTest, NextPageRuleUsesTheAdCountFromBeforeBothMerges) {
    struct Case {
        const char* name;
        int page;
        std::vector<std::string> knownAds; // merged from an earlier page
        std::vector<std::string> pageAds;
        bool queuesNext;
    };
    const Case cases[] = {
        {"eight ads, new ones among them, page 12", 12, Sites("ad", 4), Sites("ad", 8), true},
        {"eight ads, all known, page 12", 12, Sites("ad", 8), Sites("ad", 8), false},
        {"seven new ads, page 12", 12, {}, Sites("ad", 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pDataManager->m_arrProjects.RemoveAll();
        m_engine.ResetAnalysis();
        const int p = AddProject(u"rule", {});
        Project(p).m_nKeywordsLeft = 1;
        if (!c.knownAds.empty()) {
            CArray<CAdwordItem> known;
            for (const std::string& site : c.knownAds) {
                CAdwordItem ad;
                ad.m_strDisplayUrl = CString(Utf8ToUtf16(site));
                known.Add(ad);
            }
            Project(p).m_KeywordStat.m_mapKeywords[u"kw"].MergeAds(known, 1);
        }
        const Page page = Page().Header(1, 100000).Results(10, 1).Top(c.pageAds).WithNext();
        Load(u"kw", c.page, p, page.Html());
        EXPECT_EQ(m_engine.m_arrQueue.GetSize(), c.queuesNext ? 1 : 0);
        EXPECT_EQ(m_engine.m_nDone, c.queuesNext ? 0 : 1);
        if (c.queuesNext) {
            EXPECT_EQ(m_engine.m_arrQueue[0].m_nPage, c.page + 1);
        }
    }
}

TEST_F(PageHandlerTest, DroppedKeywordKeepsItsProjectUnwrittenWhileAnotherIsWritten) {
    const int dropped = AddProject(u"first", {u"a", u"b"});
    const int written = AddProject(u"second", {u"c"});
    const Page lastPage = Page().Header(1, 3).Results(3, 1).Top(Sites("ad", 1));
    // "b" gets no page at all (an empty one fails to parse) and is dropped.
    Run({{{u"a", 1}, lastPage.Html()}, {{u"c", 1}, lastPage.Html()}});

    const std::vector<std::pair<std::u16string, int>> taken = {{u"c", 1}, {u"b", 1}, {u"a", 1}};
    EXPECT_EQ(m_taken, taken);
    EXPECT_EQ(m_engine.m_nDone, 2);
    EXPECT_TRUE(m_engine.m_bStop) << "the idle test ends the run once the queue is empty";
    EXPECT_EQ(Project(dropped).m_nKeywordsLeft, 1);
    EXPECT_FALSE(std::filesystem::exists(FileOf(dropped, "ostat.dat")));
    EXPECT_FALSE(std::filesystem::exists(FileOf(dropped, "prjstat.dat")));
    EXPECT_EQ(Project(dropped).m_KeywordStat.m_mapKeywords.GetCount(), 1) << "a's results stay in memory";
    EXPECT_TRUE(Project(dropped).m_LastAnalyzeConfig == CGoogleAdwordConfig());
    EXPECT_EQ(Project(written).m_nKeywordsLeft, 0);
    EXPECT_TRUE(std::filesystem::exists(FileOf(written, "ostat.dat")));
    EXPECT_TRUE(std::filesystem::exists(FileOf(written, "prjstat.dat")));
}

TEST_F(PageHandlerTest, ProjectIsWrittenOnlyWhenItsCountMovesToZero) {
    const int p = AddProject(u"once", {u"a"});
    const Page lastPage = Page().Header(1, 3).Results(3, 1);
    Load(u"a", 1, p, lastPage.Html());
    const std::string ostat = ReadFileBytes(FileOf(p, "ostat.dat"));
    ASSERT_FALSE(ostat.empty());
    // The same keyword finishing again (an answer that came late) must not rewrite the files
    // with a store that now holds that keyword alone.
    const Page other = Page().Header(1, 9).Results(2, 50);
    Load(u"a", 1, p, other.Html());
    EXPECT_EQ(m_engine.m_nDone, 2);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
    EXPECT_TRUE(ReadFileBytes(FileOf(p, "ostat.dat")) == ostat);
}

TEST_F(PageHandlerTest, FailedWriteLeavesTheOldFilesAndTheOldLocation) {
    struct Case {
        const char* name;
        bool noFolder;      // the project has no folder: ostat.dat cannot be written
        bool blockedRename; // a folder holds the name the summary is renamed through
    };
    const Case cases[] = {
        {"pair that cannot be committed", false, true},
        {"project without a folder", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pDataManager->m_arrProjects.RemoveAll();
        m_engine.ResetAnalysis();
        m_engine.m_bStop = false;
        const int p = AddProject(c.noFolder ? u"nofolder" : u"blocked", {u"a"});
        CQLProject& project = Project(p);
        CGoogleAdwordConfig oldLocation;
        oldLocation.m_strCountry = u"fr";
        project.m_LastAnalyzeConfig = oldLocation;
        WriteFileBytes(FileOf(p, "ostat.dat"), "old ostat");
        WriteFileBytes(FileOf(p, "prjstat.dat"), "old prjstat");
        if (c.blockedRename) {
            std::filesystem::create_directory(FileOf(p, "prjstat.dat.next"));
            WriteFileBytes(FileOf(p, "prjstat.dat.next") + "/keep", "x");
        }
        if (c.noFolder)
            project.m_strDbPath.Empty();

        const Page lastPage = Page().Header(1, 3).Results(3, 1);
        Load(u"a", 1, p, lastPage.Html());

        EXPECT_TRUE(m_engine.m_bStop) << "a failed write stops the run";
        EXPECT_TRUE(project.m_LastAnalyzeConfig == oldLocation) << "old results must not count for the new location";
        if (c.noFolder) {
            EXPECT_EQ(project.m_KeywordStat.m_mapKeywords.GetCount(), 1) << "the store is kept when ostat.dat fails";
            for (const auto& entry : std::filesystem::directory_iterator("."))
                EXPECT_NE(entry.path().filename().string().rfind(".next", 0), 0u) << "written into the working folder";
        }
        project.m_strDbPath = m_dir.WPath() + (c.noFolder ? u"/nofolder" : u"/blocked");
        EXPECT_EQ(ReadFileBytes(FileOf(p, "ostat.dat")), "old ostat");
        EXPECT_EQ(ReadFileBytes(FileOf(p, "prjstat.dat")), "old prjstat");
    }
}

TEST_F(PageHandlerTest, CaptchaPageAsksTheUserAndCountsNothing) {
    const int p = AddProject(u"captcha", {u"a"});
    struct Case {
        const char* name;
        std::optional<CString> answer;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"typed code is sent", CString(u" x7kq "), {"image 0", "type captcha=x7kq", "click submit", "wait 10"}},
        {"cancel sends nothing", std::nullopt, {"image 0"}},
        {"blanks are never typed", CString(u"   "), {"image 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_worker.m_steps.clear();
        m_prompt.m_images.clear();
        m_prompt.m_answer = c.answer;
        Load(u"a", 1, p, kCaptchaPage);
        EXPECT_EQ(m_prompt.m_images, std::vector<std::string>{m_worker.m_image});
        EXPECT_EQ(m_worker.m_steps, c.steps);
        EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 1) << "only the item queued at the start";
        EXPECT_EQ(m_engine.m_nDone, 0);
        EXPECT_EQ(Project(p).m_nKeywordsLeft, 1);
        EXPECT_EQ(Project(p).m_KeywordStat.m_mapKeywords.GetCount(), 0) << "nothing merged";
    }
    EXPECT_FALSE(std::filesystem::exists(FileOf(p, "ostat.dat")));
}

TEST_F(PageHandlerTest, AnswerToACaptchaIsHandledAsAPageOfTheSameItem) {
    const int p = AddProject(u"answer", {u"a"});
    m_prompt.m_answer = CString(u"x7kq");
    const Page lastPage = Page().Header(1, 3).Results(3, 1);
    // The result page arrives while the worker waits, inside the first handler call.
    m_worker.m_onWait = [&] { m_engine.OnPageLoaded(u"http://127.0.0.1/search", lastPage.Html(), &m_worker); };
    Load(u"a", 1, p, kCaptchaPage);
    EXPECT_EQ(m_engine.m_nDone, 1);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
    EXPECT_TRUE(std::filesystem::exists(FileOf(p, "ostat.dat")));
}

TEST_F(PageHandlerTest, CaptchasInARowAreAskedOneAfterTheOtherUntilTheTryFails) {
    const int p = AddProject(u"again", {u"a"});
    m_prompt.m_answer = CString(u"x7kq");
    // Every answer brings the form back, while the worker waits.
    m_worker.m_onWait = [&] { m_engine.OnPageLoaded(u"http://127.0.0.1/sorry", kCaptchaPage, &m_worker); };
    Load(u"a", 1, p, kCaptchaPage);

    EXPECT_EQ(m_prompt.m_images.size(), 5u) << "five captchas in a row, then the try fails";
    EXPECT_TRUE(m_worker.m_bTryFailed);
    EXPECT_EQ(m_worker.m_nDeepestWait, 1) << "each round runs after the last, never inside it";
    EXPECT_TRUE(m_worker.m_bWaitDone) << "each wait ended with its page";
    EXPECT_EQ(m_worker.m_pAwaitedPage, nullptr);
    EXPECT_EQ(m_engine.m_nDone, 0);
    EXPECT_EQ(Project(p).m_KeywordStat.m_mapKeywords.GetCount(), 0);

    // The next try starts counting afresh, and a result page among the captchas is handled.
    m_worker.m_nCaptchasInTry = 0;
    m_worker.m_bTryFailed = false;
    m_prompt.m_images.clear();
    int answers = 0;
    const Page lastPage = Page().Header(1, 3).Results(3, 1);
    m_worker.m_onWait = [&] {
        m_engine.OnPageLoaded(u"http://127.0.0.1/sorry", ++answers < 3 ? kCaptchaPage : lastPage.Html(), &m_worker);
    };
    Load(u"a", 1, p, kCaptchaPage);
    EXPECT_EQ(m_prompt.m_images.size(), 3u);
    EXPECT_FALSE(m_worker.m_bTryFailed);
    EXPECT_EQ(m_engine.m_nDone, 1);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
}

TEST_F(PageHandlerTest, WaitForTheAnswerPageEndsWhenItComesOrTheRunStops) {
    const int p = AddProject(u"wait", {u"a"});
    m_prompt.m_answer = CString(u"x7kq");
    const struct {
        const char* name;
        std::function<void()> duringWait;
        bool done;
    } cases[] = {
        {"the page comes", [&] { m_engine.OnPageLoaded(u"http://127.0.0.1/sorry", CString(u"<p>x</p>"), &m_worker); },
         true},
        {"the run stops", [&] { m_engine.RequestStop(); }, true},
        {"nothing comes", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine.m_bStop = false;
        m_worker.m_onWait = c.duringWait;
        Load(u"a", 1, p, kCaptchaPage);
        EXPECT_EQ(m_worker.m_bWaitDone, c.done);
        EXPECT_EQ(m_worker.m_pAwaitedPage, nullptr) << "a later page is handled as any other";
    }
}

// A prompt that only queues, as the window on the user-interface thread does.
class CQueuedPrompt : public ICaptchaPrompt {
public:
    void Ask(std::shared_ptr<CCaptchaRequest> request) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(std::move(request));
    }
    std::shared_ptr<CCaptchaRequest> Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_requests.empty())
            return nullptr;
        auto r = m_requests.front();
        m_requests.erase(m_requests.begin());
        return r;
    }

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<CCaptchaRequest>> m_requests;
};

TEST_F(PageHandlerTest, WorkerWaitsForTheAnswerFromTheUserInterfaceThread) {
    struct Case {
        const char* name;
        std::function<void(CCaptchaRequest&)> user;
        std::vector<std::string> steps;
        bool withdrawn;
    };
    const Case cases[] = {
        {"answered later",
         [](CCaptchaRequest& r) { r.Submit(u"abc"); },
         {"image 0", "type captcha=abc", "click submit", "wait 10"},
         false},
        {"cancelled later", [](CCaptchaRequest& r) { r.Cancel(); }, {"image 0"}, false},
        {"run cancelled meanwhile", [](CCaptchaRequest&) { g_AnalyzeProgressDlg.OnCancel(); }, {"image 0"}, true},
    };
    const int p = AddProject(u"queued", {u"a"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_AnalyzeProgressDlg.m_bCancel = 0;
        m_engine.m_bStop = false;
        m_worker.m_steps.clear();
        CQueuedPrompt prompt;
        m_engine.SetCaptchaPrompt(&prompt);
        // The worker on a thread of its own; this thread plays the user-interface thread.
        std::thread worker([&] { Load(u"a", 1, p, kCaptchaPage); });
        std::shared_ptr<CCaptchaRequest> request;
        while (!(request = prompt.Take()))
            std::this_thread::yield();
        EXPECT_EQ(request->GetImage(), m_worker.m_image);
        c.user(*request);
        worker.join();
        EXPECT_EQ(m_worker.m_steps, c.steps);
        EXPECT_EQ(request->IsWithdrawn(), c.withdrawn);
        EXPECT_EQ(m_engine.m_nDone, 0);
    }
    m_engine.SetCaptchaPrompt(&m_prompt);
}

TEST_F(PageHandlerTest, CancelFlagStopsTheRunBeforeAnythingIsHandled) {
    const int p = AddProject(u"cancel", {u"a", u"b"});
    g_AnalyzeProgressDlg.m_bCancel = 1;
    m_prompt.m_answer = CString(u"x");
    const Page lastPage = Page().Header(1, 3).Results(3, 1);
    Load(u"a", 1, p, lastPage.Html());
    EXPECT_TRUE(m_engine.m_bStop);
    Load(u"a", 1, p, kCaptchaPage);
    EXPECT_TRUE(m_prompt.m_images.empty()) << "no captcha prompt after Cancel";
    EXPECT_EQ(Project(p).m_KeywordStat.m_mapKeywords.GetCount(), 0);
    EXPECT_EQ(m_engine.m_nDone, 0);
    CKeywordItem item;
    EXPECT_FALSE(m_engine.GetNextKeyword(item, &m_worker));
    EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 2) << "the rest is discarded at the next reset";
}

TEST_F(PageHandlerTest, ConcurrentWorkersHandleEveryKeywordOnceAndStopWhenAllAreIdle) {
    const std::vector<CString> keywords = ManyKeywords(40);
    const int p = AddProject(u"threads", keywords);
    RunThreads(4, nullptr, nullptr);

    EXPECT_EQ(m_engine.m_nDone, 40);
    EXPECT_EQ(Project(p).m_nKeywordsLeft, 0);
    EXPECT_EQ(g_AnalyzeProgressDlg.GetBarPos(), 41) << "the last progress reached the window";
    CKeywordStatData stored;
    ASSERT_TRUE(LoadKeywordStatFile(stored, Project(p).GetKeywordStatPath()));
    EXPECT_EQ(stored.m_mapKeywords.GetCount(), 40);
    for (const CString& k : keywords) {
        CKeywordResultData data;
        ASSERT_TRUE(stored.m_mapKeywords.Lookup(k, data));
        EXPECT_EQ(data.m_arrResults.GetSize(), 10) << "both pages, once each";
    }
}

TEST_F(PageHandlerTest, CancelDuringARunEndsEveryWorkerAndWritesNothingUnfinished) {
    constexpr int kWorkers = 4;
    const int p = AddProject(u"cancelled", ManyKeywords(40));
    // Each worker handles two pages, then waits until the user has pressed Cancel.
    std::atomic<int> waiting{0};
    bool pressed = false;
    RunThreads(
        kWorkers,
        [&](int handled) {
            if (handled != 2)
                return;
            ++waiting;
            while (!g_AnalyzeProgressDlg.m_bCancel)
                std::this_thread::yield();
        },
        [&] {
            if (!pressed && waiting == kWorkers) {
                g_AnalyzeProgressDlg.OnCancel();
                pressed = true;
            }
        });

    EXPECT_TRUE(pressed);
    EXPECT_TRUE(m_engine.m_bStop);
    EXPECT_LE(m_engine.m_nDone, 2 * kWorkers);
    EXPECT_GT(Project(p).m_nKeywordsLeft, 0);
    EXPECT_FALSE(std::filesystem::exists(FileOf(p, "ostat.dat")));
    EXPECT_FALSE(m_engine.m_arrQueue.IsEmpty()) << "what is left waits for the next reset";
}

TEST_F(PageHandlerTest, WorkerUrlIsTheSearchOfItsItemInItsProject) {
    const int p = AddProject(u"url", {});
    m_worker.m_strKeyword = u"a b";
    m_worker.m_nPage = 2;
    m_worker.m_nProjectIndex = p;
    const CString expected = BuildSearchUrl(u"a b", 2, Project(p), g_pADThreadManager->m_nResultsPerPage, u"10.1.2.3");
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(BuildSearchUrl(m_worker, u"10.1.2.3"), expected);
    m_worker.m_nProjectIndex = p + 1;
    EXPECT_TRUE(BuildSearchUrl(m_worker, u"10.1.2.3").IsEmpty());
    m_worker.m_nProjectIndex = -1;
    EXPECT_TRUE(BuildSearchUrl(m_worker, u"10.1.2.3").IsEmpty());
}

} // namespace
