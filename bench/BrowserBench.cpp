// The search browser's cost per result page against the fixture search server on loopback,
// beside a plain blocking fetch of the same page (the base library's page fetch), with the
// server's own time to make each page reported as a counter so it can be told apart.
#include <benchmark/benchmark.h>

#include <thread>

#include "BenchRatio.h"
#include "FixtureSearchServer.h"
#include "engine/DownloadBrowserWnd.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Utf.h"

namespace {

CFixtureSearchServer& Server() {
    static CFixtureSearchServer* server = [] {
        CFixtureOptions options;
        options.port = 0;
        auto* s = new CFixtureSearchServer(options);
        if (!s->Start())
            std::fprintf(stderr, "the fixture server did not start\n");
        return s;
    }();
    return *server;
}

CString PageUrl() {
    return CString(Utf8ToUtf16("http://127.0.0.1:" + std::to_string(Server().Port()) +
                               "/search?ie=UTF-8&oe=UTF-8&hl=en&q=running%20shoes&num=100&start=0"));
}

void ServerCounter(benchmark::State& state, uint64_t serveNsBefore) {
    const double pages = static_cast<double>(state.iterations());
    state.counters["server_us_per_page"] =
        pages > 0 ? static_cast<double>(Server().Stats().serveNs - serveNsBefore) / 1000.0 / pages : 0;
}

int g_pages = 0;
void OnPage(const CString&, const CString&, void*) { ++g_pages; }

void BM_BrowserLoadsResultPage(benchmark::State& state) {
    const CString url = PageUrl();
    CDownloadBrowserWnd browser;
    browser.Create();
    browser.m_pfnPageLoaded = &OnPage;
    const uint64_t before = Server().Stats().serveNs;
    for (auto _ : state) {
        browser.Navigate(url);
        while (!browser.m_bComplete && !browser.m_bFailed) {
            browser.DriveTransfer();
            std::this_thread::yield();
        }
        if (browser.m_bFailed)
            state.SkipWithError("the page did not load");
    }
    ServerCounter(state, before);
}
BENCHMARK(BM_BrowserLoadsResultPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainFetchOfResultPage(benchmark::State& state) {
    const CString url = PageUrl();
    const HostResolver previous = SetHostResolver([](const std::string&) { return true; });
    CWebWorld world;
    world.SetProxy(CProxySettings());
    const uint64_t before = Server().Stats().serveNs;
    for (auto _ : state) {
        if (world.GetWebPage(url).IsEmpty())
            state.SkipWithError("the page did not load");
    }
    ServerCounter(state, before);
    SetHostResolver(previous);
}
BENCHMARK(BM_PlainFetchOfResultPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const int rc = RunWithRatios(argc, argv, {{"BM_BrowserLoadsResultPage", "BM_PlainFetchOfResultPage"}});
    Server().Stop();
    return rc;
}
