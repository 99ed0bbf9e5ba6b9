// Showing a project: the refresh of a project of 5,000 keywords and 20,000 competitors (rows
// built, put in entry order, both lists sorted), aimed at well under 100 ms so that switching
// projects feels instant; beside it a plain copy of the same cells into vectors.
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "tests/support/BrowseFakes.h"

namespace {

constexpr int kKeywords = 5000;
constexpr int kCompetitors = 20000;

CString Ascii(const std::string& text) { return CString::FromAscii(text); }

void AddBigProject(CQuillaryDataManager& data) {
    data.m_arrProjects.RemoveAll();
    CQLProject settings;
    settings.m_strName = u"Big";
    settings.SetId(1);
    CQLProject& p = data.m_arrProjects[data.m_arrProjects.Add(settings)];
    for (int i = 0; i < kKeywords; ++i) {
        const int k = (i * 7919) % kKeywords; // a fixed shuffle
        CPrjKeywordData& kw =
            p.m_PrjStat.m_mapKeywords[Ascii((k % 2 ? "Buy shoes " : "buy boots ") + std::to_string(k)).str()];
        kw.m_nOffset = 8 + i;
        kw.m_nTotalResults = static_cast<int64_t>(k) * 1237;
        kw.m_nAdCount = k % 17;
    }
    for (int i = 0; i < kCompetitors; ++i) {
        const int k = (i * 104729) % kCompetitors;
        CPrjDomainData& d = p.m_PrjStat.m_mapDomains[Ascii("shop" + std::to_string(k) + ".com").str()];
        d.m_nOffset = 8 + i;
        d.m_nAdKeywords = k % 9;
        d.m_fAvgAdPosition = static_cast<float>(k % 11) / 3.0f;
        d.m_fAdRank = static_cast<float>(k % 7) / 5.0f;
        d.m_nResultKeywords = k % 4;
        d.m_fAvgSearchPosition = static_cast<float>(k % 13) / 2.0f;
    }
}

void BM_RefreshProjectOf5000KeywordsAnd20000Competitors(benchmark::State& state) {
    CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    AddBigProject(data);
    BrowseFakes f(data);
    f.ClickProject(1);
    for (auto _ : state) {
        f.controller.RefreshCurrentView();
        benchmark::DoNotOptimize(f.mainView.GetList(1)->GetItemText(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * (kKeywords + kCompetitors));
    data.m_arrProjects.RemoveAll();
}
BENCHMARK(BM_RefreshProjectOf5000KeywordsAnd20000Competitors)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheCells(benchmark::State& state) {
    CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    AddBigProject(data);
    const CPrjStatData& summary = data.m_arrProjects[0].m_PrjStat;
    for (auto _ : state) {
        std::vector<std::vector<CString>> rows;
        rows.reserve(kKeywords + kCompetitors);
        for (POSITION pos = summary.m_mapKeywords.GetStartPosition(); pos;) {
            const auto* a = summary.m_mapKeywords.GetNextAssoc(pos);
            rows.push_back({a->key, FormatInt64(a->value.m_nTotalResults), FormatInt64(a->value.m_nAdCount)});
        }
        for (POSITION pos = summary.m_mapDomains.GetStartPosition(); pos;) {
            const auto* a = summary.m_mapDomains.GetNextAssoc(pos);
            rows.push_back({a->key, FormatInt64(a->value.m_nAdKeywords), FormatDouble(a->value.m_fAvgAdPosition),
                            FormatDouble(a->value.m_fAdRank), FormatInt64(a->value.m_nResultKeywords),
                            FormatDouble(a->value.m_fAvgSearchPosition)});
        }
        benchmark::DoNotOptimize(rows.back());
    }
    state.SetItemsProcessed(state.iterations() * (kKeywords + kCompetitors));
    data.m_arrProjects.RemoveAll();
}
BENCHMARK(BM_PlainCopyOfTheCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv,
                         {{"BM_RefreshProjectOf5000KeywordsAnd20000Competitors", "BM_PlainCopyOfTheCells"}});
}
