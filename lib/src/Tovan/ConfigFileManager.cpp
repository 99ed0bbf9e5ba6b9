#include "lib/src/Tovan/ConfigFileManager.h"

#include <exception>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/TFile.h"
#include "platform/Utf.h"

namespace {

// Lines are gathered and handed to the file in pieces of about this size.
constexpr size_t kWriteChunk = 1 << 16;

} // namespace

CConfigFileManager::CConfigFileManager() : m_root(this) {}

CConfigFileManager::~CConfigFileManager() {
    if (m_bWriting) {
        // A manager destroyed while an exception unwinds (or after a failed write) must not put
        // a half-written file in place of the old one.
        if (m_bWriteFailed || std::uncaught_exceptions() > m_nUncaughtAtOpen) {
            Abandon();
        } else if (!FinishWrite()) {
            VARNOLT_LOG_SERIOUS(FormatStringA("failed in writing config file"));
        }
    }
    m_root.Clear();
}

void CConfigFileManager::ReportParseError(std::string_view message, bool serious) {
    if (serious)
        ThrowParseError(message);
    if (IsErrorLogEnabled())
        VARNOLT_LOG_ERROR(FormatStringA("failed in parsing data file , line:%d. msg: %s", m_nLine, message));
}

void CConfigFileManager::ThrowParseError(std::string_view message) {
    VARNOLT_THROW_SERIOUS(FormatStringA("failed in parsing data file , line:%d. msg: %s", m_nLine, message));
}

bool CConfigFileManager::Load(const CString& path) {
    m_root.Clear();
    m_root.SetOwner(this);

    const int64_t size = QueryFileSize(path);
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) {
        if (size > 0)
            LogError("%s is %I64d bytes, more than the %I64d a configuration file may hold", NativePath(path), size,
                     static_cast<int64_t>(kMaxFileSize));
        LogError("failed in opening %s", NativePath(path));
        return false;
    }
    std::string content;
    {
        CTFile file;
        // The whole file is read: a file cut short would lose every project after the cut.
        if (!file.Open(path, CString(u"rt")) || !file.ReadAll(content, kMaxFileSize)) {
            LogError("failed in opening %s", NativePath(path));
            return false;
        }
    }
    m_nLoadCharged = 0;
    m_nLoadBudget = LoadBudget(content.size());
    const char* cursor = content.c_str();
    if (content.size() >= 3 && static_cast<unsigned char>(content[0]) == 0xEF &&
        static_cast<unsigned char>(content[1]) == 0xBB && static_cast<unsigned char>(content[2]) == 0xBF) {
        cursor += 3;
        m_bBOM = 1;
    } else {
        m_bBOM = 0;
    }
    if (!m_root.ParseNode(cursor)) {
        LogError("failed in parsing %s", NativePath(path));
        return false;
    }
    return true;
}

bool CConfigFileManager::ChargeLoad(uint64_t bytes) {
    if (bytes > m_nLoadBudget - m_nLoadCharged) {
        ReportParseError(FormatStringA("the nodes and values need more than %I64d bytes of memory",
                                       static_cast<int64_t>(m_nLoadBudget)),
                         false);
        return false;
    }
    m_nLoadCharged += bytes;
    return true;
}

bool CConfigFileManager::OpenForWrite(const CString& path, mode_t mode) {
    if (m_bWriting)
        Close();
    m_writeBuffer.clear();
    m_bWriteFailed = false;
    if (!m_file.Open(path, mode))
        VARNOLT_THROW_SERIOUS(FormatStringA("failed in opening %s", NativePath(path)));
    m_bWriting = true;
    m_nUncaughtAtOpen = std::uncaught_exceptions();
    if (m_bBOM)
        WriteText("\xEF\xBB\xBF");
    return true;
}

bool CConfigFileManager::WriteText(std::string_view text) {
    if (!m_bWriting || m_bWriteFailed)
        return false;
    m_writeBuffer.append(text);
    if (m_writeBuffer.size() >= kWriteChunk)
        return FlushWrite();
    return true;
}

bool CConfigFileManager::FlushWrite() {
    if (m_bWriteFailed)
        return false;
    if (m_writeBuffer.empty())
        return true;
    // Files of this format are text files: every line feed goes to disk as CR LF.
    if (!m_file.Write(CTFile::EncodeTextMode(m_writeBuffer)))
        m_bWriteFailed = true;
    m_writeBuffer.clear();
    return !m_bWriteFailed;
}

bool CConfigFileManager::FinishWrite() {
    m_bWriting = false;
    bool ok = FlushWrite() && m_file.Close();
    if (!ok)
        m_file.Abandon();
    m_writeBuffer.clear();
    m_writeBuffer.shrink_to_fit();
    return ok;
}

void CConfigFileManager::Abandon() {
    m_bWriting = false;
    m_file.Abandon();
    m_writeBuffer.clear();
    m_writeBuffer.shrink_to_fit();
}

void CConfigFileManager::Close() {
    const bool wasWriting = m_bWriting;
    const bool ok = !wasWriting || (!m_bWriteFailed && FinishWrite());
    if (wasWriting && !ok)
        Abandon();
    m_root.Clear();
    m_root.SetOwner(this);
    if (!ok)
        VARNOLT_THROW_SERIOUS("failed in writing config file");
}
