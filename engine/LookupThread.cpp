#include "engine/LookupThread.h"

#include <exception>
#include <utility>

#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

CLookupThread::~CLookupThread() { JoinThread(); }

bool CLookupThread::StartThread() {
    JoinThread();
    m_nState = StateWorking;
    m_pThread = true;
    try {
        m_thread = NewThread();
    } catch (const std::exception& e) {
        // No system thread (std::system_error) or no memory for its state (std::bad_alloc).
        VARNOLT_LOG_ERROR(FormatStringA("cannot start a search thread: %s", e.what()));
        m_pThread = false;
        m_nState = StateEnded;
        return false;
    }
    return true;
}

std::thread CLookupThread::NewThread() { return std::thread(LookupThreadProc, this); }

void CLookupThread::JoinThread() {
    if (m_thread.joinable())
        m_thread.join();
}

void CLookupThread::DestroyBrowser() {
    if (m_wndBrowser.IsWindow())
        m_wndBrowser.DestroyWindow();
}

void CLookupThread::Pump() {
    for (int i = 0; i < kPumpSlices; ++i) {
        if (IsStopping())
            return;
        DriveBrowser();
        const bool tasksLeft = RunTasks();
        // A page handled or a task run in this slice may have stopped the run.
        if (IsStopping())
            return;
        if (!tasksLeft && !IsBrowserBusy()) {
            GetClock().Sleep(kSliceMs * static_cast<uint32_t>(kPumpSlices - i));
            return;
        }
        GetClock().Sleep(kSliceMs);
    }
}

void CLookupThread::PostTask(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_csTasks);
    m_tasks.push_back(std::move(task));
}

bool CLookupThread::RunTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_csTasks);
        tasks.swap(m_tasks);
    }
    // Outside the lock: a task may queue another.
    for (auto& task : tasks)
        task();
    std::lock_guard<std::mutex> lock(m_csTasks);
    return !m_tasks.empty();
}

int LookupThreadProc(CLookupThread* worker) {
    if (!worker) {
        VARNOLT_LOG_ERROR("a search thread without its worker");
        return 0;
    }
    SetCurrentThreadBelowNormal();
    int code = -1;
    try {
        code = worker->Run() ? 0 : -1;
    } catch (const std::exception& e) {
        VARNOLT_LOG_ERROR(FormatStringA("the search worker failed: %s", e.what()));
    } catch (...) {
        VARNOLT_LOG_ERROR("the search worker failed with an unknown exception");
    }
    worker->OnRunEnd();
    worker->DestroyBrowser();
    worker->m_nState = CLookupThread::StateEnded;
    // Last: once the marker is clear the main window may end its wait and start the next run.
    worker->m_pThread = false;
    return code;
}
