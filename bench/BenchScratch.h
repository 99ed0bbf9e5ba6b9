// The benchmarks' scratch folders and files: folders go under the system's temporary folder
// (TMPDIR when set), and a folder or file that cannot be made ends the run with the reason
// instead of a figure measured on nothing.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder named prefix plus a unique suffix.
inline std::string MakeScratchFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        std::fprintf(stderr, "no temporary folder: %s\n", ec.message().c_str());
        std::exit(1);
    }
    std::string templ = (base / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) {
        std::fprintf(stderr, "cannot make a scratch folder %s: %s\n", templ.c_str(), std::strerror(errno));
        std::exit(1);
    }
    return templ;
}

inline FILE* OpenScratchFile(const std::string& path, const char* mode) {
    FILE* f = std::fopen(path.c_str(), mode);
    if (!f) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
    return f;
}
