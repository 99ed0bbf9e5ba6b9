#include "lib/src/Tovan/PathUtil.h"

#include <cerrno>
#include <sys/stat.h>

#include "lib/src/Tovan/Log.h"
#include "platform/Utf.h"

bool HasDotDotComponent(const CString& name) {
    const std::u16string& s = name.str();
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(u'/', start);
        if (s.compare(start, end == std::u16string::npos ? std::u16string::npos : end - start, u"..") == 0)
            return true;
        if (end == std::u16string::npos)
            return false;
        start = end + 1;
    }
}

CString PathJoin(const CString& folder, const CString& name) {
    if (folder.IsEmpty())
        return name;
    const bool folderSlash = folder.str().back() == u'/';
    const bool nameSlash = !name.IsEmpty() && name.str().front() == u'/';
    if (folderSlash) {
        if (name.IsEmpty())
            return folder;
        return nameSlash ? folder + name.Mid(1) : folder + name;
    }
    if (name.IsEmpty())
        return folder + u'/';
    return nameSlash ? folder + name : folder + u'/' + name;
}

int GetFileNamePart(const CString& path) {
    const std::u16string& s = path.str();
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == u'/' && i + 1 < s.size() && s[i + 1] != u'/')
            return static_cast<int>(i + 1);
    }
    return 0;
}

void SplitPath(const CString& path, CString& folder, CString& name) {
    const std::u16string& s = path.str();
    size_t cut = 0;
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == u'/' && (i + 1 == s.size() || s[i + 1] != u'/')) {
            cut = i + 1;
            break;
        }
    }
    folder = CString(s.substr(0, cut));
    name = CString(s.substr(cut));
}

CString GetParentFolder(const CString& path) {
    int last = path.ReverseFind(u'/');
    if (last < 0)
        return path;
    // The root keeps its separator, as a drive's root does.
    if (last == 0)
        return CString(u"/");
    return path.Left(last);
}

CString GetPathFolder(const CString& path) {
    const std::u16string& s = path.str();
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == u'/' && i + 1 < s.size())
            return CString(s.substr(0, i));
    }
    return CString();
}

int64_t QueryFileSize(const CString& path) {
    struct stat st;
    if (stat(NativePath(path).c_str(), &st) != 0) {
        int err = errno;
        LogError("file name: %d %d %d %s", err, err, 0, path);
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool IsDirectory(const CString& path) {
    if (path.IsEmpty()) {
        LogError("empty dir name");
        return false;
    }
    CString p = path;
    if (p.GetLength() > 1 && p.str().back() == u'/')
        p = p.Left(p.GetLength() - 1);
    struct stat st;
    return stat(NativePath(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
