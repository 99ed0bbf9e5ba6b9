// A search worker with the real browser, for runs against a loopback server on the test clock.
// Each drive of the browser lasts until its transfer has ended, or until the server holds the
// request (it has taken it, or the transfer outlasts a span of real time): a transfer then takes
// no time on the test clock, and every wait counts only what the worker itself waited, however
// fast this machine serves loopback.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ADThread.h"
#include "platform/Clock.h"

class CLoopbackWorker : public CADThread {
public:
    // taken: how many requests the server has taken so far; given for a server that may hold one.
    explicit CLoopbackWorker(CADThreadManager* engine, std::function<size_t()> taken = nullptr)
        : CADThread(engine), m_fnTaken(std::move(taken)) {}
    // For a server shared by several workers, where a count cannot tell whose request it holds.
    CLoopbackWorker(CADThreadManager* engine, std::chrono::milliseconds heldAfter)
        : CADThread(engine), m_heldAfter(heldAfter) {}

    std::vector<uint32_t> m_navigateTicks;

    // The wait for a captcha's answer, slice by slice as the browser's own, each slice driving
    // the answer's transfer to its end.
    void WaitSeconds(int seconds, const std::function<bool()>& done) override {
        for (int64_t i = 0; i < int64_t{seconds} * 100 && !done(); ++i) {
            DriveBrowser();
            GetClock().Sleep(kSliceMs);
        }
    }

protected:
    bool NavigateBrowser(const CString& url) override {
        m_navigateTicks.push_back(GetClock().GetTickCount());
        m_nTakenBefore = m_fnTaken ? m_fnTaken() : 0;
        m_navigated = std::chrono::steady_clock::now();
        m_bHeld = false;
        return CADThread::NavigateBrowser(url);
    }
    void DriveBrowser() override {
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (m_wndBrowser.IsBusy() && !Held() && std::chrono::steady_clock::now() < end) {
            m_wndBrowser.DriveTransfer();
            if (m_wndBrowser.IsBusy())
                std::this_thread::sleep_for(1ms);
        }
    }

private:
    bool Held() {
        if (m_heldAfter.count() > 0 && std::chrono::steady_clock::now() - m_navigated >= m_heldAfter)
            m_bHeld = true;
        return m_bHeld || (m_fnTaken && m_fnTaken() > m_nTakenBefore);
    }

    std::function<size_t()> m_fnTaken;
    size_t m_nTakenBefore = 0; // taken before the last navigation
    std::chrono::milliseconds m_heldAfter{0};
    std::chrono::steady_clock::time_point m_navigated;
    bool m_bHeld = false; // once held, for the rest of the navigation
};
