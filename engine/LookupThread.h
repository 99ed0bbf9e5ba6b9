// CLookupThread: a worker that owns a search browser and, while a run lasts, the thread that
// drives it. The engine and the main window read its state and its thread marker without a
// lock; every wait of the worker is a pump of 10 ms slices that drives the browser's transfer
// and runs the tasks queued for it, so pages are delivered on the worker's own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/DownloadBrowserWnd.h"
#include "platform/String.h"

class CLookupThread {
public:
    enum EState : int32_t { StateNotStarted = 0, StateWorking = 1, StateIdle = 2, StateEnded = 3 };
    static constexpr int kPumpSlices = 100; // of 10 ms: one second
    static constexpr uint32_t kSliceMs = 10;

    CLookupThread() = default;
    virtual ~CLookupThread();
    CLookupThread(const CLookupThread&) = delete;
    CLookupThread& operator=(const CLookupThread&) = delete;

    // The worker's body on its thread; false only when the browser cannot be created.
    virtual bool Run() = 0;
    // Called on the thread after Run, before the browser is destroyed.
    virtual void OnRunEnd() {}

    // Starts the worker's thread. State 1 and the marker are set before the thread runs, so a
    // waiter never misses it; a thread that cannot be created is logged and leaves the worker
    // ended (state 3, no marker), so no wait hangs on it.
    bool StartThread();
    // Joins the thread of the last run once it has ended; before the next start and at exit.
    void JoinThread();

    // About one second: 100 times drive the browser, run the queued tasks, sleep 10 ms. Once no
    // transfer runs and nothing is queued, the rest of the second is one sleep: an idle worker
    // would only wake to find nothing to do. A worker that is stopping pumps no further.
    void Pump();
    // Runs task on the worker's thread at its next pump slice (within the second when idle).
    void PostTask(std::function<void()> task);

    // The proxy of this worker's own transfers from its next navigation on.
    void SetProxy(const CProxySettings& proxy) { m_wndBrowser.SetProxy(proxy); }

    CDownloadBrowserWnd m_wndBrowser;
    // Set while the worker's thread runs; cleared by the thread as the very last thing it does.
    std::atomic<bool> m_pThread{false};
    // Read by the idle test on other workers without a lock.
    std::atomic<int32_t> m_nState{StateNotStarted};

protected:
    // The browser steps the worker's loop takes; tests put a fake transfer in their place.
    virtual bool CreateBrowser() { return m_wndBrowser.Create(); }
    virtual void DestroyBrowser();
    virtual bool NavigateBrowser(const CString& url) { return m_wndBrowser.Navigate(url); }
    virtual void DriveBrowser() { m_wndBrowser.DriveTransfer(); }
    // A transfer is running, which the pump must keep driving.
    virtual bool IsBrowserBusy() const { return m_wndBrowser.IsBusy(); }
    // The last navigation's page was delivered.
    virtual bool IsPageComplete() const { return m_wndBrowser.m_bComplete; }
    // The last navigation ended without a page (no response, an error reply, a cut body).
    virtual bool IsPageFailed() const { return m_wndBrowser.m_bFailed; }
    // The run is to stop: the pump then ends at its next slice, so a Cancel is not held back
    // by the rest of a second.
    virtual bool IsStopping() { return false; }
    // Where the thread comes from; throws (std::system_error, std::bad_alloc) when none can be made.
    virtual std::thread NewThread();

private:
    friend int LookupThreadProc(CLookupThread* worker);
    // True when tasks are still queued.
    bool RunTasks();

    std::thread m_thread;
    std::mutex m_csTasks;
    std::vector<std::function<void()>> m_tasks;
};

// The worker thread's entry: below-normal priority, Run inside a catch-all (exit code 0, or -1
// when Run fails or throws), OnRunEnd, the browser destroyed, then state 3 and only then the
// marker cleared.
int LookupThreadProc(CLookupThread* worker);
