#include "support/CrashLoop.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

CrashLoopResult RunCrashLoop(const std::function<void(int)>& save, const std::function<bool()>& verify, int kills,
                             int maxDelayMicros, unsigned seed) {
    CrashLoopResult result;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(200, maxDelayMicros);
    for (int k = 0; k < kills; ++k) {
        pid_t pid = fork();
        if (pid < 0)
            break;
        if (pid == 0) {
            for (int i = 0;; ++i)
                save(i);
        }
        usleep(static_cast<useconds_t>(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ++result.kills;
        if (!verify())
            ++result.failures;
    }
    return result;
}
