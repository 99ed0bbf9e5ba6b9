#include "platform/Hooks.h"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "platform/LogSink.h"
#include "platform/Thread.h"
#include "platform/Utf.h"

extern char** environ;

namespace {

std::mutex g_hookLock;
MessageBoxHook g_messageBoxHook;
ShellOpenHook g_shellOpenHook;

int DefaultMessageBox(const CString& text, const CString& caption, unsigned style) {
    int answer = DefaultMessageBoxAnswer(style);
    // No window to show it in: leave a trace of what the user would have been told.
    WriteDebugString("message box [" + Utf16ToUtf8(caption.str()) + "]: " + Utf16ToUtf8(text.str()) + " -> " +
                     std::to_string(answer) + "\r\n");
    return answer;
}

bool DefaultShellOpen(const std::string& target) {
    pid_t pid = SpawnShellOpen(target);
    if (pid < 0)
        return false;
    // xdg-open returns once the associated program is started; reap it off the caller's thread.
    std::thread reaper;
    std::string why;
    if (!TryStartThread(
            reaper,
            [pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            },
            why)) {
        // The program was started all the same; only its exit goes uncollected.
        WriteDebugString("cannot start the thread that waits for the opened program: " + why + "\r\n");
        return true;
    }
    reaper.detach();
    return true;
}

} // namespace

int DefaultMessageBoxAnswer(unsigned style) {
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},            // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},           // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
    };
    unsigned type = style & MB_TYPEMASK;
    if (type >= sizeof kButtons / sizeof kButtons[0])
        type = 0;
    unsigned def = (style & MB_DEFMASK) >> 8;
    if (def > 2)
        def = 0;
    return kButtons[type][def];
}

int ShowMessageBox(const CString& text, const CString& caption, unsigned style) {
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_messageBoxHook;
    }
    return hook ? hook(text, caption, style) : DefaultMessageBox(text, caption, style);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    std::swap(hook, g_messageBoxHook);
    return hook;
}

bool ShellOpenTarget(const std::string& target) {
    ShellOpenHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_shellOpenHook;
    }
    return hook ? hook(target) : DefaultShellOpen(target);
}

ShellOpenHook SetShellOpenHook(ShellOpenHook hook) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    std::swap(hook, g_shellOpenHook);
    return hook;
}

pid_t SpawnShellOpen(const std::string& target, const char* program) {
    if (!program || !*program)
        return -1;
    std::string prog(program);
    std::string arg(target);
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}
