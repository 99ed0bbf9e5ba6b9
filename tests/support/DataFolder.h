// A data folder of the test's own, through XDG_DATA_HOME, removed at the end.
#pragma once

#include <filesystem>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

class DataFolder {
public:
    DataFolder() : m_env("XDG_DATA_HOME", m_dir.path().c_str()) {}
    std::string HostFile() const { return m_dir.File("Varnolt/host.bin"); }
    bool HasHostFile() const { return std::filesystem::exists(HostFile()); }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    ScopedEnv m_env;
};
