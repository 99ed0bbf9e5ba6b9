#include "ui/LayoutConfig.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/mstream.h>

#include "lib/src/Tovan/Log.h"
#include "platform/AtomicFile.h"
#include "platform/Utf.h"

namespace {

constexpr char kProfileName[] = "varnolt";
constexpr size_t kWxTempRandom = 6; // the X's of mkstemp, letters and digits

bool IsWxTempName(const std::string& entry) {
    const std::string prefix = kProfileName;
    if (entry.size() != prefix.size() + kWxTempRandom || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

} // namespace

CLayoutConfig::CLayoutConfig(const wxString& path)
    : wxFileConfig(kProfileName, wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE),
      m_path(FromNativePath(std::string(path.utf8_str()))) {
    // What was read counts as saved: a profile nobody changed is never rewritten.
    ToText(m_written);
}

CLayoutConfig::~CLayoutConfig() { Flush(); }

bool CLayoutConfig::ToText(std::string& bytes) {
    wxMemoryOutputStream text;
    // Save also marks the profile as saved, so wxFileConfig never flushes it its own way.
    if (!Save(text, wxConvUTF8))
        return false;
    bytes.assign(static_cast<size_t>(text.GetLength()), '\0');
    text.CopyTo(bytes.data(), bytes.size());
    return true;
}

bool CLayoutConfig::Flush(bool) {
    std::string bytes;
    if (!ToText(bytes))
        return false;
    if (bytes == m_written)
        return true;
    if (!WriteFileAtomic(m_path, bytes, 0600)) {
        LogError("the window layout cannot be saved in %s", m_path);
        return false;
    }
    m_written = std::move(bytes);
    return true;
}

void RemoveStaleLayoutFiles(const std::string& folder) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    RemoveStaleTempFiles({FromNativePath(base + kProfileName + ".conf")});
    DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (!IsWxTempName(entry))
            continue;
        const std::string path = base + entry;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
            LogError("a temporary file of the window layout cannot be removed: %s", FromNativePath(path));
    }
    ::closedir(dir);
}
