// Counts the bytes of every allocation made through operator new (so every standard container),
// so that a test or a benchmark can tell how much memory one operation took at its peak.
//
// It replaces the global operator new and delete: include it in exactly one source file of a
// program. The count is the allocator's usable size of each block, so it includes the rounding
// of the heap but not its bookkeeping.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace peak_memory {

inline std::atomic<int64_t> g_live{0};
inline std::atomic<int64_t> g_peak{0};

inline void Count(void* p) {
    const int64_t live =
        g_live.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) + static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {}
}

inline void Uncount(void* p) {
    if (p)
        g_live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}

} // namespace peak_memory

// Never inlined: the compiler would otherwise see new and free meet on one pointer.
[[gnu::noinline]] void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    peak_memory::Count(p);
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    peak_memory::Uncount(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    peak_memory::Uncount(p);
    std::free(p);
}

// Bytes allocated and not yet freed, at most, since construction (beyond what was live then).
class CPeakMemory {
public:
    CPeakMemory() : m_start(peak_memory::g_live.load()) { peak_memory::g_peak.store(m_start); }
    int64_t Peak() const { return peak_memory::g_peak.load() - m_start; }

private:
    int64_t m_start;
};
