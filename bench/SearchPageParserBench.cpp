// Result-page parsing: ParseSearchPage on a full 300 KB result page and on a 1 MiB page of
// unclosed blocks, beside bench/serp_re.py running the same patterns with Python's re module on
// the same pages in the same run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchScratch.h"
#include "BenchRatio.h"
#include "SerpPages.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/Utf8.h"

extern char** environ;

namespace {

struct CPageFigures {
    double seconds = 0;
    std::string counts; // results, ads, total, last page
};

const std::map<std::string, std::string>& PagesUtf8() {
    static const std::map<std::string, std::string> pages = {{"normal", serp::MakeNormalPage()},
                                                             {"adversarial", serp::MakeAdversarialPage()}};
    return pages;
}

const CString& PageText(const std::string& name) {
    static std::map<std::string, CString> texts;
    auto it = texts.find(name);
    if (it == texts.end())
        it = texts.emplace(name, FromUtf8String(PagesUtf8().at(name))).first;
    return it->second;
}

std::string Counts(const CSearchPageResult& page) {
    return std::to_string(page.m_arrResults.GetSize()) + " " + std::to_string(page.m_arrAds.GetSize()) + " " +
           std::to_string(page.m_nTotalResults) + " " + std::to_string(page.m_bLastPage ? 1 : 0);
}

// Runs the script with an argument vector (no shell) and reads its output lines.
std::map<std::string, CPageFigures> RunPython(const std::filesystem::path& dir) {
    std::vector<std::string> args = {"python3", std::string(VARNOLT_BENCH_DIR) + "/serp_re.py"};
    for (const auto& [name, html] : PagesUtf8()) {
        const auto path = dir / (name + ".html");
        std::ofstream(path, std::ios::binary) << html;
        args.push_back(name + "=" + path.string());
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::map<std::string, CPageFigures> figures;
    int out[2];
    if (pipe(out) != 0)
        return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) {
        std::fprintf(stderr, "python3 could not be started: the baseline is missing\n");
        return figures;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(text);
    std::string name, results, ads, total, last;
    double seconds;
    while (lines >> name >> seconds >> results >> ads >> total >> last)
        figures[name] = {seconds, results + " " + ads + " " + total + " " + last};
    return figures;
}

// The script's figures, from one run over both pages at the first Python benchmark.
std::map<std::string, CPageFigures>& PythonFigures() {
    static std::map<std::string, CPageFigures> figures = [] {
        std::map<std::string, CPageFigures> f;
        const std::string dir = MakeScratchFolder("varnolt-serp-bench");
        f = RunPython(dir);
        std::filesystem::remove_all(dir);
        return f;
    }();
    return figures;
}
bool g_pythonRan = false;

void BM_ParseSearchPage(benchmark::State& state, const std::string& name) {
    const CString& html = PageText(name);
    CSearchPageResult page;
    for (auto _ : state) {
        ParseSearchPage(page, html);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.GetLength()));
    state.counters["results"] = page.m_arrResults.GetSize();
    state.counters["ads"] = page.m_arrAds.GetSize();
    // Both parsers must find the same things, or the comparison means nothing.
    if (g_pythonRan)
        if (auto it = PythonFigures().find(name); it != PythonFigures().end() && it->second.counts != Counts(page))
            state.SkipWithError(("python found " + it->second.counts + ", we found " + Counts(page)).c_str());
}

// The script timed itself over its own repetitions; one iteration reports that figure.
void BM_PythonRe(benchmark::State& state, const std::string& name) {
    g_pythonRan = true;
    auto it = PythonFigures().find(name);
    for (auto _ : state) {
        if (it == PythonFigures().end()) {
            state.SkipWithError("no figure from serp_re.py");
            break;
        }
        state.SetIterationTime(it->second.seconds);
    }
}

// Count headers that are never closed, each followed by 1 MiB of text a search could back off
// over one character at a time. None may take longer than 50 ms.
std::string HeaderShape(const std::string& name) {
    constexpr size_t kSize = 1048576;
    const std::string lead = "<p id=resultStats>";
    if (name == "lt")
        return lead + std::string(kSize, '<');
    if (name == "lt_then_digit")
        return lead + "ab" + std::string(kSize, '<') + "9";
    if (name == "letters")
        return lead + std::string(kSize, 'a');
    if (name == "letters_then_digit")
        return lead + std::string(kSize, 'a') + "9";
    if (name == "leads") {
        std::string text;
        while (text.size() < kSize)
            text += lead;
        return text;
    }
    std::string text = lead;
    while (text.size() < kSize)
        text += "<a";
    return text + "9";
}

void BM_ParseCountHeader(benchmark::State& state, const std::string& name) {
    const CString html = FromUtf8String(HeaderShape(name));
    CSearchPageResult page;
    for (auto _ : state) {
        ParseSearchPage(page, html);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.GetLength()));
}

} // namespace

int main(int argc, char** argv) {
    // Python first, so that our runs can be checked against what it found.
    for (const char* name : {"Normal", "Adversarial"}) {
        const std::string page = std::string(name) == "Normal" ? "normal" : "adversarial";
        benchmark::RegisterBenchmark(("BM_PythonRe_" + std::string(name)).c_str(), BM_PythonRe, page)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* name : {"Normal", "Adversarial"}) {
        const std::string page = std::string(name) == "Normal" ? "normal" : "adversarial";
        benchmark::RegisterBenchmark(("BM_ParseSearchPage_" + std::string(name)).c_str(), BM_ParseSearchPage, page)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* name : {"lt", "lt_then_digit", "alternating", "letters", "letters_then_digit", "leads"})
        benchmark::RegisterBenchmark(("BM_ParseCountHeader_" + std::string(name)).c_str(), BM_ParseCountHeader,
                                     std::string(name))
            ->Unit(benchmark::kMillisecond);
    return RunWithRatios(argc, argv,
                         {{"BM_ParseSearchPage_Normal", "BM_PythonRe_Normal"},
                          {"BM_ParseSearchPage_Adversarial", "BM_PythonRe_Adversarial"}});
}
