// Crash-safety harness: a child process runs `save` in a loop and is killed with SIGKILL at a
// random moment; after each kill `verify` checks what is on disk. The number of kills is bounded.
#pragma once

#include <functional>

struct CrashLoopResult {
    int kills = 0;
    int failures = 0;
};

// save(iteration) runs in the child (forever, until killed); verify() runs in the parent after
// each kill and returns false when the files on disk are not an old or a new complete state.
CrashLoopResult RunCrashLoop(const std::function<void(int)>& save, const std::function<bool()>& verify, int kills = 25,
                             int maxDelayMicros = 20000, unsigned seed = 12345);
