#include "ui/model/SingleInstance.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/Folders.h"
#include "platform/Utf.h"

namespace {

std::string HashName(const std::string& text) {
    uint64_t h = 1469598103934665603ULL; // FNV-1a
    for (unsigned char c : ByteView(text)) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

} // namespace

CInstancePaths GetInstancePaths(const std::string& dataFolder) {
    CInstancePaths paths;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    int error = 0;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        MakeFolders(std::string(runtime) + "/varnolt", 0700, error))
        paths.folder = std::string(runtime) + "/varnolt/";
    else
        paths.folder = dataFolder;
    const std::string name = "varnolt-" + HashName(dataFolder);
    paths.lockName = name + ".lock";
    paths.raiseFile = paths.folder + name + ".raise";
    return paths;
}
