// How many organic results a keyword keeps (the "searchdepth" setting). The merges read it at
// every test; the settings set it whenever they load or change, so a worker never waits on them.
#pragma once

#include <atomic>

constexpr int kDefaultSearchDepth = 100;

inline std::atomic<int>& SearchDepthValue() {
    static std::atomic<int> value{kDefaultSearchDepth};
    return value;
}

inline int GetSearchDepth() { return SearchDepthValue().load(std::memory_order_relaxed); }
inline void SetSearchDepth(int depth) { SearchDepthValue().store(depth, std::memory_order_relaxed); }
