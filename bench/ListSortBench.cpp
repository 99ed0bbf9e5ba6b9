// List sorting: 100,000 rows of a keyword list sorted by the keyword (left-aligned, case folded)
// and by a right-aligned number column, against std::stable_sort of the same texts.
#include <algorithm>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "lib/src/Tovan/TextUtil.h"
#include "ui/model/ListCtrlModel.h"

namespace {

constexpr int kRows = 100000;

std::vector<CString> Texts(bool numbers) {
    std::vector<CString> texts;
    texts.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const int k = (i * 7919) % kRows; // a fixed shuffle
        texts.push_back(CString::FromAscii(numbers ? std::to_string(k * 13 % 100003)
                                                   : (k % 2 ? "Buy shoes " : "buy boots ") + std::to_string(k)));
    }
    return texts;
}

void Fill(CListCtrlModel& list, const std::vector<CString>& keywords, const std::vector<CString>& numbers) {
    list.InitColumns(g_KeywordListColumns);
    for (int i = 0; i < kRows; ++i) {
        list.InsertItem(i, keywords[static_cast<size_t>(i)]);
        list.SetItemText(i, 1, numbers[static_cast<size_t>(i)]);
    }
}

void BM_ListSortKeywordThenNumber(benchmark::State& state) {
    const auto keywords = Texts(false), numbers = Texts(true);
    for (auto _ : state) {
        state.PauseTiming();
        CListCtrlModel list;
        Fill(list, keywords, numbers);
        state.ResumeTiming();
        list.SortByColumn(0, true);
        list.SortByColumn(1, true);
        benchmark::DoNotOptimize(list.GetItemText(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(BM_ListSortKeywordThenNumber)->Unit(benchmark::kMillisecond);

void BM_StdStableSortOfTheTexts(benchmark::State& state) {
    const auto keywords = Texts(false), numbers = Texts(true);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CString> a = keywords, b = numbers;
        state.ResumeTiming();
        std::stable_sort(a.begin(), a.end(),
                         [](const CString& x, const CString& y) { return CompareStringsNoCase(&x, &y) < 0; });
        std::stable_sort(b.begin(), b.end(), [](const CString& x, const CString& y) {
            return x.GetLength() != y.GetLength() ? x.GetLength() < y.GetLength() : x.Compare(y) < 0;
        });
        benchmark::DoNotOptimize(a.front());
        benchmark::DoNotOptimize(b.front());
    }
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(BM_StdStableSortOfTheTexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, {{"BM_ListSortKeywordThenNumber", "BM_StdStableSortOfTheTexts"}});
}
