#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef VARNOLT_INSTALL_DATADIR
#define VARNOLT_INSTALL_DATADIR "/usr/local/share/varnolt"
#endif

namespace {

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

} // namespace

std::string GetExecutableFolder() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < buf.size()) {
            std::string exe(buf.data(), static_cast<size_t>(n));
            size_t slash = exe.rfind('/');
            return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
        }
        if (buf.size() >= (1u << 20))
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

std::string GetProgramDataFolder() {
    if (const char* dir = NonEmptyEnv("VARNOLT_PROGRAM_DIR"))
        return WithSlash(dir);
    return FindProgramDataFolder(GetExecutableFolder());
}

std::string FindProgramDataFolder(const std::string& exeFolder) {
    if (!exeFolder.empty() && IsFolder(exeFolder + "data"))
        return exeFolder + "data/";
    // An installation under any prefix: <prefix>/bin/varnolt beside <prefix>/share/varnolt/.
    if (!exeFolder.empty() && IsFolder(exeFolder + "../share/varnolt"))
        return exeFolder + "../share/varnolt/";
    return WithSlash(VARNOLT_INSTALL_DATADIR);
}

std::string GetXdgDataHome() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    std::string home;
    if (const char* h = NonEmptyEnv("HOME")) {
        home = h;
    } else {
        std::vector<char> buf(16384);
        struct passwd pw;
        struct passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty())
        return std::string();
    return WithSlash(home) + ".local/share";
}

bool MakeFolders(const std::string& path, unsigned mode, int& error) {
    error = 0;
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    // Parents first; a component that exists already is fine as long as it is a folder at the end.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/')
            continue;
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    if (mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    if (!IsFolder(path)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

DataFolderStatus GetXdgDataFolder(std::string& path, int& error) {
    error = 0;
    std::string base = GetXdgDataHome();
    if (base.empty()) {
        path.clear();
        return DataFolderStatus::NoBase;
    }
    path = WithSlash(base) + "Varnolt/";
    if (IsFolder(path))
        return DataFolderStatus::Ok;
    if (!MakeFolders(path.substr(0, path.size() - 1), 0700, error))
        return DataFolderStatus::CreateFailed;
    // mkdir's mode is reduced by the umask; the folder we made must be private whatever it is.
    chmod(path.c_str(), 0700);
    return DataFolderStatus::Ok;
}
