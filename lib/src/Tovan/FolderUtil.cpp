#include "lib/src/Tovan/FolderUtil.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/TextUtil.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"

namespace {

// Wildcard match as the desktop's file search does it: '*' any run, '?' one character, no
// character classes. Our own rather than fnmatch, whose '?' follows the process locale.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool CreateDirectoryTree(const CString& path) {
    if (path.IsEmpty() || IsDirectory(path))
        return true;
    // Parents first: every prefix that ends just before a name part.
    const std::u16string& s = path.str();
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] != u'/' || s[i - 1] == u'/')
            continue;
        CString parent(std::u16string_view(s).substr(0, i));
        if (mkdir(NativePath(parent).c_str(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            VARNOLT_LOG_ERROR(FormatStringA("cannot create folder %s (%d)", parent, error));
            return false;
        }
    }
    if (mkdir(NativePath(path).c_str(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        VARNOLT_LOG_ERROR(FormatStringA("cannot create folder %s (%d)", path, error));
        return false;
    }
    // An existing file of that name is not a folder we can use.
    return IsDirectory(path);
}

bool ListFolder(const CString& pattern, std::vector<CString>& out) {
    out.clear();
    CString folder, name;
    SplitPath(pattern, folder, name);
    if (name.IsEmpty()) {
        LogError("Invalid file find handle. ");
        return false;
    }
    const bool all = name == CString(u"*.*");
    DIR* dir = opendir(folder.IsEmpty() ? "." : NativePath(folder).c_str());
    if (!dir) {
        LogError("Invalid file find handle. ");
        return false;
    }
    // "." and ".." count as matches, as in the desktop's search: an empty folder listed with
    // "*" is a success with no entries.
    bool matched = false;
    bool failed = false;
    for (;;) {
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) {
            failed = errno != 0;
            break;
        }
        CString entry = FromNativePath(e->d_name);
        if (!all && !WildcardMatch(name.str(), entry.str()))
            continue;
        matched = true;
        if (entry == CString(u".") || entry == CString(u".."))
            continue;
        out.push_back(folder + entry);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    if (failed) {
        LogError("FindNextFile error.");
        return false;
    }
    if (!matched) {
        LogError("Invalid file find handle. ");
        return false;
    }
    return true;
}

CString CreateUniqueFolder(const CString& parent, const CString& name) {
    if (parent.IsEmpty()) {
        VARNOLT_LOG_ERROR(std::string("no parent folder for a new folder"));
        return CString();
    }
    CString base = parent;
    CreateDirectoryTree(base);
    if (!base.IsEmpty() && base.str().back() != u'/')
        base += u'/';
    const CString safe = MakeSafeName(name, u"");
    CString candidate = base + safe;
    // Any entry takes a name, not only a folder: a file called Shoes2 must not stop us at Shoes2.
    int error = EEXIST;
    for (int n = 1; n < INT_MAX; ++n) {
        if (!PathExists(NativePath(candidate))) {
            if (mkdir(NativePath(candidate).c_str(), 0777) == 0)
                return candidate;
            error = errno;
            if (error != EEXIST)
                break;
            // Taken between the test and the creation: try the next number.
        }
        candidate = base + FormatString(u"%s%d", safe, n);
    }
    VARNOLT_LOG_ERROR(FormatStringA("cannot create folder %s (%d)", candidate, error));
    return CString();
}

bool DeleteDataFolder(const CString& folder) {
    if (folder.IsEmpty()) {
        VARNOLT_LOG_ERROR(std::string("empty folder name"));
        return false;
    }
    std::vector<CString> entries;
    if (!ListFolder(PathJoin(folder, u"*"), entries))
        return false;
    for (const CString& path : entries) {
        const int len = path.GetLength();
        if (len < 4 || path.Right(3) != CString(u"dat") || len - GetFileNamePart(path) < 4)
            continue;
        struct stat st;
        const std::string native = NativePath(path);
        if (lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue; // a folder whose name ends in "dat" is left like any other folder
        if (unlink(native.c_str()) != 0) {
            const int error = errno;
            VARNOLT_LOG_ERROR(FormatStringA("cannot delete %s (%d)", path, error));
        }
    }
    // Succeeds only when nothing else was in the folder; either way the data files are gone.
    rmdir(NativePath(folder).c_str());
    return true;
}

CString ResolvePath(const CString& path) {
    if (path.IsEmpty())
        return CString();
    char* real = ::realpath(NativePath(path).c_str(), nullptr);
    const CString resolved = real ? FromNativePath(real) : CString();
    std::free(real);
    return resolved;
}

bool IsInsideFolder(const CString& path, const CString& folder) {
    const std::string inner = NativePath(ResolvePath(path)), outer = NativePath(ResolvePath(folder));
    if (inner.empty() || outer.empty())
        return false;
    const size_t prefix = outer == "/" ? 0 : outer.size();
    return inner.size() > prefix + 1 && inner.compare(0, prefix, outer, 0, prefix) == 0 && inner[prefix] == '/';
}

CString GetProgramFolder() { return FromNativePath(GetProgramDataFolder()); }

CString GetDataFolder(CString* problem) {
    if (problem)
        problem->Empty();
    std::string path;
    int error = 0;
    switch (GetXdgDataFolder(path, error)) {
        case DataFolderStatus::Ok: return FromNativePath(path);
        case DataFolderStatus::NoBase: return GetProgramFolder();
        case DataFolderStatus::CreateFailed: break;
    }
    VARNOLT_LOG_ERROR(FormatStringA("cannot create the data folder %s (%d)", path, error));
    if (problem)
        *problem = FormatString(u"Cannot create the data folder %s: %s", path, std::generic_category().message(error));
    return CString();
}

bool ShellOpen(const CString& target) {
    ShellOpenTarget(NativePath(target));
    return true;
}
