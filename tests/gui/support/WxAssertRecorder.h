// Records wx's assertion failures while it lives, so a test can fail on them in place of wx's
// dialog (or, in a release build, of nothing at all).
#pragma once

#include <string>
#include <vector>

#include <wx/debug.h>

class WxAssertRecorder {
public:
    WxAssertRecorder();
    ~WxAssertRecorder();
    WxAssertRecorder(const WxAssertRecorder&) = delete;
    WxAssertRecorder& operator=(const WxAssertRecorder&) = delete;

    // "file:line function: condition message", one per failure.
    std::vector<std::string> failures;
    // The first failure, or "" when none: for a test's message.
    std::string First() const { return failures.empty() ? std::string() : failures.front(); }

private:
    wxAssertHandler_t m_old = nullptr;
    WxAssertRecorder* m_outer = nullptr;
};
