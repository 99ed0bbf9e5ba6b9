#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/DownloadBrowserWnd.h"
#include "platform/Clock.h"
#include "platform/Utf.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;

CString W(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }

bool IsCaptcha(const CString& html) { return html.Find(u"name=\"captcha\"") >= 0; }

class DownloadBrowserWndTest : public ::testing::Test {
protected:
    struct Page {
        CString url;
        CString html;
    };

    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(m_browser.Create());
        m_browser.m_pfnPageLoaded = &DownloadBrowserWndTest::OnPage;
        m_browser.m_pPageLoadedData = this;
        m_browser.SetCaptchaTest(&IsCaptcha);
    }

    static void OnPage(const CString& url, const CString& html, void* data) {
        auto* self = static_cast<DownloadBrowserWndTest*>(data);
        self->m_pages.push_back({url, html});
        if (self->m_onPage)
            self->m_onPage();
    }

    CString Url(const std::string& path) const { return W(m_server.Url(path)); }

    // The named header of the last request for path.
    std::string SentHeader(const std::string& path, const std::string& name) const {
        std::string value;
        for (const auto& r : m_server.Requests()) {
            if (r.path == path)
                value = r.Header(name);
        }
        return value;
    }

    // Drives the browser until done() holds or the time is up.
    bool DriveUntil(CDownloadBrowserWnd& browser, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            browser.DriveTransfer();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool DriveUntilSettled() {
        return DriveUntil(m_browser, [this] { return m_browser.m_bComplete || m_browser.m_bFailed; });
    }
    // Keeps driving for a while, so that a second, wrong callback would have time to come.
    void DriveFor(std::chrono::milliseconds span) {
        DriveUntil(
            m_browser, [] { return false; }, span);
    }

    TestServer m_server;
    CDownloadBrowserWnd m_browser;
    std::vector<Page> m_pages;
    std::function<void()> m_onPage;
};

TEST_F(DownloadBrowserWndTest, OnePageCallbackPerNavigationWithTheRequestedUrl) {
    m_server.Serve("/page", TestServer::Reply("<html><body>Gr\xC3\xBC\xC3\x9F"
                                              "e</body></html>"));
    ASSERT_TRUE(m_browser.Navigate(Url("/page")));
    EXPECT_FALSE(m_browser.m_bComplete);
    ASSERT_TRUE(DriveUntilSettled());
    DriveFor(200ms);

    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].url, Url("/page"));
    EXPECT_EQ(m_pages[0].html, CString(u"<html><body>Gr\u00FC\u00DFe</body></html>"));
    EXPECT_EQ(m_browser.GetDocumentHTML(), m_pages[0].html);
    EXPECT_TRUE(m_browser.m_bComplete);
    EXPECT_FALSE(m_browser.m_bFailed);
    EXPECT_FALSE(m_browser.IsBusy());

    // The next navigation clears the flag the first one set, and calls back once more.
    ASSERT_TRUE(m_browser.Navigate(Url("/page")));
    EXPECT_FALSE(m_browser.m_bComplete);
    ASSERT_TRUE(DriveUntilSettled());
    EXPECT_EQ(m_pages.size(), 2u);
}

TEST_F(DownloadBrowserWndTest, SecondNavigationAbortsTheFirst) {
    TestServer::Reply slow("<p>slow</p>");
    slow.delay = 300ms;
    m_server.Serve("/slow", slow);
    m_server.Serve("/fast", TestServer::Reply("<p>fast</p>"));

    ASSERT_TRUE(m_browser.Navigate(Url("/slow")));
    ASSERT_TRUE(DriveUntil(m_browser, [this] { return m_server.CountRequests("/slow") == 1; }));
    ASSERT_TRUE(m_browser.Navigate(Url("/fast")));
    ASSERT_TRUE(DriveUntilSettled());
    DriveFor(600ms);

    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].url, Url("/fast"));
    EXPECT_EQ(m_pages[0].html, CString(u"<p>fast</p>"));
    EXPECT_EQ(m_browser.m_strURL, Url("/fast"));
}

TEST_F(DownloadBrowserWndTest, RedirectIsFollowedAndReportedUnderTheRequestedUrl) {
    m_server.Redirect("/old", "/new");
    m_server.Serve("/new", TestServer::Reply("<p>moved here</p>"));
    ASSERT_TRUE(m_browser.Navigate(Url("/old")));
    ASSERT_TRUE(DriveUntilSettled());

    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].url, Url("/old"));
    EXPECT_EQ(m_pages[0].html, CString(u"<p>moved here</p>"));
    EXPECT_EQ(m_browser.GetDocumentURL(), Url("/new"));
}

TEST_F(DownloadBrowserWndTest, CaptchaPageWithErrorStatusIsDelivered) {
    const std::string captcha = "<form action=/sorry><input name=\"captcha\"></form>";
    m_server.Serve("/search", TestServer::Reply(captcha, 503));
    ASSERT_TRUE(m_browser.Navigate(Url("/search")));
    ASSERT_TRUE(DriveUntilSettled());

    EXPECT_TRUE(m_browser.m_bComplete);
    EXPECT_FALSE(m_browser.m_bFailed);
    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].html, W(captcha));
}

TEST_F(DownloadBrowserWndTest, FailedTriesGiveNoCallbackAndSetTheFailedFlag) {
    const struct {
        const char* name;
        int status;
        size_t bytes;
        bool withCaptchaTest;
    } cases[] = {
        {"server error", 500, 20, true},
        {"unavailable without captcha", 503, 20, true},
        {"not found", 404, 20, true},
        {"captcha text but no captcha test", 503, 0, false},
        {"body past the cap", 200, CDownloadBrowserWnd::kMaxBodyBytes + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pages.clear();
        const std::string body = c.bytes ? std::string(c.bytes, 'x') : "<input name=\"captcha\">";
        m_server.Serve("/fail", TestServer::Reply(body, c.status));
        m_browser.SetCaptchaTest(c.withCaptchaTest ? CDownloadBrowserWnd::CaptchaTest(&IsCaptcha) : nullptr);
        ASSERT_TRUE(m_browser.Navigate(Url("/fail")));
        ASSERT_TRUE(DriveUntilSettled());
        DriveFor(50ms);
        EXPECT_TRUE(m_browser.m_bFailed);
        EXPECT_FALSE(m_browser.m_bComplete);
        EXPECT_TRUE(m_pages.empty());
    }
}

TEST_F(DownloadBrowserWndTest, BodyOfExactlyTheCapIsDelivered) {
    m_server.Serve("/big", TestServer::Reply(std::string(CDownloadBrowserWnd::kMaxBodyBytes, 'y')));
    ASSERT_TRUE(m_browser.Navigate(Url("/big")));
    ASSERT_TRUE(DriveUntilSettled());
    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_pages[0].html.GetLength(), static_cast<int>(CDownloadBrowserWnd::kMaxBodyBytes));
}

TEST_F(DownloadBrowserWndTest, NoResponseIsAFailedTry) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/search";
    ASSERT_TRUE(m_browser.Navigate(W(dead)));
    ASSERT_TRUE(DriveUntilSettled());
    EXPECT_TRUE(m_browser.m_bFailed);
    EXPECT_TRUE(m_pages.empty());
}

TEST_F(DownloadBrowserWndTest, CookiesAreSharedBetweenBrowsers) {
    TestServer::Reply set("<p>set</p>");
    set.headers.emplace_back("Set-Cookie", "sharedbetweenbrowsers=yes; Path=/");
    m_server.Serve("/set", set);
    m_server.Serve("/check", TestServer::Reply("<p>check</p>"));

    ASSERT_TRUE(m_browser.Navigate(Url("/set")));
    ASSERT_TRUE(DriveUntilSettled());

    CDownloadBrowserWnd other;
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(other.Navigate(Url("/check")));
    ASSERT_TRUE(DriveUntil(other, [&] { return other.m_bComplete || other.m_bFailed; }));
    ASSERT_TRUE(other.m_bComplete);

    const std::string cookie = SentHeader("/check", "Cookie");
    EXPECT_NE(cookie.find("sharedbetweenbrowsers=yes"), std::string::npos) << cookie;
}

TEST_F(DownloadBrowserWndTest, FormCarriesHiddenFieldsTheTypedValueAndTheButton) {
    for (const std::string method : {"post", "get"}) {
        SCOPED_TRACE(method);
        m_pages.clear();
        m_server.ClearRequests();
        // The first element named captcha takes no text, so the second is filled; only the
        // clicked button and checked boxes are sent.
        const std::string form = "<html><body><div name=\"captcha\">not a field</div>"
                                 "<form method=" +
                                 method +
                                 " action=\"answer?stale=1\">"
                                 "<input type=hidden name=continue value=\"/search?q=a b\">"
                                 "<input type=hidden name=id value=42>"
                                 "<input type=text name=\"captcha\" value=\"\">"
                                 "<input type=checkbox name=remember>"
                                 "<input type=checkbox name=agree checked>"
                                 "<input type=submit name=\"submit\" value=\"Submit\">"
                                 "<input type=submit name=\"other\" value=\"Other\">"
                                 "</form><img src=x.png></body></html>";
        m_server.Serve("/captcha/page", TestServer::Reply(form, 503));
        m_server.Serve("/captcha/answer", TestServer::Reply("<p>results</p>"));

        ASSERT_TRUE(m_browser.Navigate(Url("/captcha/page")));
        ASSERT_TRUE(DriveUntilSettled());
        ASSERT_EQ(m_pages.size(), 1u);

        CHTMLElement field;
        ASSERT_TRUE(m_browser.GetInputElementByName(u"captcha", field));
        EXPECT_EQ(field.GetTagName(), CString(u"input"));
        ASSERT_TRUE(m_browser.SetInputValueByName(u"captcha", u"x y&\u00E9"));
        ASSERT_TRUE(m_browser.ClickElementByName(u"submit"));
        EXPECT_TRUE(m_browser.m_bComplete); // a click keeps the flag of the page it was made on
        ASSERT_TRUE(DriveUntil(m_browser, [this] { return m_pages.size() == 2; }));

        EXPECT_EQ(m_pages[1].url, Url("/captcha/page"));
        EXPECT_EQ(m_pages[1].html, CString(u"<p>results</p>"));
        const auto requests = m_server.Requests();
        ASSERT_EQ(requests.back().path, "/captcha/answer");
        const TestServer::Request& sent = requests.back();
        EXPECT_EQ(sent.method, method == "post" ? "POST" : "GET");
        std::multimap<std::string, std::string> expected = {{"continue", "/search?q=a b"},
                                                            {"id", "42"},
                                                            {"captcha", "x y&\xC3\xA9"},
                                                            {"agree", "on"},
                                                            {"submit", "Submit"}};
        if (method == "post") {
            // A POST keeps the action's own query; a GET replaces it with the fields.
            EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
            EXPECT_EQ(sent.query, "stale=1");
            expected.emplace("stale", "1");
        }
        EXPECT_EQ(sent.params, expected);
    }
}

TEST_F(DownloadBrowserWndTest, CaptchaAnsweredFromInsideThePageCallback) {
    const std::string form = "<form action=/sorry><input name=\"captcha\"><input type=submit name=submit></form>";
    m_server.Serve("/search", TestServer::Reply(form, 503));
    m_server.Serve("/sorry", TestServer::Reply("<p>results</p>"));
    size_t pagesWhenAnswered = 0;
    m_onPage = [&] {
        if (!IsCaptcha(m_pages.back().html))
            return;
        m_browser.SetInputValueByName(u"captcha", u"abc");
        m_browser.ClickElementByName(u"submit");
        const size_t before = m_pages.size();
        m_browser.WaitSeconds(10, [&] { return m_pages.size() > before; });
        pagesWhenAnswered = m_pages.size();
    };
    ASSERT_TRUE(m_browser.Navigate(Url("/search")));
    ASSERT_TRUE(DriveUntilSettled());

    EXPECT_EQ(pagesWhenAnswered, 2u); // the answer's page came while the handler waited
    ASSERT_EQ(m_pages.size(), 2u);
    EXPECT_EQ(m_pages[1].url, Url("/search"));
    EXPECT_EQ(m_pages[1].html, CString(u"<p>results</p>"));
}

TEST_F(DownloadBrowserWndTest, ImageIsFetchedRelativeToTheFinalUrlWithTheCookies) {
    TestServer::Reply page(
        "<html><body><p>type it</p><img id=pic src=\"pic.png\"><img src=\"second.png\"></body></html>");
    page.headers.emplace_back("Set-Cookie", "imagecookie=1; Path=/");
    m_server.Redirect("/start", "/captcha/page");
    m_server.Serve("/captcha/page", page);
    const std::string png("\x89PNG\r\n\x1A\n\0\0data", 14);
    m_server.Serve("/captcha/pic.png", TestServer::Reply(png, 200, "image/png"));

    ASSERT_TRUE(m_browser.Navigate(Url("/start")));
    ASSERT_TRUE(DriveUntilSettled());
    CHTMLElement image;
    ASSERT_TRUE(m_browser.GetHTMLImageElementByIdx(image));
    EXPECT_EQ(image.GetAttribute("id"), CString(u"pic"));

    CHTMLImage bitmap;
    ASSERT_TRUE(m_browser.GetImageBitmapByIdx(bitmap));
    EXPECT_EQ(bitmap.m_bytes, png);
    EXPECT_EQ(bitmap.m_strContentType, "image/png");
    const std::string cookie = SentHeader("/captcha/pic.png", "Cookie");
    EXPECT_NE(cookie.find("imagecookie=1"), std::string::npos) << cookie;
}

TEST_F(DownloadBrowserWndTest, ImageThatNeverComesIsGivenUpAtItsBoundOrOnAbort) {
    m_server.Serve("/captcha", TestServer::Reply("<html><body><img src=\"/held.png\"></body></html>"));
    m_server.Hold("/held.png");
    ASSERT_TRUE(m_browser.Navigate(Url("/captcha")));
    ASSERT_TRUE(DriveUntilSettled());

    const struct {
        const char* name;
        bool abort;
        uint32_t waitedMs;
    } cases[] = {{"the bound", false, 3000}, {"an abort", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int requests = m_server.CountRequests("/held.png");
        CTestClock clock(0, 0);
        CClockOverride useClock(clock);
        CHTMLImage bitmap;
        // The first request must reach the server before the test clock runs the bound out.
        const bool fetched = m_browser.GetImageBitmapByIdx(
            bitmap, 3000, [&] { return c.abort || !m_server.WaitForRequests(requests + 1, 5s); });
        EXPECT_FALSE(fetched);
        EXPECT_TRUE(bitmap.IsEmpty());
        EXPECT_GE(clock.GetTickCount(), c.waitedMs);
        EXPECT_LE(clock.GetTickCount(), c.waitedMs + 10);
    }
}

TEST_F(DownloadBrowserWndTest, MissingImageFieldOrButtonIsReportedAsFalse) {
    m_server.Serve("/plain", TestServer::Reply("<p>no form here <span name=captcha>x</span></p>"));
    ASSERT_TRUE(m_browser.Navigate(Url("/plain")));
    ASSERT_TRUE(DriveUntilSettled());
    CHTMLImage bitmap;
    EXPECT_FALSE(m_browser.GetImageBitmapByIdx(bitmap));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_FALSE(m_browser.SetInputValueByName(u"captcha", u"abc"));
    EXPECT_FALSE(m_browser.ClickElementByName(u"submit"));
    CHTMLElement any;
    EXPECT_TRUE(m_browser.GetElementByName(u"captcha", any));
}

TEST_F(DownloadBrowserWndTest, OnlyHttpAndHttpsAreEverFetched) {
    m_server.Serve("/fileimage", TestServer::Reply("<img src=\"file:///etc/passwd\">"));
    m_server.Serve(
        "/fileform",
        TestServer::Reply(
            "<form action=\"file:///tmp/answer\"><input name=captcha><input type=submit name=submit></form>"));
    m_server.Redirect("/tofile", "file:///etc/passwd");

    ASSERT_TRUE(m_browser.Navigate(Url("/fileimage")));
    ASSERT_TRUE(DriveUntilSettled());
    CHTMLImage bitmap;
    EXPECT_FALSE(m_browser.GetImageBitmapByIdx(bitmap));

    ASSERT_TRUE(m_browser.Navigate(Url("/fileform")));
    ASSERT_TRUE(DriveUntilSettled());
    EXPECT_FALSE(m_browser.ClickElementByName(u"submit"));
    EXPECT_FALSE(m_browser.IsBusy());

    m_pages.clear();
    ASSERT_TRUE(m_browser.Navigate(Url("/tofile")));
    ASSERT_TRUE(DriveUntilSettled());
    EXPECT_TRUE(m_browser.m_bFailed);
    EXPECT_TRUE(m_pages.empty());

    EXPECT_FALSE(m_browser.Navigate(u"file:///etc/passwd"));
    EXPECT_TRUE(m_browser.m_bFailed);
    EXPECT_FALSE(m_browser.Navigate(u"ftp://127.0.0.1/x"));
    EXPECT_TRUE(m_pages.empty());
}

TEST_F(DownloadBrowserWndTest, ProxyCarriesTheBrowsersOwnTransfers) {
    // The loopback server stands in for the proxy: the request reaches it in absolute form,
    // with the proxy credentials, and never goes to the named host.
    m_server.Serve("http://search.invalid/search", TestServer::Reply("<p>via proxy</p>"));
    CProxySettings proxy;
    proxy.m_strServer = u"127.0.0.1";
    proxy.m_nPort = m_server.Port();
    proxy.m_strUser = u"user";
    proxy.m_strPassword = u"secret";
    m_browser.SetProxy(proxy);
    ASSERT_TRUE(m_browser.Navigate(u"http://search.invalid/search"));
    ASSERT_TRUE(DriveUntilSettled());
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic dXNlcjpzZWNyZXQ=");

    m_browser.SetProxy(CProxySettings()); // direct again
    m_server.Serve("/direct", TestServer::Reply("<p>direct</p>"));
    ASSERT_TRUE(m_browser.Navigate(Url("/direct")));
    ASSERT_TRUE(DriveUntilSettled());
    EXPECT_EQ(m_browser.GetDocumentHTML(), CString(u"<p>direct</p>"));
    EXPECT_EQ(m_server.Requests().back().Header("Proxy-Authorization"), "");
}

TEST_F(DownloadBrowserWndTest, NavigateBeforeCreateFails) {
    CDownloadBrowserWnd fresh;
    EXPECT_FALSE(fresh.Navigate(Url("/page")));
    EXPECT_TRUE(fresh.m_bFailed);
    ASSERT_TRUE(fresh.Create());
    fresh.DestroyWindow();
    EXPECT_FALSE(fresh.IsWindow());
}

TEST(DecodeBodyTest, BodyIsDecodedByTheRepliesCharset) {
    const struct {
        const char* body;
        const char* contentType;
        std::u16string expected;
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "text/html", u"Gr\u00FC\u00DFe"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "", u"Gr\u00FC\u00DFe"},
        {"caf\xE9 \x80", "text/html; charset=ISO-8859-1", u"caf\u00E9 \u20AC"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "text/html; charset=\"windows-1251\"", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"\x93\xfa\x96\x7b", "text/html;charset=shift_jis", u"\u65E5\u672C"},
        {"bad \xFF byte", "text/html; charset=utf-8", u"bad \uFFFD byte"},
        {"a\xFF"
         "b",
         "text/html; charset=koi8-r", u"a\u042Ab"},
        {"ok", "text/html; charset=no-such-charset", u"ok"},
        {"cut \xA4", "text/html; charset=euc-jp", u"cut \uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contentType) + " / " + c.body);
        EXPECT_EQ(DecodeBody(c.body, c.contentType), CString(c.expected));
    }
}

TEST(DecodeBodyTest, WideUnitThatDoesNotDecodeIsSkippedWhole) {
    using namespace std::string_literals;
    const struct {
        std::string body;
        const char* charset;
        std::u16string expected;
    } cases[] = {
        {"a\0\0\xD8"
         "b\0c\0d\0e\0"s,
         "utf-16le", u"a\uFFFDbcde"},
        {"\0a\xD8\0\0b\0c\0d\0e"s, "utf-16be", u"a\uFFFDbcde"},
        {"a\0\0\0\0\xD8\0\0"
         "b\0\0\0"s,
         "utf-32le", u"a\uFFFDb"},
        {"a\0b"s, "utf-16le", u"a\uFFFD"}, // a unit cut at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        EXPECT_EQ(DecodeBody(c.body, std::string("text/html; charset=") + c.charset), CString(c.expected));
    }
}

} // namespace
