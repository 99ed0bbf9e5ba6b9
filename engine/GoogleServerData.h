// One search server of a run's rotation: its address and how recently and how often it was used.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/String.h"

class CGoogleServerData {
public:
    CGoogleServerData() = default;
    explicit CGoogleServerData(const CString& host) : m_strHost(host) {}
    CGoogleServerData(const CGoogleServerData& other) { *this = other; }
    CGoogleServerData& operator=(const CGoogleServerData& other) {
        m_strHost = other.m_strHost;
        m_tLastUse = other.m_tLastUse.load();
        m_nUseCount = other.m_nUseCount;
        m_bBusy = other.m_bBusy.load();
        return *this;
    }

    CString m_strHost;                  // dotted IPv4 address, the search URL's host
    std::atomic<int64_t> m_tLastUse{0}; // seconds since 1970 UTC; written by the worker unlocked
    int32_t m_nUseCount = 0;            // hand-outs in this run, under the work lock
    std::atomic<bool> m_bBusy{false};   // set under the work lock, cleared by the worker unlocked
};
