// Report table throughput: a keyword table of 10,000 rows and 5 columns filled and written
// through a text-mode file, against the same bytes formatted by hand with snprintf and fwrite.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/BenchScratch.h"
#include "BenchRatio.h"
#include "lib/src/Tovan/GridGenerator.h"
#include "lib/src/Tovan/TFile.h"
#include "platform/Utf.h"

namespace {

constexpr int kRows = 10000;

std::string TempPath() {
    static const std::string path = [] { return MakeScratchFolder("varnolt-bench") + "/table.html"; }();
    return path;
}

void BM_GridGenerator(benchmark::State& state) {
    CGridGenerator g;
    g.m_strEvenClass = "even";
    g.m_strOddClass = "odd";
    for (auto _ : state) {
        g.Reset();
        g.AddColumn("", "", "", true, true);
        g.AddColumn("Keyword", "", "left", false, true);
        g.AddColumn("Search Result", "", "right", true, true);
        g.AddColumn("Adword Count", "", "right", true, true);
        g.AddColumn("Average Position", "", "right", true, true);
        for (int r = 0; r < kRows; ++r) {
            g.SetCell(r, 0, r + 1);
            g.SetLinkCell(r, 1, CString::FromAscii("buy running shoes " + std::to_string(r)),
                          CString::FromAscii("#buy_running_shoes_" + std::to_string(r)));
            g.SetCell(r, 2, int64_t{1234567} * r);
            g.SetCell(r, 3, r % 17);
            g.SetCell(r, 4, r / 7.0);
        }
        CTFile file;
        file.Open(FromNativePath(TempPath()), u"wt");
        g.WriteHeaderRow(file);
        g.WriteRows(file);
        file.Close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridGenerator)->Unit(benchmark::kMillisecond);

void BM_HandFormatted(benchmark::State& state) {
    char cell[512];
    for (auto _ : state) {
        FILE* f = OpenScratchFile(TempPath(), "w");
        std::fputs("<tr class=\"\">\r\n", f);
        for (int r = 0; r < kRows; ++r) {
            std::snprintf(cell, sizeof cell,
                          "<tr class=\"%s\">\r\n<td><p align=\"center\">&nbsp;%d&nbsp;</p></td>\r\n"
                          "<td><p align=\"left\">&nbsp;<a href=\"#buy_running_shoes_%d\">buy running shoes %d</a>"
                          "&nbsp;</p></td>\r\n<td nowrap><p align=\"right\">&nbsp;%lld&nbsp;</p></td>\r\n"
                          "<td nowrap><p align=\"right\">&nbsp;%d&nbsp;</p></td>\r\n"
                          "<td nowrap><p align=\"right\">&nbsp;%0.2f&nbsp;</p></td>\r\n</tr>\r\n",
                          r % 2 ? "odd" : "even", r + 1, r, r, 1234567LL * r, r % 17, r / 7.0);
            std::fputs(cell, f);
        }
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_HandFormatted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int rc = RunWithRatios(argc, argv, {{"BM_GridGenerator", "BM_HandFormatted"}});
    std::remove(TempPath().c_str());
    rmdir(TempPath().substr(0, TempPath().rfind('/')).c_str());
    return rc;
}
