#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/Utf.h"

namespace {

constexpr std::string_view kTempSuffix = ".tmpXXXXXX";
constexpr size_t kTempRandom = 6; // the X's that mkostemp fills with letters and digits

// The temporary files this process is writing. Creating one and clearing stale ones both hold
// the lock, so a clean-up never sees a file between its creation and its registration.
std::mutex g_tempLock;
std::multiset<std::string> g_tempPaths;

// name + ".tmp" + the six letters or digits of mkostemp.
bool IsTempNameOf(std::string_view entry, std::string_view name) {
    constexpr std::string_view tmp = kTempSuffix.substr(0, kTempSuffix.size() - kTempRandom);
    if (entry.size() != name.size() + kTempSuffix.size() || entry.substr(0, name.size()) != name ||
        entry.substr(name.size(), tmp.size()) != tmp)
        return false;
    return std::all_of(entry.end() - kTempRandom, entry.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::atomic<int64_t> g_writeLimit{-1};

// Takes size bytes from the test limit; false when they would go past it.
bool TakeFromWriteLimit(size_t size) {
    int64_t left = g_writeLimit.load();
    do {
        if (left < 0)
            return true;
        if (static_cast<uint64_t>(left) < size)
            return false;
    } while (!g_writeLimit.compare_exchange_weak(left, left - static_cast<int64_t>(size)));
    return true;
}

void ForgetTempPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_tempLock);
    auto it = g_tempPaths.find(path);
    if (it != g_tempPaths.end())
        g_tempPaths.erase(it);
}

} // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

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
    std::string templ = m_path + std::string(kTempSuffix);
    {
        std::lock_guard<std::mutex> lock(g_tempLock);
        m_fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (m_fd < 0) {
            m_errno = errno;
            return false;
        }
        g_tempPaths.insert(templ);
    }
    m_tempPath = templ;
    if (::fchmod(m_fd, mode) != 0) {
        m_errno = errno;
        Abandon();
        return false;
    }
    return true;
}

bool CAtomicFile::OpenReplacing(const CString& path) {
    const std::string native = NativePath(path);
    mode_t mode = 0644;
    struct stat st {};
    if (!native.empty() && ::stat(native.c_str(), &st) == 0) {
        const int refused = !S_ISREG(st.st_mode)                  ? (S_ISDIR(st.st_mode) ? EISDIR : EINVAL)
                            : ::access(native.c_str(), W_OK) != 0 ? errno
                                                                  : 0;
        if (refused != 0) {
            Abandon();
            m_errno = refused;
            return false;
        }
        mode = st.st_mode & 07777;
    }
    RemoveStaleTempFiles({path});
    return Open(path, mode);
}

bool CAtomicFile::Write(const void* data, size_t size) {
    if (m_fd < 0 || m_failed)
        return false;
    if (!TakeFromWriteLimit(size)) {
        m_errno = ENOSPC;
        m_failed = true;
        return false;
    }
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
    ForgetTempPath(m_tempPath);
    m_tempPath.clear();
    m_finished = false;
    // The file is in place already: a folder that cannot be synced cannot undo that.
    (void)SyncFolder(m_path);
    return true;
}

void CAtomicFile::Abandon() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        ForgetTempPath(m_tempPath);
        m_tempPath.clear();
    }
    m_finished = false;
}

int64_t SetAtomicWriteLimit(int64_t bytes) { return g_writeLimit.exchange(bytes < 0 ? -1 : bytes); }

bool WriteFileAtomic(const CString& path, std::string_view bytes, mode_t mode) {
    CAtomicFile file;
    return file.Open(path, mode) && file.Write(bytes) && file.Close();
}

bool RemoveStaleTempFiles(const std::vector<CString>& paths) {
    // The names searched for in each folder; the folder is kept as the text before the name,
    // so a candidate is spelled exactly as the save that made it spelled its temporary file.
    std::map<std::string, std::vector<std::string>> wanted;
    for (const CString& path : paths) {
        const std::string native = NativePath(path);
        const size_t nameAt = native.rfind('/') + 1; // 0 when there is no slash
        if (nameAt < native.size())
            wanted[native.substr(0, nameAt)].push_back(native.substr(nameAt));
    }
    bool ok = true;
    std::lock_guard<std::mutex> lock(g_tempLock);
    for (const auto& [folder, names] : wanted) {
        DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
        if (!dir)
            continue; // no folder, nothing left in it
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view entry(e->d_name);
            if (!std::any_of(names.begin(), names.end(),
                             [&](const std::string& name) { return IsTempNameOf(entry, name); }))
                continue;
            const std::string candidate = folder + std::string(entry);
            struct stat st;
            if (g_tempPaths.count(candidate) || ::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (::unlink(candidate.c_str()) != 0 && errno != ENOENT)
                ok = false;
        }
        ::closedir(dir);
    }
    return ok;
}
