// Runs one test in another working folder and goes back to the old one at the end.
#pragma once

#include <stdexcept>
#include <string>
#include <unistd.h>

class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& folder) {
        char old[4096];
        if (!::getcwd(old, sizeof old) || ::chdir(folder.c_str()) != 0)
            throw std::runtime_error("cannot change the working folder");
        m_old = old;
    }
    ~ScopedCwd() {
        if (::chdir(m_old.c_str()) != 0) {
            // Nothing sensible is left to do; the next test starts in the wrong folder.
        }
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string m_old;
};
