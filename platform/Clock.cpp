#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {

CSystemClock g_systemClock;
std::atomic<IClock*> g_clock{&g_systemClock};

// Floor division, so a time before 1970 still counts whole seconds downwards.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

} // namespace

uint32_t CSystemClock::GetTickCount() {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

int64_t CSystemClock::GetTime() {
    auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<int64_t>(s.count());
}

void CSystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

CTestClock::CTestClock(uint32_t ticks, int64_t seconds) : m_ticks(ticks), m_timeMs(seconds * 1000) {}

uint32_t CTestClock::GetTickCount() { return m_ticks.load(); }

int64_t CTestClock::GetTime() { return FloorDiv(m_timeMs.load(), 1000); }

void CTestClock::Advance(uint32_t ms) {
    m_ticks.fetch_add(ms); // unsigned: wraps like the real tick count
    m_timeMs.fetch_add(ms);
}

IClock& GetClock() { return *g_clock.load(); }

IClock* SetClock(IClock* clock) { return g_clock.exchange(clock ? clock : &g_systemClock); }
