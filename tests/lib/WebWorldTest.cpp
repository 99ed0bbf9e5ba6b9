#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/src/Tovan/WebWorld.h"
#include "platform/Utf.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the name lookup so that no test resolves a real host.
class FakeResolver {
public:
    explicit FakeResolver(bool answers) : m_bAnswers(answers) {
        m_previous = SetHostResolver([this](const std::string& host) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_asked.push_back(host);
            return m_bAnswers;
        });
    }
    ~FakeResolver() { SetHostResolver(m_previous); }

    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_asked;
    }

private:
    bool m_bAnswers;
    HostResolver m_previous;
    std::mutex m_lock;
    std::vector<std::string> m_asked;
};

class WebWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        // Whatever proxy the environment names, these transfers stay on the loopback.
        m_world.SetProxy(CProxySettings());
    }

    CString Fetch(const std::string& path) { return m_world.GetWebPage(CString(Utf8ToUtf16(m_server.Url(path)))); }

    FakeResolver m_resolver{true};
    TestServer m_server;
    CWebWorld m_world;
};

TEST_F(WebWorldTest, BodyIsDecodedFromUtf8AndSentWithTheUserAgent) {
    m_server.Serve("/page", TestServer::Reply("Gr\xC3\xBC\xC3\x9F"
                                              "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_EQ(Fetch("/page"), CString(u"Gr\u00FC\u00DFe \u20AC \xD83D\xDE00"));
    EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Ok);
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("User-Agent"), "TQL Submit Spider");
    EXPECT_EQ(m_resolver.Asked(), std::vector<std::string>{GetProbeHost()});
}

TEST_F(WebWorldTest, InvalidUtf8BecomesReplacementAndAZeroByteEndsTheText) {
    m_server.Serve("/bad", TestServer::Reply(std::string("a\xFFz", 3)));
    m_server.Serve("/zero", TestServer::Reply(std::string("abc\0def", 7)));
    EXPECT_EQ(Fetch("/bad"), CString(u"a\uFFFDz"));
    EXPECT_EQ(Fetch("/zero"), CString(u"abc"));
}

TEST_F(WebWorldTest, BodyIsCutAfterTheCap) {
    struct Case {
        size_t size;
        size_t kept;
    };
    const Case cases[] = {
        {CWebWorld::kMaxBodyBytes - 1, CWebWorld::kMaxBodyBytes - 1},
        {CWebWorld::kMaxBodyBytes, CWebWorld::kMaxBodyBytes},
        {1048576, CWebWorld::kMaxBodyBytes},
        {5 * 1048576, CWebWorld::kMaxBodyBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string body(c.size, 'x');
        body[0] = 'a';
        body[CWebWorld::kMaxBodyBytes - 2] = 'b';
        const std::string path = "/size" + std::to_string(c.size);
        m_server.Serve(path, TestServer::Reply(body, 200, "text/plain"));
        const CString text = Fetch(path);
        ASSERT_EQ(static_cast<size_t>(text.GetLength()), c.kept);
        EXPECT_EQ(text.GetAt(0), u'a');
        EXPECT_EQ(text.GetAt(static_cast<int>(CWebWorld::kMaxBodyBytes) - 2), u'b');
        EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Ok);
        EXPECT_EQ(m_world.WasBodyCut(), c.size > CWebWorld::kMaxBodyBytes);
    }
    // The next fetch starts uncut, also when it ends before any transfer.
    m_world.Abort();
    EXPECT_EQ(Fetch("/size1048576"), CString());
    EXPECT_FALSE(m_world.WasBodyCut());
    m_world.ResetAbort();
}

TEST_F(WebWorldTest, OnlyA2xxReplyGivesText) {
    struct Case {
        int status;
        const char16_t* text;
        CWebWorld::EResult result;
    };
    const Case cases[] = {
        {200, u"body", CWebWorld::EResult::Ok},     {203, u"body", CWebWorld::EResult::Ok},
        {204, u"", CWebWorld::EResult::Ok},         {304, u"", CWebWorld::EResult::HttpStatus},
        {403, u"", CWebWorld::EResult::HttpStatus}, {404, u"", CWebWorld::EResult::HttpStatus},
        {500, u"", CWebWorld::EResult::HttpStatus}, {503, u"", CWebWorld::EResult::HttpStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status" + std::to_string(c.status);
        m_server.Serve(path, TestServer::Reply(c.status == 204 || c.status == 304 ? "" : "body", c.status));
        EXPECT_EQ(Fetch(path), CString(c.text));
        EXPECT_EQ(m_world.GetLastResult(), c.result);
        EXPECT_EQ(m_world.GetLastStatus(), c.status);
    }
}

TEST_F(WebWorldTest, RedirectsAreFollowedForHttpOnly) {
    const int closed = UnusedLoopbackPort();
    m_server.Serve("/target", TestServer::Reply("arrived"));
    m_server.Redirect("/to-http", m_server.Url("/target"));
    m_server.Redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(closed) + "/file", 301);
    m_server.Redirect("/to-file", "file:///", 302);
    m_server.Redirect("/to-gopher", "gopher://127.0.0.1:" + std::to_string(closed) + "/", 307);

    EXPECT_EQ(Fetch("/to-http"), CString(u"arrived"));
    for (const char* path : {"/to-ftp", "/to-file", "/to-gopher"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Fetch(path), CString());
        EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Failed);
    }
    EXPECT_EQ(m_server.CountRequests("/target"), 1);
}

TEST(WebWorldRedirects, AnHttpsRequestIsRedirectedOnlyToHttps) {
    const struct {
        const char* url;
        const char* protocols;
    } cases[] = {
        {"https://service.example/list?", "https"},
        {"HTTPS://service.example/", "https"},
        {"http://127.0.0.1:8080/list?", "http,https"},
        {"", "http,https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_STREQ(RedirectProtocolsFor(c.url), c.protocols);
    }
}

TEST_F(WebWorldTest, OtherSchemesAreNeverFetched) {
    const int closed = UnusedLoopbackPort();
    for (const std::string& url : {std::string("file:///"), "ftp://127.0.0.1:" + std::to_string(closed) + "/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(m_world.GetWebPage(CString(Utf8ToUtf16(url))), CString());
        EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Failed);
    }
}

TEST_F(WebWorldTest, RefusedConnectionGivesEmptyText) {
    const int closed = UnusedLoopbackPort();
    ASSERT_NE(closed, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(closed) + "/";
    EXPECT_EQ(m_world.GetWebPage(CString(Utf8ToUtf16(url))), CString());
    EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Failed);
}

TEST_F(WebWorldTest, SilentServerTimesOut) {
    m_server.Hold("/silent");
    m_world.SetTimeouts(CWebTimeouts{.m_connect = 2000ms, .m_lowSpeed = 1s});
    EXPECT_EQ(Fetch("/silent"), CString());
    EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::TimedOut);
    EXPECT_EQ(m_server.CountRequests("/silent"), 1);
}

TEST_F(WebWorldTest, AbortStopsTheRunningTransferAndLaterFetchesUntilReset) {
    m_server.Hold("/silent");
    m_server.Serve("/page", TestServer::Reply("page"));
    std::thread canceller([this] {
        if (m_server.WaitForRequests(1, 60s))
            m_world.Abort();
    });
    EXPECT_EQ(Fetch("/silent"), CString());
    canceller.join();
    EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Aborted);

    EXPECT_EQ(Fetch("/page"), CString());
    EXPECT_EQ(m_server.CountRequests("/page"), 0);

    m_world.ResetAbort();
    EXPECT_EQ(Fetch("/page"), CString(u"page"));
}

TEST_F(WebWorldTest, NoAnswerForTheProbeHostMeansNoRequest) {
    FakeResolver offline(false);
    m_server.Serve("/page", TestServer::Reply("page"));
    EXPECT_EQ(Fetch("/page"), CString());
    EXPECT_EQ(m_world.GetLastResult(), CWebWorld::EResult::Offline);
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(WebWorldTest, ProxyCarriesTheRequestAndItsCredentials) {
    // The loopback server plays the proxy for a page on a closed port, so only a request that
    // really went through the proxy can be answered.
    const std::string page = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/page";
    m_server.Serve(page, TestServer::Reply("via proxy"));
    CProxySettings proxy;
    proxy.m_strServer = u"127.0.0.1";
    proxy.m_nPort = m_server.Port();
    proxy.m_strUser = u"user";
    proxy.m_strPassword = u"p\u00E4ss";
    proxy.m_strBypass = u"";
    m_world.SetProxy(proxy);
    EXPECT_EQ(m_world.GetWebPage(CString(Utf8ToUtf16(page))), CString(u"via proxy"));
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // "user:päss" in UTF-8, Base64.
    EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic dXNlcjpww6Rzcw==");
}

TEST_F(WebWorldTest, LoopbackBypassesTheProxyByDefault) {
    m_server.Serve("/page", TestServer::Reply("direct"));
    CProxySettings proxy;
    proxy.m_strServer = u"127.0.0.1";
    proxy.m_nPort = UnusedLoopbackPort();
    m_world.SetProxy(proxy);
    EXPECT_EQ(Fetch("/page"), CString(u"direct"));
}

class IsOnlineTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("VARNOLT_PROBE_HOST");
        SetProbeHost(kDefaultProbeHost);
    }
};

TEST_F(IsOnlineTest, AsksTheResolverForTheProbeHost) {
    struct Case {
        const char* setting;
        const char* environment;
        bool answers;
        const char* asked;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, kDefaultProbeHost},
        {nullptr, nullptr, false, kDefaultProbeHost},
        {"probe.varnolt.invalid", nullptr, true, "probe.varnolt.invalid"},
        {"probe.varnolt.invalid", "env.varnolt.invalid", false, "env.varnolt.invalid"},
        {nullptr, "", true, kDefaultProbeHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SetProbeHost(c.setting ? c.setting : kDefaultProbeHost);
        if (c.environment)
            setenv("VARNOLT_PROBE_HOST", c.environment, 1);
        else
            unsetenv("VARNOLT_PROBE_HOST");
        FakeResolver resolver(c.answers);
        EXPECT_EQ(IsOnline(), c.answers);
        EXPECT_EQ(resolver.Asked(), std::vector<std::string>{c.asked});
    }
}

TEST(HostResolver, SystemResolverRefusesAnEmptyName) { EXPECT_FALSE(ResolveWithSystem("")); }

} // namespace
