// The log functions and the process's log sink.
#include <atomic>
#include <unistd.h>
#include <vector>

#include "lib/src/Tovan/EventLogManager.h"
#include "lib/src/Tovan/Log.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"

namespace {

// Off at start, and nothing in the program turns it on: LogError stays silent.
std::atomic<bool> g_errorLogEnabled{false};

std::atomic<int> g_constructions{0};
// Trivially destructible, so it can still be read after the sink itself has gone at exit.
std::atomic<bool> g_sinkDestroyed{false};

// The executable's path with its extension (if any) replaced by "log".
CString MakeLogPath() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size())
        return CString();
    std::string path(buf.data(), static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.resize(dot);
    path += ".log";
    return FromNativePath(path);
}

void WriteLogLine(std::string line) {
    TruncateUtf8(line, kLogLineMaxChars);
    if (CEventLogManager* sink = CEventLogManager::GetInstance())
        sink->WriteLine(line); // false without a log file; the debugger output still gets the line
    // After the sink's lock is released: lines of different threads may interleave here.
    WriteDebugString(line);
    WriteDebugString("\r\n");
}

} // namespace

bool IsErrorLogEnabled() { return g_errorLogEnabled.load(std::memory_order_relaxed); }

void SetErrorLogEnabled(bool on) { g_errorLogEnabled.store(on, std::memory_order_relaxed); }

void LogErrorV(std::string_view format, std::initializer_list<FormatArg> args) {
    if (!IsErrorLogEnabled())
        return;
    WriteLogLine(FormatStringAV(format, args));
}

void LogMessageV(std::string_view format, std::initializer_list<FormatArg> args) {
    WriteLogLine(FormatStringAV(format, args));
}

CEventLogManager::CEventLogManager() : m_strLogPath(MakeLogPath()) { ++g_constructions; }

CEventLogManager::~CEventLogManager() {
    g_sinkDestroyed = true;
    std::lock_guard<std::recursive_mutex> guard(m_cs);
    m_file.Close();
}

CEventLogManager* CEventLogManager::GetInstance() {
    if (g_sinkDestroyed)
        return nullptr;
    // A function-local static is built exactly once even when two threads arrive together.
    static CEventLogManager sink;
    return &sink;
}

int CEventLogManager::GetConstructionCount() { return g_constructions.load(); }

bool CEventLogManager::WriteLine(std::string_view line) {
    std::lock_guard<std::recursive_mutex> guard(m_cs);
    if (!m_file.IsOpen())
        return false;
    bool ok = true;
    if (!m_strHeader.empty()) {
        ok = m_file.WriteString(m_strHeader);
        m_strHeader.clear();
    }
    ok = m_file.WriteString(line) && ok;
    ok = m_file.WriteString("\n") && ok;
    return ok;
}

bool CEventLogManager::WriteString(std::string_view text) {
    std::lock_guard<std::recursive_mutex> guard(m_cs);
    return m_file.IsOpen() && m_file.WriteString(text);
}
