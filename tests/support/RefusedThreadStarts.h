// Makes the system refuse thread starts (pthread_create's EAGAIN) while it lives: the first
// `allowed` starts go through, every later one is refused. Counts what was asked.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/Thread.h"

class RefusedThreadStarts {
public:
    explicit RefusedThreadStarts(int allowed = 0) : m_allowed(allowed) {
        m_previous = SetThreadStartGate([this] { return ++m_asked > m_allowed ? EAGAIN : 0; });
    }
    ~RefusedThreadStarts() { SetThreadStartGate(m_previous); }
    RefusedThreadStarts(const RefusedThreadStarts&) = delete;
    RefusedThreadStarts& operator=(const RefusedThreadStarts&) = delete;

    int Refused() const { return std::max(0, m_asked.load() - m_allowed); }

private:
    const int m_allowed;
    std::atomic<int> m_asked{0};
    ThreadStartGate m_previous;
};
