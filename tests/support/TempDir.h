// A fresh folder under the system temporary folder, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/String.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path + "/" + name
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    CString WFile(const std::string& name) const;
    CString WPath() const;

private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string& path);
// The names in a folder, sorted; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);
void WriteFileBytes(const std::string& path, const std::string& bytes);
