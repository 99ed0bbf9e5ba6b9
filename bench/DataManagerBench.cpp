// Start-up load of a data folder: config.ml with 200 projects of 5,000 keywords and every
// project's prjstat.dat, beside a plain read of the same files' bytes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "BenchRatio.h"
#include "engine/QuillaryDataManager.h"
#include "platform/Utf.h"

namespace {

constexpr int kProjects = 200;
constexpr int kKeywords = 5000;

struct Folder {
    std::string root;
    CString config;
    std::vector<std::string> files;
    uint64_t bytes = 0;

    Folder() {
        root = MakeScratchFolder("varnolt-bench");
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        // No secret store: a save must never reach the desktop store of whoever runs this.
        SetProxySecretStore(nullptr);
        auto& dm = *g_pDataManager;
        dm.ResetToDefaults();
        for (int p = 0; p < kProjects; ++p) {
            CQLProject project;
            project.m_nId = p + 1;
            project.m_strName = CString::FromAscii("Project " + std::to_string(p));
            project.m_strCountry = u"US";
            project.m_strGoogleDomain = u"google.com";
            project.m_strLanguage = u"en";
            for (int k = 0; k < kKeywords; ++k)
                project.m_arrKeywords.Add(
                    CString::FromAscii("buy running shoes " + std::to_string(p) + " size " + std::to_string(k)));
            project.CreateFolder();
            for (int k = 0; k < kKeywords; ++k) {
                CPrjKeywordData& row = project.m_PrjStat.m_mapKeywords[project.m_arrKeywords[k]];
                row.m_nOffset = k * 1000;
                row.m_nTotalResults = 123456;
                row.m_nAdCount = 7;
            }
            project.m_PrjStat.m_tLastUpdate = 1700000000;
            project.SaveProjectStats();
            files.push_back(NativePath(project.GetPrjStatPath()));
            dm.m_arrProjects.Add(project);
        }
        config = FromNativePath(root + "/config.ml");
        dm.SaveConfigFile(config);
        files.push_back(NativePath(config));
        for (const auto& f : files)
            bytes += std::filesystem::file_size(f);
        dm.ResetToDefaults();
    }
    ~Folder() { std::filesystem::remove_all(root); }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_StartupLoad(benchmark::State& state) {
    Folder& folder = TheFolder();
    auto& dm = *g_pDataManager;
    for (auto _ : state) {
        // A real start-up has no projects to drop first.
        state.PauseTiming();
        dm.ResetToDefaults();
        state.ResumeTiming();
        if (!dm.LoadConfigFile(folder.config))
            state.SkipWithError("config.ml did not load");
        dm.LoadAllProjectStats();
        benchmark::DoNotOptimize(dm.m_arrProjects.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(folder.bytes));
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    Folder& folder = TheFolder();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const auto& path : folder.files) {
            FILE* f = OpenScratchFile(path, "rb");
            size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
                sum += static_cast<unsigned char>(buffer[n - 1]);
            std::fclose(f);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(folder.bytes));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    TheFolder();
    std::printf("data folder: %d projects of %d keywords, %.1f MB\n", kProjects, kKeywords, TheFolder().bytes / 1e6);
    return RunWithRatios(argc, argv, {{"BM_StartupLoad", "BM_PlainRead"}});
}
