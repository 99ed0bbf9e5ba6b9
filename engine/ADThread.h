// CADThread: the search worker. Its body takes the engine's queued searches, waits for a free
// server, loads each search's page in its browser with retries and a time-out, and keeps its
// pump running all the while, so that the page handler runs on this worker's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/LookupThread.h"
#include "platform/String.h"

class CADThreadManager;

// The longest a try waits for its page. A stored timeoutlen is compared unsigned, so a
// negative one would be a wait no tick difference ever reaches: it waits this long instead.
constexpr uint32_t kMaxTryTimeoutSeconds = 86400;
uint32_t TryTimeoutSeconds(int32_t timeoutLen);

// A page that reached the engine while the captcha handling of its worker waited for it.
struct CAwaitedPage {
    bool m_bArrived = false;
    CString m_strURL;
    CString m_strHTML;
};

class CADThread : public CLookupThread {
public:
    // engine: the engine whose queue the worker takes from; null means the program's one.
    explicit CADThread(CADThreadManager* engine = nullptr);
    ~CADThread() override;

    bool Run() override;
    CADThreadManager& Engine() const;

    // The browser steps of answering a captcha, on the page the worker's browser holds; the
    // engine's tests replace them.
    // The loaded page's first image as an encoded image file; false when there is none, or
    // when it does not come within the run's timeoutlen or before the run stops.
    virtual bool GetImageBitmapByIdx(int index, std::string& image);
    // Types `value` into the page's form field called `name`; false when there is no such field.
    virtual bool SetInputValueByName(const CString& name, const CString& value);
    // Presses the page's element called `name`; false when there is none.
    virtual bool ClickElementByName(const CString& name);
    // Keeps the worker's page events flowing for `seconds`, so the answer to a form arrives;
    // ends early once done answers true.
    virtual void WaitSeconds(int seconds, const std::function<bool()>& done);

    // The current search; written by the worker before it loads the page.
    CString m_strKeyword;
    int32_t m_nPage = -1;
    int32_t m_nProjectIndex = -1;
    // Of the current try, kept by the engine's page handler under the work lock on this
    // worker's thread: the captchas answered in a row, and whether they made the try fail.
    int m_nCaptchasInTry = 0;
    bool m_bTryFailed = false;
    // Set while the captcha handling waits for the page that answers its submission.
    CAwaitedPage* m_pAwaitedPage = nullptr;

protected:
    bool IsStopping() override;

private:
    // The try's page came, and it was not a captcha that made the try fail.
    bool IsTryComplete() const { return IsPageComplete() && !m_bTryFailed; }

    CADThreadManager* m_pEngine;
};

// The browser's page callback: hands the page to the worker's engine. data is the worker.
void OnBrowserPageLoaded(const CString& url, const CString& html, void* data);

// The URL of the worker's current search at `server`, in its project's location; empty when
// the worker's project index names no project.
CString BuildSearchUrl(const CADThread& worker, const CString& server);
