// Keyword-map throughput: 100,000 keyword keys inserted and then looked up, our map against
// std::unordered_map over the same keys.
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRatio.h"
#include "lib/src/Tovan/StringMap.h"

namespace {

const std::vector<CString>& Keys() {
    static const std::vector<CString> keys = [] {
        std::vector<CString> k;
        k.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            k.push_back(CString::FromAscii("buy running shoes size " + std::to_string(i) + " online"));
        return k;
    }();
    return keys;
}

void BM_CStringMap(benchmark::State& state) {
    const auto& keys = Keys();
    for (auto _ : state) {
        CStringMap<int, int> map;
        for (size_t i = 0; i < keys.size(); ++i)
            map[keys[i]] = static_cast<int>(i);
        long sum = 0;
        for (const auto& k : keys) {
            int v = 0;
            map.Lookup(k, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()) * 2);
}
BENCHMARK(BM_CStringMap)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMap(benchmark::State& state) {
    const auto& keys = Keys();
    for (auto _ : state) {
        std::unordered_map<std::u16string, int> map;
        for (size_t i = 0; i < keys.size(); ++i)
            map[keys[i].str()] = static_cast<int>(i);
        long sum = 0;
        for (const auto& k : keys) {
            auto it = map.find(k.str());
            sum += it == map.end() ? 0 : it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()) * 2);
}
BENCHMARK(BM_StdUnorderedMap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_CStringMap", "BM_StdUnorderedMap"}}); }
