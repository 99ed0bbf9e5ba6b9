// How the engine asks the user for a captcha's characters: the captcha window implements it,
// tests fake it. Called on a worker thread while the engine's work lock is held.
#pragma once

#include <string>

#include "platform/String.h"

class ICaptchaPrompt {
public:
    virtual ~ICaptchaPrompt() = default;
    // Shows `image` (an encoded image file; empty when the page had none) and waits for the
    // user: true with the typed characters in `code`, false when the user cancelled.
    virtual bool AskCode(const std::string& image, CString& code) = 0;
};
