// The HTML report and the projects CSV file of one large project: 5,000 keywords with 10 ads
// and 20 results each over 3,000 competitor hosts, every section exported. Each export is
// measured beside a plain buffered write of the same bytes in the same run; the aim is at
// least a third of the plain write's speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "bench/BenchScratch.h"
#include "bench/BenchRatio.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "report/CsvExport.h"
#include "report/ReportGenerator.h"

namespace {

constexpr int kKeywords = 5000;
constexpr int kAds = 10;
constexpr int kResults = 20;
constexpr int kHosts = 3000;

CString Text(const std::string& s) { return CString::FromAscii(s); }

struct Setup {
    std::string root;
    std::string htmlBytes;
    std::string csvBytes;

    std::string Out() const { return root + "/out"; }

    Setup() {
        root = MakeScratchFolder("varnolt-reportbench");
        std::filesystem::create_directories(root + "/prj");
        CQuillaryDataManager& dm = CQuillaryDataManager::GetInstance();
        CQLProject settings;
        settings.m_strName = u"Large project";
        settings.SetId(1);
        CQLProject& p = dm.m_arrProjects[dm.m_arrProjects.Add(settings)];
        p.m_strDbPath = FromNativePath(root + "/prj");
        CKeywordStatData stat;
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> host(0, kHosts - 1);
        for (int k = 0; k < kKeywords; ++k) {
            CKeywordResultData& data = stat.m_mapKeywords[Text("keyword phrase number " + std::to_string(k))];
            data.m_nTotalResults = 1000000 + k;
            const int ads = k % (kAds + 1);
            for (int a = 0; a < ads; ++a) {
                CAdwordItem ad;
                ad.m_strTitle = Text("Ad title " + std::to_string(a) + " for keyword " + std::to_string(k));
                ad.m_strDisplayUrl = Text("www.shop" + std::to_string(host(rng)) + ".example/offer");
                ad.m_strDescription = Text("A description of the offer that runs to a realistic length.");
                ad.m_nOrder = a + 1;
                ad.m_nPage = 1;
                ad.m_bTopSpot = a < 3;
                data.m_arrAds.Add(ad);
            }
            for (int r = 0; r < kResults; ++r) {
                CSearchResultItem item;
                item.m_strTitle = Text("Result title " + std::to_string(r) + " about keyword " + std::to_string(k));
                item.m_strUrl = Text("http://www.shop" + std::to_string(host(rng)) + ".example/p" + std::to_string(r));
                item.m_nPosition = r + 1;
                data.m_arrResults.Add(item);
            }
        }
        stat.BuildDomainStats();
        if (!SaveKeywordStatFile(stat, p.GetKeywordStatPath(), p.m_PrjStat))
            std::abort();
        p.m_bExportKeywordSummary = p.m_bExportKeywordAdWords = p.m_bExportKeywordResults = 1;
        p.m_bExportCompetitorSummary = p.m_bExportCompetitorAdWords = p.m_bExportCompetitorResults = 1;
        CReportTemplateManager::GetInstance().LoadTemplates(FromNativePath(VARNOLT_SOURCE_DIR "/data/template"));
        SetMessageBoxHook([](const CString&, const CString&, unsigned) -> int { std::abort(); });
        if (!Html() || !Csv())
            std::abort();
        htmlBytes = Read(Out() + "/index.html");
        csvBytes = Read(Out() + "/out.csv");
    }
    ~Setup() { std::filesystem::remove_all(root); }

    bool Html() const {
        CReportGenerator generator{CQuillaryDataManager::GetInstance()};
        return generator.GenerateHtmlReport(FromNativePath(Out()), 0, u"general", u"index", u"html");
    }
    bool Csv() const {
        return ExportProjectsCsv(CQuillaryDataManager::GetInstance(), FromNativePath(Out() + "/out.csv"), 0);
    }

    static std::string Read(const std::string& path) {
        std::string bytes;
        FILE* f = OpenScratchFile(path, "rb");
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
        return bytes;
    }
    // The baseline: the finished bytes through a plain buffered stream.
    void PlainWrite(const std::string& bytes, const std::string& path) const {
        FILE* f = OpenScratchFile(path, "wb");
        for (size_t at = 0; at < bytes.size(); at += 65536)
            std::fwrite(bytes.data() + at, 1, std::min<size_t>(65536, bytes.size() - at), f);
        if (std::fclose(f) != 0)
            std::abort();
    }
};

Setup& Data() {
    static Setup setup;
    return setup;
}

void BM_HtmlReport(benchmark::State& state) {
    Setup& s = Data();
    for (auto _ : state)
        if (!s.Html())
            state.SkipWithError("report failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.htmlBytes.size()));
}

void BM_PlainHtmlWrite(benchmark::State& state) {
    Setup& s = Data();
    for (auto _ : state)
        s.PlainWrite(s.htmlBytes, s.Out() + "/plain.html");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.htmlBytes.size()));
}

void BM_CsvExport(benchmark::State& state) {
    Setup& s = Data();
    for (auto _ : state)
        if (!s.Csv())
            state.SkipWithError("export failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.csvBytes.size()));
}

void BM_PlainCsvWrite(benchmark::State& state) {
    Setup& s = Data();
    for (auto _ : state)
        s.PlainWrite(s.csvBytes, s.Out() + "/plain.csv");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.csvBytes.size()));
}

BENCHMARK(BM_HtmlReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHtmlWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCsvWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Data();
    std::printf("HTML page %zu bytes, CSV file %zu bytes\n", Data().htmlBytes.size(), Data().csvBytes.size());
    return RunWithRatios(argc, argv, {{"BM_HtmlReport", "BM_PlainHtmlWrite"}, {"BM_CsvExport", "BM_PlainCsvWrite"}});
}
