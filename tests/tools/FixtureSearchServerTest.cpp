#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FixtureSearchServer.h"
#include "engine/DownloadBrowserWnd.h"
#include "engine/GoogleHostData.h"
#include "engine/QLProject.h"
#include "engine/SearchPageParser.h"
#include "platform/Utf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

CString W(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }
std::string N(const CString& text) { return Utf16ToUtf8(text.str()); }

bool IsCaptcha(const CString& html) { return html.Find(u"name=\"captcha\"") >= 0; }

// A browser that records what it is given, driven until its navigation settles.
class Browser {
public:
    Browser() {
        EXPECT_TRUE(m_browser.Create());
        m_browser.m_pfnPageLoaded = &Browser::OnPage;
        m_browser.m_pPageLoadedData = this;
        m_browser.SetCaptchaTest(&IsCaptcha);
    }

    // The page delivered for url; empty when the try failed.
    CString Load(const CString& url) {
        const size_t before = m_pages.size();
        if (!m_browser.Navigate(url))
            return CString();
        Drive([&] { return m_browser.m_bFailed || m_pages.size() > before; });
        return m_pages.size() > before ? m_pages.back() : CString();
    }
    CString AwaitNext(size_t before) {
        Drive([&] { return m_browser.m_bFailed || m_pages.size() > before; });
        return m_pages.size() > before ? m_pages.back() : CString();
    }
    void Drive(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            m_browser.DriveTransfer();
            std::this_thread::sleep_for(1ms);
        }
    }

    CDownloadBrowserWnd m_browser;
    std::vector<CString> m_pages;
    std::vector<CString> m_urls;

private:
    static void OnPage(const CString& url, const CString& html, void* data) {
        auto* self = static_cast<Browser*>(data);
        self->m_urls.push_back(url);
        self->m_pages.push_back(html);
    }
};

class FixtureSearchServerTest : public ::testing::Test {
protected:
    void StartServer(CFixtureOptions options) {
        options.port = 0;
        m_server = std::make_unique<CFixtureSearchServer>(std::move(options));
        ASSERT_TRUE(m_server->Start());
        m_port = std::make_unique<ScopedEnv>("VARNOLT_SEARCH_PORT", std::to_string(m_server->Port()).c_str());
    }
    CString SearchUrl(const std::string& keyword, int page, const char16_t* server = u"127.0.0.1") {
        return BuildSearchUrl(W(keyword), page, m_project, 10, server);
    }
    CString Url(const std::string& path) const {
        return W("http://127.0.0.1:" + std::to_string(m_server->Port()) + path);
    }

    std::unique_ptr<CFixtureSearchServer> m_server;
    std::unique_ptr<ScopedEnv> m_port;
    CQLProject m_project;
};

TEST_F(FixtureSearchServerTest, ResultPagesParseToWhatWasServed) {
    StartServer(CFixtureOptions());
    Browser browser;
    bool sawMarked = false, sawListed = false, sawNext = false;
    for (const std::string keyword : {"running shoes", "caf\xC3\xA9 au lait", "a", "b", "c", "d", "e", "f"}) {
        const CFixtureKeyword facts = CFixtureSearchServer::DescribeKeyword(keyword);
        (facts.listBlocks ? sawListed : sawMarked) = true;
        for (int page = 1; page <= facts.pages + 1; ++page) {
            SCOPED_TRACE(keyword + " page " + std::to_string(page));
            const CString html = browser.Load(SearchUrl(keyword, page));
            ASSERT_FALSE(html.IsEmpty());
            CSearchPageResult parsed;
            ASSERT_EQ(ParseSearchPage(parsed, html), 0);
            const bool served = page <= facts.pages;
            EXPECT_EQ(parsed.m_bLastPage, page >= facts.pages);
            sawNext = sawNext || !parsed.m_bLastPage;
            EXPECT_EQ(parsed.m_nTotalResults, served ? facts.total : 0);
            ASSERT_EQ(parsed.m_arrResults.GetSize(), served ? 10 : 0);
            for (int i = 0; i < parsed.m_arrResults.GetSize(); ++i) {
                const int position = (page - 1) * 10 + i + 1;
                EXPECT_EQ(parsed.m_arrResults[i].m_nPosition, position);
                EXPECT_EQ(N(parsed.m_arrResults[i].m_strTitle),
                          "Result " + std::to_string(position) + " for " + keyword);
            }
            ASSERT_EQ(parsed.m_arrAds.GetSize(), facts.topAds + facts.sideAds);
            for (int i = 0; i < parsed.m_arrAds.GetSize(); ++i) {
                const bool top = i < facts.topAds;
                const int n = top ? i + 1 : i - facts.topAds + 1;
                EXPECT_EQ(parsed.m_arrAds[i].m_bTopSpot, top);
                EXPECT_EQ(N(parsed.m_arrAds[i].m_strTitle),
                          (top ? "Ad " : "Side ") + std::to_string(n) + " for " + keyword);
                EXPECT_EQ(N(parsed.m_arrAds[i].m_strDisplayUrl).substr(0, 7 + (top ? 0 : 2)),
                          top ? "www.ad" + std::to_string(n) : "www.side" + std::to_string(n));
            }
        }
    }
    EXPECT_TRUE(sawMarked && sawListed && sawNext); // both block forms and a further page were shown
}

TEST_F(FixtureSearchServerTest, CaptchaEveryNthSearchIsPassedByTheRightAnswer) {
    CFixtureOptions options;
    options.captchaEvery = 2;
    options.captchaAnswer = "w7k2";
    StartServer(options);
    Browser browser;
    EXPECT_FALSE(IsCaptcha(browser.Load(SearchUrl("shoes", 1))));
    const CString url = SearchUrl("boots", 1);
    EXPECT_TRUE(IsCaptcha(browser.Load(url)));
    CHTMLImage picture;
    EXPECT_TRUE(browser.m_browser.GetImageBitmapByIdx(picture));
    EXPECT_EQ(picture.m_strContentType, "image/gif");

    // A wrong answer brings the form back; the right one leads to the page first asked for.
    ASSERT_TRUE(browser.m_browser.SetInputValueByName(u"captcha", u"nope"));
    ASSERT_TRUE(browser.m_browser.ClickElementByName(u"submit"));
    EXPECT_TRUE(IsCaptcha(browser.AwaitNext(2)));
    ASSERT_TRUE(browser.m_browser.SetInputValueByName(u"captcha", u"w7k2"));
    ASSERT_TRUE(browser.m_browser.ClickElementByName(u"submit"));
    const CString page = browser.AwaitNext(3);
    ASSERT_FALSE(IsCaptcha(page));
    EXPECT_EQ(browser.m_urls.back(), url);
    CSearchPageResult parsed;
    ASSERT_EQ(ParseSearchPage(parsed, page), 0);
    EXPECT_EQ(parsed.m_arrResults.GetSize(), 10);
    EXPECT_EQ(N(parsed.m_arrResults[0].m_strTitle), "Result 1 for boots");

    const CFixtureStats stats = m_server->Stats();
    EXPECT_EQ(stats.captchas, 2u);
    EXPECT_EQ(stats.answers, 1u);
}

TEST_F(FixtureSearchServerTest, SilentErrorAndSlowKeywords) {
    CFixtureOptions options;
    options.threads = 4;
    options.silentKeywords = {"never"};
    options.errorKeywords = {{"broken", 500}};
    options.slowKeywords = {{"later", 100}};
    StartServer(options);

    // Held requests keep their threads; the others still have theirs.
    std::vector<std::unique_ptr<Browser>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Browser>());
        ASSERT_TRUE(held.back()->m_browser.Navigate(SearchUrl("never", 1)));
    }
    // The checks below mean something only once the server holds all three.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (m_server->Stats().searches < held.size() && std::chrono::steady_clock::now() < end) {
        for (auto& b : held)
            b->m_browser.DriveTransfer();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(m_server->Stats().searches, held.size());
    Browser browser;
    EXPECT_FALSE(browser.Load(SearchUrl("later", 1)).IsEmpty());
    EXPECT_TRUE(browser.Load(SearchUrl("broken", 1)).IsEmpty());
    EXPECT_TRUE(browser.m_browser.m_bFailed);
    EXPECT_TRUE(browser.Load(Url("/error/404")).IsEmpty());
    EXPECT_FALSE(browser.Load(Url("/slow/50")).IsEmpty());
    for (auto& b : held)
        EXPECT_FALSE(b->m_browser.m_bComplete || b->m_browser.m_bFailed);
    m_server->Stop(); // lets the held requests go
}

TEST_F(FixtureSearchServerTest, ServiceSendsItsAddressesAsAServerList) {
    CFixtureOptions options;
    options.addresses = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    options.serviceValue = 9;
    StartServer(options);
    const HostResolver previous = SetHostResolver([](const std::string&) { return true; });
    CWebWorld world;
    world.SetProxy(CProxySettings());
    const CString reply = world.GetWebPage(Url("/list?gp=7f000001&"));
    SetHostResolver(previous);
    EXPECT_EQ(N(reply), "4\n9\n7f000001g7f000002g7f000003\n");

    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.path().c_str());
    CGoogleHostData hosts;
    ASSERT_TRUE(hosts.ApplyServiceReply(reply));
    EXPECT_EQ(hosts.m_nListValue, 9);
    ASSERT_EQ(hosts.m_arrServiceHosts.GetSize(), 3);
    EXPECT_EQ(hosts.m_arrServiceHosts[2], CString(u"127.0.0.3"));

    // Every address serves the same pages.
    Browser browser;
    EXPECT_FALSE(browser.Load(SearchUrl("shoes", 1, u"127.0.0.3")).IsEmpty());
}

TEST_F(FixtureSearchServerTest, StatsCountTheSearches) {
    StartServer(CFixtureOptions());
    Browser browser;
    for (int page = 1; page <= 3; ++page)
        browser.Load(SearchUrl("stats", page));
    const std::string stats = N(browser.Load(Url("/stats")));
    EXPECT_NE(stats.find("searches=3\n"), std::string::npos) << stats;
    EXPECT_NE(stats.find("serve_us="), std::string::npos) << stats;
}

TEST(FixtureSearchServerOptions, CommandLineTable) {
    const struct {
        std::vector<const char*> args;
        bool ok;
    } cases[] = {
        {{"--port", "0", "--address", "127.0.0.2", "--address", "127.0.0.3"}, true},
        {{"--captcha-every", "5", "--captcha-answer", "abc", "--delay-ms", "0"}, true},
        {{"--silent", "never", "--error", "broken=503", "--slow", "a b=250"}, true},
        {{"--service-hosts", "127.0.0.1,127.0.0.2", "--service-value", "3"}, true},
        {{"--port", "70000"}, false},
        {{"--error", "broken"}, false},
        {{"--threads", "0"}, false},
        {{"--port"}, false},
        {{"--unknown", "1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<const char*> argv{"server"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CFixtureOptions options;
        std::string error;
        EXPECT_EQ(ParseFixtureOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok) << error;
        if (c.ok && c.args.front() == std::string("--port")) {
            EXPECT_EQ(options.addresses, (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
        }
        if (c.ok && c.args.front() == std::string("--silent")) {
            EXPECT_EQ(options.errorKeywords.at("broken"), 503);
            EXPECT_EQ(options.slowKeywords.at("a b"), 250);
        }
    }
}

TEST(FixtureSearchServerProgram, ServesUntilInterruptedThenReportsItsTime) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {VARNOLT_FIXTURE_SERVER_EXE, "--port", "0", "--address", "127.0.0.1", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    ASSERT_NE(lines, nullptr);

    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof(line), lines), nullptr);
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "listening on http://127.0.0.1:%d/", &port), 1) << line;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/search?q=shoes";
    {
        Browser browser;
        const CString html = browser.Load(W(url));
        EXPECT_NE(html.Find(u"<p id=resultStats>"), -1);
    }

    kill(pid, SIGTERM);
    std::string report;
    while (fgets(line, sizeof(line), lines))
        report += line;
    fclose(lines);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(report.find("searches=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("serve_us="), std::string::npos) << report;
}

} // namespace
