// Answers every message box of one test with its default button and keeps the texts shown.
#pragma once

#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "platform/Utf.h"

class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        m_old = SetMessageBoxHook([this](const CString& text, const CString&, unsigned style) {
            texts.push_back(Utf16ToUtf8(text.str()));
            return DefaultMessageBoxAnswer(style);
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxHook(m_old); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<std::string> texts;

private:
    MessageBoxHook m_old;
};
