// The search worker as the engine sees it: the queued search it is working on and its state.
// The network worker builds on this class with its browser and thread; the browser steps that
// answering a captcha needs are hooks here, so the engine's side works without a browser.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/String.h"

class CADThread {
public:
    enum EState : int32_t { StateNotStarted = 0, StateWorking = 1, StateIdle = 2, StateEnded = 3 };

    CADThread() = default;
    virtual ~CADThread() = default;
    CADThread(const CADThread&) = delete;
    CADThread& operator=(const CADThread&) = delete;

    // The loaded page's image number `index` as an encoded image file; false when there is none.
    virtual bool GetImageBitmapByIdx(int index, std::string& image) { return false; }
    // Types `value` into the page's form field called `name`; false when there is no such field.
    virtual bool SetInputValueByName(const CString& name, const CString& value) { return false; }
    // Presses the page's element called `name`; false when there is none.
    virtual bool ClickElementByName(const CString& name) { return false; }
    // Keeps the worker's page events flowing for `seconds`, so the answer to a form arrives.
    virtual void WaitSeconds(int seconds) {}

    // The current search; written by the worker before it loads the page.
    CString m_strKeyword;
    int32_t m_nPage = -1;
    int32_t m_nProjectIndex = -1;
    // Read by the idle test on other workers without a lock.
    std::atomic<int32_t> m_nState{StateNotStarted};
};

// The URL of the worker's current search at `server`, in its project's location; empty when
// the worker's project index names no project.
CString BuildSearchUrl(const CADThread& worker, const CString& server);
