// CEventLogManager: the one log sink of the process, created on the first line that is logged
// and destroyed at exit. It carries a log file that nothing opens, so lines reach only the
// debugger output (platform/LogSink.h); WriteLine then writes nothing and returns false.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "lib/src/Tovan/TFile.h"
#include "platform/String.h"

class CEventLogManager {
public:
    CEventLogManager();
    virtual ~CEventLogManager();
    CEventLogManager(const CEventLogManager&) = delete;
    CEventLogManager& operator=(const CEventLogManager&) = delete;

    // The process's sink, built on first use (exactly once, whichever threads ask first); nullptr
    // once it has been destroyed at exit.
    static CEventLogManager* GetInstance();
    // How many sinks this process has built (tests: 0 before the first line, never above 1).
    static int GetConstructionCount();

    // Under the sink's lock, the innermost lock of the program: the pending header, the line and
    // a line feed to the log file. False when no file is open or a write fails.
    bool WriteLine(std::string_view line);
    // The text to the open log file; false when none is open.
    bool WriteString(std::string_view text);

    // The program file's path with the extension "log"; kept for a log file, never opened.
    const CString& GetLogPath() const { return m_strLogPath; }

private:
    CTFile m_file;
    CString m_strLogPath;
    // The log file would be opened for appending; kept with the file that nothing opens.
    [[maybe_unused]] int m_nAppend = 1;
    std::string m_strHeader;
    std::recursive_mutex m_cs;
};
