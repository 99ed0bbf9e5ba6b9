// Configuration file throughput on a file of about 20 MB (200 projects of 5,000 keywords):
// loading (parse and read back every keyword list) against a plain read of the same file, and
// saving through the streamed writer against a plain atomic write of the same bytes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "BenchRatio.h"
#include "lib/src/Tovan/ConfigFileManager.h"
#include "platform/AtomicFile.h"
#include "platform/Utf.h"
#include "tests/support/PeakMemory.h"

namespace {

constexpr int kProjects = 200;
constexpr int kKeywords = 5000;

struct BenchFiles {
    std::string folder;
    std::string path;
    std::vector<CStringArray> keywords;
    std::string bytes;

    BenchFiles() {
        folder = MakeScratchFolder("varnolt-bench");
        path = folder + "/config.ml";
        keywords.resize(kProjects);
        for (int p = 0; p < kProjects; ++p)
            for (int k = 0; k < kKeywords; ++k)
                keywords[p].Add(CString::FromAscii("red shoes " + std::to_string(p) + "-" + std::to_string(k)));
    }
    ~BenchFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void Save(const BenchFiles& files) {
    CConfigFileManager manager;
    manager.OpenForWrite(FromNativePath(files.path));
    CConfigNode* root = manager.GetRootNode();
    root->WriteInt("version", 3);
    for (int p = 0; p < kProjects; ++p) {
        CConfigNode* project = root->AddChildNode("project");
        project->WriteInt("id", p + 1);
        project->WriteString("name", CString::FromAscii("Project " + std::to_string(p)));
        project->WriteStringArray("keywords", files.keywords[p]);
        project->WriteCloseTag();
    }
    manager.Close();
}

const BenchFiles& Prepared() {
    BenchFiles& files = Files();
    if (files.bytes.empty()) {
        Save(files);
        std::ifstream in(files.path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files.bytes = s.str();
    }
    return files;
}

void BM_ConfigLoad(benchmark::State& state) {
    const BenchFiles& files = Prepared();
    for (auto _ : state) {
        CConfigFileManager manager;
        if (!manager.Load(FromNativePath(files.path)))
            state.SkipWithError("load failed");
        size_t count = 0;
        CStringArray keywords;
        for (const CConfigNode* p = manager.GetRootNode()->GetChildNode("project"); p;
             p = manager.GetRootNode()->GetChildNode("project", p)) {
            p->GetStringArray("keywords", keywords);
            count += static_cast<size_t>(keywords.GetSize());
        }
        if (count != static_cast<size_t>(kProjects) * kKeywords)
            state.SkipWithError("keywords lost");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes.size()));
}
BENCHMARK(BM_ConfigLoad)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    const BenchFiles& files = Prepared();
    for (auto _ : state) {
        std::string content(files.bytes.size(), '\0');
        FILE* f = std::fopen(files.path.c_str(), "rb");
        size_t n = f ? std::fread(content.data(), 1, content.size(), f) : 0;
        if (f)
            std::fclose(f);
        if (n != content.size())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(content.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_ConfigSave(benchmark::State& state) {
    const BenchFiles& files = Prepared();
    for (auto _ : state)
        Save(files);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes.size()));
}
BENCHMARK(BM_ConfigSave)->Unit(benchmark::kMillisecond);

// The same bytes with the same durability (temporary file, fsync, rename).
void BM_PlainWrite(benchmark::State& state) {
    const BenchFiles& files = Prepared();
    for (auto _ : state)
        if (!WriteFileAtomic(FromNativePath(files.path), files.bytes))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    int rc = RunWithRatios(argc, argv, {{"BM_ConfigLoad", "BM_PlainRead"}, {"BM_ConfigSave", "BM_PlainWrite"}});
    // The most memory one load holds at a time (every allocation counted), beside the file's size.
    int64_t peak = 0;
    {
        CPeakMemory counter;
        CConfigFileManager manager;
        if (!manager.Load(FromNativePath(Prepared().path)))
            std::printf("load failed\n");
        peak = counter.Peak();
    }
    std::printf("file size: %.1f MB, peak memory of a load: %.1f MB\n",
                static_cast<double>(Prepared().bytes.size()) / 1e6, static_cast<double>(peak) / 1e6);
    return rc;
}
