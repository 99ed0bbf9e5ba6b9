// How the engine asks the user for a captcha's characters. The worker that loaded the captcha
// page makes a request and hands it to the prompt, which shows it on the user-interface thread
// and answers later; the worker waits in 10 ms slices for the answer or for the run's Cancel.
// The request is shared, so a worker that stops waiting never leaves the window a dangling one.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/String.h"

class CCaptchaRequest {
public:
    enum class EAnswer { None, Submitted, Cancelled };

    explicit CCaptchaRequest(std::string image) : m_image(std::move(image)) {}
    CCaptchaRequest(const CCaptchaRequest&) = delete;
    CCaptchaRequest& operator=(const CCaptchaRequest&) = delete;

    // An encoded image file; empty when the page had none.
    const std::string& GetImage() const { return m_image; }

    // The user's answer, from the user-interface thread; only the first one counts.
    void Submit(const CString& code) { Answer(EAnswer::Submitted, code); }
    void Cancel() { Answer(EAnswer::Cancelled, CString()); }
    // The worker stopped waiting (the run was cancelled): the window may close unanswered.
    bool IsWithdrawn() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bWithdrawn;
    }

    // The worker's side.
    EAnswer GetAnswer(CString& code) const {
        std::lock_guard<std::mutex> lock(m_lock);
        code = m_strCode;
        return m_answer;
    }
    void Withdraw() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bWithdrawn = true;
    }

private:
    void Answer(EAnswer answer, const CString& code) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_answer != EAnswer::None)
            return;
        m_answer = answer;
        m_strCode = code;
    }

    const std::string m_image;
    mutable std::mutex m_lock;
    EAnswer m_answer = EAnswer::None;
    CString m_strCode;
    bool m_bWithdrawn = false;
};

class ICaptchaPrompt {
public:
    virtual ~ICaptchaPrompt() = default;
    // Called on a worker thread while the engine's work lock is held: queues the request for
    // the user-interface thread and returns without waiting for the answer.
    virtual void Ask(std::shared_ptr<CCaptchaRequest> request) = 0;
};
