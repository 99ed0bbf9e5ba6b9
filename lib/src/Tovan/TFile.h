// CTFile: a C stream that remembers the path it opened and reports open failures, with the
// C run-time's text mode emulated. The reports, menu scripts and CSV files are written in text
// mode, so their lines end in CR LF wherever the program runs.
//
// Text mode is any mode without 'b' ("rt", "wt", "at+", and the plain "r"/"w" the run-time
// also opens as text): Write and WriteString turn every LF into CR LF, ReadAll turns CR LF into
// LF (a lone CR stays) and stops at byte 0x1A. Binary modes pass bytes as they are.
//
// Writers write through Write/WriteString only (there is no raw handle to write around them),
// so the line ends are translated and every failure is remembered until Close reports it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "lib/src/Tovan/Buffer.h"
#include "platform/AtomicFile.h"
#include "platform/String.h"

class CTFile {
public:
    CTFile() = default;
    virtual ~CTFile();
    CTFile(const CTFile&) = delete;
    CTFile& operator=(const CTFile&) = delete;

    // Closes any open file, then opens path (UTF-8 on disk) with a run-time mode such as "rt",
    // "wt", "wb" or "rb". A failure logs "%u %u %u %s" (when the log flag is set), keeps the
    // previous path and leaves no file open.
    bool Open(const CString& path, const CString& mode);
    // Opens path for writing ("wt", "wb") the way a file the user keeps is replaced: the bytes
    // go to a temporary file beside it (CAtomicFile::OpenReplacing, which also says what is
    // refused), and only a Close after which every write succeeded renames it over path. A
    // file abandoned (Abandon, the destructor) or whose Close fails leaves path as it was and
    // no temporary file. Failures are logged as Open logs them.
    bool OpenReplacing(const CString& path, const CString& mode);
    // Closes without keeping anything: a file opened with OpenReplacing is dropped, the one it
    // would have replaced stays. Any other file is closed as Close closes it.
    void Abandon();
    // True when every write since Open, the flush and the close succeeded: a full disk or an
    // earlier failed write makes it false. Without an open file: true.
    bool Close();
    // Hands what is buffered to the system; false when that or an earlier write failed.
    bool Flush();

    const CString& GetPath() const { return m_strPath; }
    bool IsOpen() const { return m_hFile != nullptr; }
    bool IsTextMode() const { return m_bText; }
    // True once a write or flush since Open failed.
    bool HasFailed() const { return m_bFailed; }
    CBuffer& GetBuffer() { return m_buffer; }
    void SetLogFailures(bool log) { m_bLog = log; }

    // Writes every byte (translated in text mode, without copying the input); false on any
    // stream error, which Close then reports too.
    bool Write(const void* data, size_t size);
    bool WriteString(std::string_view text) { return Write(text.data(), text.size()); }
    // Reads from the current position to the end (translated in text mode); false when the
    // stream fails or holds more than maxBytes bytes.
    bool ReadAll(std::string& out, uint64_t maxBytes);

    static std::string EncodeTextMode(std::string_view bytes);
    static std::string DecodeTextMode(std::string_view bytes);
    static void DecodeTextModeInPlace(std::string& bytes);

private:
    void ResetCounters() {
        m_nCounter1 = 0;
        m_nCounter2 = 0;
    }
    void LogOpenFailure(int err) const;

    FILE* m_hFile = nullptr;
    std::unique_ptr<CAtomicFile> m_pReplacing; // the temporary file of OpenReplacing
    CString m_strPath;
    CBuffer m_buffer;
    int m_nCounter1 = 0;
    int m_nCounter2 = 0;
    bool m_bLog = true;
    bool m_bText = false;
    bool m_bFailed = false;
};
