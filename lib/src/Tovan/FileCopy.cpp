#include "lib/src/Tovan/FileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/src/Tovan/Log.h"
#include "platform/AtomicFile.h"
#include "platform/Utf.h"

namespace {

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool CopyRegularFile(const CString& source, const CString& destination) {
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the type test below refuses it.
    CFd in(::open(NativePath(source).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat from {};
    if (in.get() < 0 || ::fstat(in.get(), &from) != 0 || !S_ISREG(from.st_mode)) {
        LogError("copy source %s is missing or not a regular file", source);
        return false;
    }
    struct stat to {};
    const std::string target = NativePath(destination);
    if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
        LogError("copy destination %s is its own source", destination);
        return false;
    }
    MakeOwnerWritable(destination);
    // Written beside the destination and renamed over it, so that a copy cut short by a kill
    // or a full disk leaves the earlier file whole.
    CAtomicFile out;
    if (!out.OpenReplacing(destination)) {
        LogError("failed in creating copy destination %s", destination);
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !out.Write(buffer, static_cast<size_t>(n < 0 ? 0 : n))) {
            LogError("failed in copying %s to %s", source, destination);
            return false;
        }
        if (n == 0)
            break;
    }
    if (!out.Close()) {
        LogError("failed in closing copy destination %s", destination);
        return false;
    }
    return true;
}

void MakeOwnerWritable(const CString& path) {
    const std::string native = NativePath(path);
    struct stat st {};
    if (::lstat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR);
}
