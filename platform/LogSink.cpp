#include "platform/LogSink.h"

#include <cstdio>

namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

LogSinkFn& CurrentSink() {
    static LogSinkFn sink;
    return sink;
}

void WriteToStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

void WriteDebugString(std::string_view text) {
    std::lock_guard<std::mutex> guard(SinkLock());
    const LogSinkFn& sink = CurrentSink();
    if (sink)
        sink(text);
    else
        WriteToStderr(text);
}

LogSinkFn SetLogSink(LogSinkFn sink) {
    std::lock_guard<std::mutex> guard(SinkLock());
    LogSinkFn previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

CLogCapture::CLogCapture() {
    m_previous = SetLogSink([this](std::string_view text) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_writes.emplace_back(text);
    });
}

CLogCapture::~CLogCapture() { SetLogSink(std::move(m_previous)); }

std::vector<std::string> CLogCapture::Writes() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_writes;
}

std::string CLogCapture::Text() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::string all;
    for (const std::string& w : m_writes)
        all += w;
    return all;
}

void CLogCapture::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_writes.clear();
}
