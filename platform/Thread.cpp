#include "platform/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

namespace {
std::mutex g_gateLock;
ThreadStartGate g_gate;
} // namespace

ThreadStartGate SetThreadStartGate(ThreadStartGate gate) {
    std::lock_guard<std::mutex> lock(g_gateLock);
    return std::exchange(g_gate, std::move(gate));
}

void ThrowIfThreadStartRefused() {
    ThreadStartGate gate;
    {
        std::lock_guard<std::mutex> lock(g_gateLock);
        gate = g_gate;
    }
    if (const int error = gate ? gate() : 0; error != 0)
        throw std::system_error(error, std::generic_category(), "cannot create a thread");
}

void SetCurrentThreadBelowNormal() {
    // On Linux a nice value belongs to the thread, addressed by its thread id.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0)
        return;
    (void)setpriority(PRIO_PROCESS, tid, current + 5 > 19 ? 19 : current + 5);
}

namespace {
constexpr int kUnchanged = 1000;
id_t CurrentTid() { return static_cast<id_t>(syscall(SYS_gettid)); }
} // namespace

int RaiseCurrentThreadPriority() {
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, CurrentTid());
    if (current == -1 && errno != 0)
        return kUnchanged;
    if (current <= -20 || setpriority(PRIO_PROCESS, CurrentTid(), current - 1) != 0)
        return kUnchanged;
    return current;
}

void RestoreCurrentThreadPriority(int saved) {
    if (saved != kUnchanged)
        (void)setpriority(PRIO_PROCESS, CurrentTid(), saved);
}
