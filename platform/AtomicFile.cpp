#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/Utf.h"

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

CAtomicFile::~CAtomicFile() {
    if (!m_tempPath.empty())
        Abandon();
}

bool CAtomicFile::Open(const CString& path, mode_t mode) {
    Abandon();
    m_path = NativePath(path);
    if (m_path.empty()) {
        m_errno = ENOENT;
        return false;
    }
    m_failed = false;
    m_finished = false;
    m_errno = 0;
    std::string templ = m_path + ".tmpXXXXXX";
    m_fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_errno = errno;
        return false;
    }
    m_tempPath = templ;
    if (::fchmod(m_fd, mode) != 0) {
        m_errno = errno;
        Abandon();
        return false;
    }
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size) {
    if (m_fd < 0 || m_failed)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_errno = errno;
            m_failed = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Finish() {
    if (m_fd < 0 || m_failed)
        return false;
    bool ok = ::fsync(m_fd) == 0;
    if (!ok)
        m_errno = errno;
    if (::close(m_fd) != 0 && ok) {
        m_errno = errno;
        ok = false;
    }
    m_fd = -1;
    if (!ok) {
        m_failed = true;
        return false;
    }
    m_finished = true;
    return true;
}

bool CAtomicFile::Commit() {
    if (!m_finished || m_tempPath.empty())
        return false;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        m_errno = errno;
        Abandon();
        return false;
    }
    m_tempPath.clear();
    m_finished = false;
    SyncFolder(FolderOf(m_path));
    return true;
}

void CAtomicFile::Abandon() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    m_finished = false;
}

bool WriteFileAtomic(const CString& path, std::string_view bytes, mode_t mode) {
    CAtomicFile file;
    return file.Open(path, mode) && file.Write(bytes) && file.Close();
}
