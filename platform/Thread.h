// Thread helpers the workers share.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <utility>

// Test seam: asked before every start TryStartThread makes. An answer other than 0 refuses the
// start as pthread_create refuses it, with that errno (EAGAIN when the system is out of threads).
// An empty gate lets every start through. Returns the previous gate.
using ThreadStartGate = std::function<int()>;
ThreadStartGate SetThreadStartGate(ThreadStartGate gate);
// Throws the std::system_error of a refused start when the gate refuses.
void ThrowIfThreadStartRefused();

// Starts body on a new thread held by thread, which must hold none. The system may refuse (no
// memory, a thread limit): then false with the reason in why, nothing runs, and the caller goes
// on without the thread.
template <class F>
bool TryStartThread(std::thread& thread, F&& body, std::string& why) {
    try {
        ThrowIfThreadStartRefused();
        thread = std::thread(std::forward<F>(body));
        return true;
    } catch (const std::exception& e) { // std::system_error, or std::bad_alloc for its state
        why = e.what();
        return false;
    }
}

// Lowers the calling thread's scheduling priority a step (a nice value of 5 above the process's),
// so that search and download threads never slow the windows. Best effort: a refusal is ignored.
void SetCurrentThreadBelowNormal();

// Raises the calling thread's priority a step above normal for a while (a nice value one below
// the thread's own) and gives back what Restore must put back, or a value Restore ignores when
// nothing changed. Raising needs a privilege most users lack: a refusal is ignored.
int RaiseCurrentThreadPriority();
void RestoreCurrentThreadPriority(int saved);
