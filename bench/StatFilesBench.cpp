// The statistics files at the size of a large project: 5,000 keywords with 100 results and 10 ads
// each. Saving the pair is measured beside a plain buffered write of the same bytes (both synced
// to disk, as a save must be), loading prjstat.dat beside a plain read of the file, and 1,000
// detail reads beside plain reads of the same byte ranges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchScratch.h"
#include "bench/BenchRatio.h"
#include "engine/PrjStatData.h"
#include "platform/Utf.h"

namespace {

constexpr int kKeywords = 5000;
constexpr int kResults = 100;
constexpr int kAds = 10;
constexpr int kHosts = 3000;
constexpr int kDetailReads = 1000;

CString Text(const std::string& s) { return CString::FromAscii(s); }

struct Project {
    std::string folder;
    CKeywordStatData stat;
    CPrjStatData prj;
    uint64_t ostatBytes = 0;
    uint64_t prjstatBytes = 0;
    std::vector<std::pair<int64_t, bool>> detailOffsets; // offset, is a competitor record
    std::vector<uint64_t> detailSizes;

    CString Ostat() const { return FromNativePath(folder + "/ostat.dat"); }
    CString Prjstat() const { return FromNativePath(folder + "/prjstat.dat"); }
};

void Fill(CKeywordStatData& stat) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> host(0, kHosts - 1);
    for (int k = 0; k < kKeywords; ++k) {
        CKeywordResultData& data = stat.m_mapKeywords[Text("keyword phrase number " + std::to_string(k))];
        data.m_nTotalResults = 1000000 + k;
        for (int r = 0; r < kResults; ++r) {
            CSearchResultItem item;
            const std::string h = "www.site" + std::to_string(host(rng)) + ".example";
            item.m_strTitle = Text("Result title " + std::to_string(r) + " about keyword " + std::to_string(k));
            item.m_strUrl = Text("http://" + h + "/page/" + std::to_string(r) + ".html");
            item.m_nPosition = r + 1;
            data.m_arrResults.Add(item);
        }
        CArray<CAdwordItem> ads;
        for (int a = 0; a < kAds; ++a) {
            CAdwordItem ad;
            ad.m_strTitle = Text("Ad title " + std::to_string(a));
            ad.m_strDisplayUrl = Text("www.site" + std::to_string(host(rng)) + ".example/offer");
            ad.m_strDescription = Text("Ad description text for the offer of keyword " + std::to_string(k));
            ad.m_nIndexOnPage = a;
            ad.m_bTopSpot = a < 3;
            ads.Add(ad);
        }
        data.MergeAds(ads, 1);
    }
}

uint64_t FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

Project* g_project = nullptr;

Project& TheProject() {
    static Project* project = [] {
        auto* p = new Project;
        p->folder = MakeScratchFolder("statbench");
        Fill(p->stat);
        p->stat.BuildDomainStats();
        if (!SaveKeywordStatFile(p->stat, p->Ostat(), p->prj) || !SavePrjStatFile(p->prj, p->Prjstat()))
            std::abort();
        p->ostatBytes = FileSize(p->folder + "/ostat.dat");
        p->prjstatBytes = FileSize(p->folder + "/prjstat.dat");
        std::printf("ostat.dat %.1f MB, prjstat.dat %.2f MB, %d competitors\n", p->ostatBytes / 1e6,
                    p->prjstatBytes / 1e6, p->stat.m_mapDomains.GetCount());
        g_project = p;
        return p;
    }();
    return *project;
}

void BM_BuildDomainStats(benchmark::State& state) {
    Project& p = TheProject();
    for (auto _ : state)
        p.stat.BuildDomainStats();
    state.SetItemsProcessed(state.iterations() * kKeywords);
}
BENCHMARK(BM_BuildDomainStats)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveStatFilePair(benchmark::State& state) {
    Project& p = TheProject();
    for (auto _ : state) {
        CStatFilePair pair;
        if (!pair.WriteKeywordStat(p.stat, p.Ostat(), p.prj) || !pair.WritePrjStat(p.prj, p.Prjstat()) ||
            !pair.Commit())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.ostatBytes + p.prjstatBytes));
}
BENCHMARK(BM_SaveStatFilePair)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainBufferedWrite(benchmark::State& state) {
    Project& p = TheProject();
    const uint64_t total = p.ostatBytes + p.prjstatBytes;
    std::vector<char> block(4096, 'x');
    const std::string path = p.folder + "/plain.bin";
    for (auto _ : state) {
        FILE* f = OpenScratchFile(path, "wb");
        for (uint64_t done = 0; done < total; done += block.size())
            std::fwrite(block.data(), 1, std::min<uint64_t>(block.size(), total - done), f);
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(total));
}
BENCHMARK(BM_PlainBufferedWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadPrjStatFile(benchmark::State& state) {
    Project& p = TheProject();
    for (auto _ : state) {
        CPrjStatData prj;
        if (!LoadPrjStatFile(prj, p.Prjstat()))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.prjstatBytes));
}
BENCHMARK(BM_LoadPrjStatFile)->Unit(benchmark::kMillisecond);

void BM_PlainBufferedReadPrjStat(benchmark::State& state) {
    Project& p = TheProject();
    const std::string path = p.folder + "/prjstat.dat";
    std::vector<char> block(4096);
    for (auto _ : state) {
        FILE* f = OpenScratchFile(path, "rb");
        size_t sum = 0, n;
        while ((n = std::fread(block.data(), 1, block.size(), f)) > 0)
            sum += static_cast<unsigned char>(block[n - 1]) + n;
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.prjstatBytes));
}
BENCHMARK(BM_PlainBufferedReadPrjStat)->Unit(benchmark::kMillisecond);

// Offsets and sizes of 1,000 random records of the pair as last saved: every save reorders the
// keywords (the rank lookups move them), so they are taken after the save benchmarks ran.
void PickDetailRecords(Project& p) {
    p.detailOffsets.clear();
    p.detailSizes.clear();
    p.ostatBytes = FileSize(p.folder + "/ostat.dat");
    // Record sizes from consecutive offsets, for the plain reads of the same ranges.
    std::vector<int64_t> all;
    for (POSITION pos = p.prj.m_mapKeywords.GetStartPosition(); pos;)
        all.push_back(p.prj.m_mapKeywords.GetNextAssoc(pos)->value.m_nOffset);
    const size_t keywordCount = all.size();
    for (POSITION pos = p.prj.m_mapDomains.GetStartPosition(); pos;)
        all.push_back(p.prj.m_mapDomains.GetNextAssoc(pos)->value.m_nOffset);
    std::vector<int64_t> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
    for (int i = 0; i < kDetailReads; ++i) {
        const size_t at = pick(rng);
        const int64_t offset = all[at];
        auto next = std::upper_bound(sorted.begin(), sorted.end(), offset);
        const int64_t end = next == sorted.end() ? static_cast<int64_t>(p.ostatBytes) : *next;
        p.detailOffsets.emplace_back(offset, at >= keywordCount);
        p.detailSizes.push_back(static_cast<uint64_t>(end - offset));
    }
}

void BM_DetailReads(benchmark::State& state) {
    Project& p = TheProject();
    PickDetailRecords(p);
    const CString ostat = p.Ostat();
    // Each read is given its record's extent from the summary, as the data manager's are.
    CRecordExtents extents;
    extents.Build(p.prj);
    for (auto _ : state) {
        for (const auto& [offset, isDomain] : p.detailOffsets) {
            bool ok;
            if (isDomain) {
                CDomainResultData d;
                ok = ReadDomainRecordAt(ostat, offset, d, extents.ExtentOf(offset));
            } else {
                CKeywordResultData k;
                ok = ReadKeywordRecordAt(ostat, offset, k, extents.ExtentOf(offset));
            }
            if (!ok)
                state.SkipWithError("detail read failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kDetailReads);
}
BENCHMARK(BM_DetailReads)->Unit(benchmark::kMillisecond);

void BM_PlainReadsOfTheSameRanges(benchmark::State& state) {
    Project& p = TheProject();
    PickDetailRecords(p);
    const std::string path = p.folder + "/ostat.dat";
    std::vector<char> buffer;
    for (auto _ : state) {
        for (size_t i = 0; i < p.detailOffsets.size(); ++i) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            buffer.resize(p.detailSizes[i]);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), p.detailOffsets[i].first));
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDetailReads);
}
BENCHMARK(BM_PlainReadsOfTheSameRanges)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int rc = RunWithRatios(argc, argv,
                                 {{"BM_SaveStatFilePair", "BM_PlainBufferedWrite"},
                                  {"BM_LoadPrjStatFile", "BM_PlainBufferedReadPrjStat"},
                                  {"BM_DetailReads", "BM_PlainReadsOfTheSameRanges"}});
    if (g_project)
        std::filesystem::remove_all(g_project->folder);
    return rc;
}
