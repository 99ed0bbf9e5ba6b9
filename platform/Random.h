// The search engine's pseudo-random numbers: the C run-time's linear congruential generator
// (the same sequence for the same seed), held by its owner instead of hidden process state.
#pragma once

#include <atomic>
#include <cstdint>

class CRandom {
public:
    static constexpr int kRandMax = 0x7FFF;

    // An unseeded generator starts as the run-time's does, as if seeded with 1.
    explicit CRandom(unsigned seed = 1) : m_state(seed) {}

    void Seed(unsigned seed) { m_state = seed; }
    // 0 to 32767. Safe to call from several threads; each call takes one step of the sequence.
    int Rand();

private:
    std::atomic<uint32_t> m_state;
};
