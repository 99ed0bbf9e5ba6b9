// One whole analysis: 200 keywords of one result page each, five workers, no delays between
// searches, against the fixture search server on three loopback addresses. The server runs in
// a process of its own, so the program's CPU time (getrusage) holds the engine alone; it is
// printed per page beside the time the parser takes for such a page, the server's own time to
// make one, and the cost of the main thread's 10 ms wait slices alone. The rate is held to a
// few keywords a second by the pacing (no address twice within a second, a one-second pump per
// try), not by the program's work.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchScratch.h"
#include "FixtureSearchServer.h"
#include "engine/ADThreadManager.h"
#include "engine/AnalysisRun.h"
#include "engine/GoogleHostData.h"
#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Clock.h"
#include "platform/Utf.h"

namespace {

constexpr int kKeywords = 200;
constexpr int kWorkers = 5;
constexpr int kPerPage = 10;

int g_port = 0;
std::string g_dataFolder;

CString W(const std::string& utf8) { return CString(Utf8ToUtf16(utf8)); }

std::vector<std::string> OnePageKeywords(int count) {
    std::vector<std::string> keywords;
    for (int i = 0; static_cast<int>(keywords.size()) < count; ++i) {
        const std::string keyword = "bench keyword " + std::to_string(i);
        if (CFixtureSearchServer::DescribeKeyword(keyword).pages == 1)
            keywords.push_back(keyword);
    }
    return keywords;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The server's own serving time so far, from its statistics page.
double ServerServeMicros() {
    CWebWorld world;
    const std::string stats =
        Utf16ToUtf8(world.GetWebPage(W("http://127.0.0.1:" + std::to_string(g_port) + "/stats")).str());
    const size_t at = stats.find("serve_us=");
    return at == std::string::npos ? 0 : std::atof(stats.c_str() + at + 9);
}

// The CPU time one 10 ms slice costs a thread that has nothing to do (the wake-up itself),
// averaged over as many threads as the run has.
double SliceCpuMicros() {
    constexpr int kSlices = 200;
    const double before = CpuSeconds();
    std::vector<std::thread> threads;
    for (int i = 0; i < kWorkers + 1; ++i)
        threads.emplace_back([] {
            for (int j = 0; j < kSlices; ++j)
                GetClock().Sleep(10);
        });
    for (std::thread& t : threads)
        t.join();
    return (CpuSeconds() - before) * 1e6 / (kSlices * (kWorkers + 1));
}

void BM_WholeAnalysis(benchmark::State& state) {
    const std::vector<std::string> keywords = OnePageKeywords(kKeywords);
    double parseMicros = 0;
    {
        // The parser's share of a page, measured here on the pages the server sends.
        const auto begun = std::chrono::steady_clock::now();
        for (const std::string& k : keywords) {
            CSearchPageResult page;
            ParseSearchPage(page, W(CFixtureSearchServer::ResultPage(k, 0, kPerPage)));
        }
        parseMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun).count() /
                      static_cast<double>(keywords.size());
    }
    const double sliceMicros = SliceCpuMicros();
    CADThreadManager& engine = *g_pADThreadManager;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_pDataManager->ResetToDefaults();
        COptionData& options = g_pDataManager->m_Options;
        options.m_nRandomDelayFrom = 0;
        options.m_nRandomDelayTo = 0;
        options.m_nThreadLimitCount = kWorkers;
        options.m_nSearchDepth = kPerPage;
        SetSearchDepth(kPerPage);
        CQLProject project;
        project.SetId(1);
        project.m_strName = u"bench";
        project.m_strDbPath = W(g_dataFolder + "/Varnolt/bench" + std::to_string(run++));
        project.m_strGoogleDomain = u"google.com";
        project.m_strLanguage = u"en";
        for (const std::string& k : keywords)
            project.m_arrKeywords.Add(W(k));
        g_pDataManager->m_arrProjects.Add(project);
        const double serverBefore = ServerServeMicros();
        const double cpuBefore = CpuSeconds();
        const auto begun = std::chrono::steady_clock::now();
        state.ResumeTiming();

        RunAnalysis(engine, {1}, nullptr, nullptr);

        state.PauseTiming();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        const double cpu = CpuSeconds() - cpuBefore;
        const double serverMicros = ServerServeMicros() - serverBefore;
        CKeywordStatData stored;
        const bool written = LoadKeywordStatFile(stored, g_pDataManager->m_arrProjects[0].GetKeywordStatPath());
        if (!written || stored.m_mapKeywords.GetCount() != kKeywords)
            state.SkipWithError("the analysis did not finish every keyword");
        const double pages = kKeywords;
        state.counters["keywords_per_s"] = pages / seconds;
        state.counters["cpu_us_per_page"] = cpu * 1e6 / pages;
        // The main thread's wait wakes a hundred times a second whatever the run does (idle
        // workers sleep out their second at once): what those wake-ups alone cost per page.
        const double slices = seconds * 100.0;
        state.counters["wait_loop_us_per_page"] = slices * sliceMicros / pages;
        state.counters["parse_us_per_page"] = parseMicros;
        state.counters["server_us_per_page"] = serverMicros / pages;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeAnalysis)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The fixture server in a child process; returns its pid, with its port in g_port.
pid_t StartServerProcess() {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        CFixtureOptions options;
        options.port = 0;
        options.addresses = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
        // The search host resolves to the first address; the service adds the other two.
        options.serviceHosts = {"127.0.0.2", "127.0.0.3"};
        CFixtureSearchServer server(options);
        int port = server.Start() ? server.Port() : 0;
        if (write(fds[1], &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
            _exit(1);
        close(fds[1]);
        pause(); // until the benchmark ends it
        _exit(0);
    }
    close(fds[1]);
    if (read(fds[0], &g_port, sizeof(g_port)) != static_cast<ssize_t>(sizeof(g_port)))
        g_port = 0;
    close(fds[0]);
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    const pid_t server = StartServerProcess();
    if (server <= 0 || g_port <= 0) {
        std::fprintf(stderr, "the fixture server did not start\n");
        return 1;
    }
    const std::string folder = MakeScratchFolder("varnolt-bench");
    g_dataFolder = folder;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("VARNOLT_SEARCH_PORT", std::to_string(g_port).c_str(), 1);
    setenv("VARNOLT_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(g_port) + "/list?").c_str(), 1);
    SetHostResolver([](const std::string&) { return true; });
    SetAddressResolver([](const std::string&, std::vector<std::string>& out) {
        out = {"127.0.0.1"};
        return true;
    });
    SetErrorLogEnabled(false);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
