#include "lib/src/Tovan/TFile.h"

#include <cerrno>
#include <cstring>

#include "lib/src/Tovan/Log.h"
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

} // namespace

CTFile::~CTFile() { Close(); }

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
        int err = errno;
        if (m_bLog)
            LogError("%u %u %u %s", static_cast<unsigned>(err), static_cast<unsigned>(err), 0u, ErrorText(err));
        return false;
    }
    m_hFile = f;
    m_bText = text;
    m_strPath = path;
    return true;
}

void CTFile::Close() {
    if (m_hFile) {
        std::fclose(m_hFile);
        m_hFile = nullptr;
    }
    m_bText = false;
    ResetCounters();
}

bool CTFile::Write(const void* data, size_t size) {
    if (!m_hFile)
        return false;
    if (size == 0)
        return true;
    std::string_view bytes(static_cast<const char*>(data), size);
    if (m_bText) {
        std::string encoded = EncodeTextMode(bytes);
        return std::fwrite(encoded.data(), 1, encoded.size(), m_hFile) == encoded.size();
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), m_hFile) == bytes.size();
}

bool CTFile::ReadAll(std::string& out, uint64_t maxBytes) {
    out.clear();
    if (!m_hFile)
        return false;
    std::string raw;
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
    out = m_bText ? DecodeTextMode(raw) : std::move(raw);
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
    size_t end = bytes.find(kTextEnd);
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    std::string out;
    out.reserve(bytes.size());
    // Copies the runs between carriage returns in one piece; only CR LF loses its CR.
    size_t from = 0;
    for (size_t cr = bytes.find('\r'); cr != std::string_view::npos; cr = bytes.find('\r', cr + 1)) {
        if (cr + 1 < bytes.size() && bytes[cr + 1] == '\n') {
            out.append(bytes.substr(from, cr - from));
            from = cr + 1;
        }
    }
    out.append(bytes.substr(from));
    return out;
}
