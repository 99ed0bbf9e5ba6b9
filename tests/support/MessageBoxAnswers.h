// Answers the message boxes of one test from a list, then with their default buttons, and keeps
// the texts shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "platform/Utf.h"

class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(std::deque<int> answers = {}) : m_answers(std::move(answers)) {
        m_old = SetMessageBoxHook([this](const CString& text, const CString&, unsigned style) {
            texts.push_back(Utf16ToUtf8(text.str()));
            if (m_answers.empty())
                return DefaultMessageBoxAnswer(style);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~MessageBoxAnswers() { SetMessageBoxHook(m_old); }
    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    void Answer(int answer) { m_answers.push_back(answer); }

    std::vector<std::string> texts;

private:
    std::deque<int> m_answers;
    MessageBoxHook m_old;
};
