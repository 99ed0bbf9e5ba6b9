#include "platform/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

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
