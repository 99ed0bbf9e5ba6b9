#include "lib/src/Tovan/TFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "lib/src/Tovan/Log.h"
#include "platform/AtomicFile.h"
#include "platform/Utf.h"

namespace {

// The run-time's mode letters mapped onto fopen's; false for a mode that names no access.
bool TranslateMode(const std::string& mode, std::string& fopenMode, bool& text) {
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
        return false;
    fopenMode.assign(1, mode[0]);
    text = true;
    for (size_t i = 1; i < mode.size(); ++i) {
        char c = mode[i];
        if (c == '+' && fopenMode.find('+') == std::string::npos)
            fopenMode.push_back('+');
        else if (c == 'b')
            text = false;
        else if (c == 't')
            text = true;
        else if (c == ',')
            break; // ",ccs=..." encodings: the bytes are always UTF-8 here
    }
    // Close on exec: a program started through the shell hook must not inherit our files.
    fopenMode.push_back('e');
    return true;
}

const char* ErrorText(int err) {
    // The English description, whatever the process locale says.
    const char* text = strerrordesc_np(err);
    return text ? text : "Unknown error";
}

constexpr char kTextEnd = 0x1A;

// The stream of a replacing file hands its buffered bytes to the temporary file; a failure is
// 0 bytes written (a cookie stream must never be told a negative count).
ssize_t WriteReplacing(void* cookie, const char* data, size_t size) {
    auto* file = static_cast<CAtomicFile*>(cookie);
    if (file->Write(data, size))
        return static_cast<ssize_t>(size);
    errno = file->ErrorCode();
    return 0;
}

} // namespace

CTFile::~CTFile() {
    // A replacing file that was never closed is unfinished: the old file stays.
    if (m_pReplacing)
        Abandon();
    Close();
}

void CTFile::LogOpenFailure(int err) const {
    if (m_bLog)
        LogError("%u %u %u %s", static_cast<unsigned>(err), static_cast<unsigned>(err), 0u, ErrorText(err));
}

bool CTFile::Open(const CString& path, const CString& mode) {
    Close();
    ResetCounters();
    std::string fopenMode;
    bool text = false;
    errno = 0;
    FILE* f = nullptr;
    if (TranslateMode(Utf16ToUtf8(mode.str()), fopenMode, text))
        f = std::fopen(NativePath(path).c_str(), fopenMode.c_str());
    else
        errno = EINVAL;
    if (!f) {
        LogOpenFailure(errno);
        return false;
    }
    m_hFile = f;
    m_bText = text;
    m_strPath = path;
    return true;
}

bool CTFile::OpenReplacing(const CString& path, const CString& mode) {
    Close();
    ResetCounters();
    std::string fopenMode;
    bool text = false;
    if (!TranslateMode(Utf16ToUtf8(mode.str()), fopenMode, text) || fopenMode[0] != 'w' ||
        fopenMode.find('+') != std::string::npos) {
        LogOpenFailure(EINVAL);
        return false;
    }
    auto replacing = std::make_unique<CAtomicFile>();
    if (!replacing->OpenReplacing(path)) {
        LogOpenFailure(replacing->ErrorCode());
        return false;
    }
    FILE* f = fopencookie(replacing.get(), "w", cookie_io_functions_t{nullptr, WriteReplacing, nullptr, nullptr});
    if (!f) {
        LogOpenFailure(errno);
        return false;
    }
    m_hFile = f;
    m_pReplacing = std::move(replacing);
    m_bText = text;
    m_strPath = path;
    return true;
}

void CTFile::Abandon() {
    if (!m_pReplacing) {
        Close();
        return;
    }
    // The temporary file goes first, so what the stream still buffers is not written out.
    m_pReplacing->Abandon();
    std::fclose(m_hFile); // the stream's last writes reach the abandoned file and fail
    m_hFile = nullptr;
    m_pReplacing.reset();
    m_bText = false;
    m_bFailed = false;
    ResetCounters();
}

bool CTFile::Close() {
    bool ok = !m_bFailed;
    if (m_hFile) {
        // fclose flushes first; a failed flush or close is a lost write like any other.
        if (std::fclose(m_hFile) != 0)
            ok = false;
        m_hFile = nullptr;
    }
    if (m_pReplacing) {
        ok = ok && m_pReplacing->Close();
        m_pReplacing.reset(); // removes the temporary file unless it was renamed
    }
    m_bText = false;
    m_bFailed = false;
    ResetCounters();
    return ok;
}

bool CTFile::Flush() {
    if (!m_hFile)
        return false;
    if (std::fflush(m_hFile) != 0)
        m_bFailed = true;
    return !m_bFailed;
}

bool CTFile::Write(const void* data, size_t size) {
    if (!m_hFile)
        return false;
    if (size == 0)
        return !m_bFailed;
    const char* bytes = static_cast<const char*>(data);
    bool ok = true;
    if (!m_bText) {
        ok = std::fwrite(bytes, 1, size, m_hFile) == size;
    } else {
        // Whole report tables arrive in one call: translate through a small block instead of
        // copying the input, a line at a time.
        char block[65536];
        size_t used = 0;
        size_t i = 0;
        while (i < size && ok) {
            const char* lf = static_cast<const char*>(std::memchr(bytes + i, '\n', size - i));
            const size_t end = lf ? static_cast<size_t>(lf - bytes) : size;
            while (i < end && ok) {
                const size_t n = std::min(end - i, sizeof block - used);
                std::memcpy(block + used, bytes + i, n);
                used += n;
                i += n;
                if (used == sizeof block) {
                    ok = std::fwrite(block, 1, used, m_hFile) == used;
                    used = 0;
                }
            }
            if (lf && ok) {
                if (used + 2 > sizeof block) {
                    ok = std::fwrite(block, 1, used, m_hFile) == used;
                    used = 0;
                }
                block[used++] = '\r';
                block[used++] = '\n';
                ++i;
            }
        }
        if (ok && used > 0)
            ok = std::fwrite(block, 1, used, m_hFile) == used;
    }
    if (!ok)
        m_bFailed = true;
    return ok && !m_bFailed;
}

bool CTFile::ReadAll(std::string& out, uint64_t maxBytes) {
    out.clear();
    if (!m_hFile)
        return false;
    std::string raw;
    // Room for the whole file at once, so a large file is not copied while it grows.
    struct stat st {};
    if (fstat(fileno(m_hFile), &st) == 0 && st.st_size > 0)
        raw.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), maxBytes)));
    char chunk[65536];
    // Read in pieces and stop once past the limit, so a huge file is never held whole.
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, m_hFile);
        if (n > 0) {
            if (raw.size() + n > maxBytes)
                return false;
            raw.append(chunk, n);
        }
        if (n < sizeof chunk) {
            if (std::ferror(m_hFile))
                return false;
            break;
        }
    }
    if (m_bText)
        DecodeTextModeInPlace(raw);
    out = std::move(raw);
    return true;
}

std::string CTFile::EncodeTextMode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 1);
    // Copies the runs between line feeds in one piece.
    size_t from = 0;
    for (size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n', from)) {
        out.append(bytes.substr(from, lf - from));
        out.append("\r\n");
        from = lf + 1;
    }
    out.append(bytes.substr(from));
    return out;
}

std::string CTFile::DecodeTextMode(std::string_view bytes) {
    std::string out(bytes);
    DecodeTextModeInPlace(out);
    return out;
}

void CTFile::DecodeTextModeInPlace(std::string& bytes) {
    size_t end = bytes.find(kTextEnd);
    if (end != std::string::npos)
        bytes.resize(end);
    // Only CR LF loses its CR; the text only shrinks, so it is decoded where it stands.
    size_t to = bytes.find('\r');
    if (to == std::string::npos)
        return;
    // Moves each run that starts at a CR (or at the LF after a dropped one) up to the next CR.
    char* const data = bytes.data();
    const size_t n = bytes.size();
    for (size_t from = to; from < n;) {
        if (from + 1 < n && data[from + 1] == '\n')
            ++from;
        const void* cr = std::memchr(data + from + 1, '\r', n - from - 1);
        const size_t next = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : n;
        std::memmove(data + to, data + from, next - from);
        to += next - from;
        from = next;
    }
    bytes.resize(to);
}
