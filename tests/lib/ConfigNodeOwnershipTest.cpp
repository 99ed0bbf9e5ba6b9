// Every node of a configuration tree is owned from the moment it is made: an allocation that
// fails while a node is being placed in the tree leaves no memory behind.
//
// This program replaces the global operator new, to make the n-th allocation fail and to count
// the bytes still held.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "lib/src/Tovan/ConfigFileManager.h"
#include "support/TempDir.h"

namespace {

std::atomic<long> g_failAfter{-1};
std::atomic<int64_t> g_live{0};

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_failAfter.load() >= 0 && g_failAfter.fetch_sub(1) == 0)
        throw std::bad_alloc();
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_live += static_cast<int64_t>(malloc_usable_size(p));
    return p;
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (p)
        g_live -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Runs step with the n-th allocation failing, for every n until step runs through, and checks
// each time that the memory held afterwards is what was held before.
template <class Step>
void FailEachAllocationInTurn(Step step) {
    step(); // whatever is made once and kept (log sinks, locale data) is made now
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        const int64_t before = g_live.load();
        bool failed = false;
        g_failAfter = n;
        try {
            step();
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        g_failAfter = -1;
        EXPECT_EQ(g_live.load(), before);
        if (!failed || n > 5000)
            break;
    }
}

TEST(ConfigNodeOwnership, AFailedAllocationWhileLoadingLeavesNothingBehind) {
    TempDir dir;
    const std::string path = dir.File("config.ml");
    WriteFileBytes(path, "version=3\n<project>\n\tid=1\n\t<region>\n\t\tcode=US\n\t</region>\n</project>\n"
                         "<project>\n\tid=2\n</project>\n<options>\n\tproxy=1\n</options>\n");
    const CString wide = dir.WFile("config.ml");
    FailEachAllocationInTurn([&] {
        CConfigFileManager manager;
        manager.Load(wide);
    });
}

TEST(ConfigNodeOwnership, AFailedAllocationWhileAddingChildrenLeavesNothingBehind) {
    FailEachAllocationInTurn([] {
        CConfigNode root;
        for (int i = 0; i < 5; ++i)
            root.AddChildNode("project")->AddChildNode("region");
    });
}

} // namespace
