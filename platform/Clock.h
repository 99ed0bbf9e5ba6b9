// The one clock the program reads: millisecond ticks, seconds since 1970 and sleeping. Everything
// that waits, paces or stamps goes through GetClock(), so tests can put a clock of their own in.
#pragma once

#include <atomic>
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; wraps around like a 32-bit tick count.
    virtual uint32_t GetTickCount() = 0;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual int64_t GetTime() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The real clock: a monotonic tick count, the system time and a real sleep.
class CSystemClock : public IClock {
public:
    uint32_t GetTickCount() override;
    int64_t GetTime() override;
    void Sleep(uint32_t ms) override;
};

// A clock that moves only when told. Sleep advances it at once instead of waiting, so a loop of
// 10 ms sleeps runs through its time-outs without delay. Safe to use from several threads.
class CTestClock : public IClock {
public:
    explicit CTestClock(uint32_t ticks = 0, int64_t seconds = 0);

    uint32_t GetTickCount() override;
    int64_t GetTime() override;
    void Sleep(uint32_t ms) override { Advance(ms); }

    void SetTickCount(uint32_t ticks) { m_ticks = ticks; }
    void SetTime(int64_t seconds) { m_timeMs = seconds * 1000; }
    // Moves ticks and time forward together.
    void Advance(uint32_t ms);

private:
    std::atomic<uint32_t> m_ticks;
    std::atomic<int64_t> m_timeMs;
};

// The process-wide clock: the system clock unless a test installed another.
IClock& GetClock();
// Installs clock (nullptr restores the system clock) and returns the previous one. The caller
// keeps the clock alive while it is installed.
IClock* SetClock(IClock* clock);

// Installs a clock for the length of a scope.
class CClockOverride {
public:
    explicit CClockOverride(IClock& clock) : m_previous(SetClock(&clock)) {}
    ~CClockOverride() { SetClock(m_previous); }
    CClockOverride(const CClockOverride&) = delete;
    CClockOverride& operator=(const CClockOverride&) = delete;

private:
    IClock* m_previous;
};
