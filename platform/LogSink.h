// The log sink: where the log functions send each line, standing in for the debugger output
// channel. Standard error by default; tests install a capturing sink to see what was written.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

using LogSinkFn = std::function<void(std::string_view text)>;

// One debug-string write. Writes from different threads never overlap inside one call; the sink
// is called under the sink's lock, so a sink must not write to the log itself.
void WriteDebugString(std::string_view text);

// Installs sink (an empty one restores standard error) and returns the previous one.
LogSinkFn SetLogSink(LogSinkFn sink);

// Captures every debug-string write while it lives, then puts the previous sink back.
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // Each write as it was made, in order.
    std::vector<std::string> Writes() const;
    // All writes joined.
    std::string Text() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_writes;
    LogSinkFn m_previous;
};
