// CADThread: the search worker. Its body takes the engine's queued searches, waits for a free
// server, loads each search's page in its browser with retries and a time-out, and keeps its
// pump running all the while, so that the page handler runs on this worker's thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/LookupThread.h"
#include "platform/String.h"

class CADThreadManager;

class CADThread : public CLookupThread {
public:
    // engine: the engine whose queue the worker takes from; null means the program's one.
    explicit CADThread(CADThreadManager* engine = nullptr);
    ~CADThread() override;

    bool Run() override;
    CADThreadManager& Engine() const;

    // The browser steps of answering a captcha, on the page the worker's browser holds; the
    // engine's tests replace them.
    // The loaded page's first image as an encoded image file; false when there is none.
    virtual bool GetImageBitmapByIdx(int index, std::string& image);
    // Types `value` into the page's form field called `name`; false when there is no such field.
    virtual bool SetInputValueByName(const CString& name, const CString& value);
    // Presses the page's element called `name`; false when there is none.
    virtual bool ClickElementByName(const CString& name);
    // Keeps the worker's page events flowing for `seconds`, so the answer to a form arrives.
    virtual void WaitSeconds(int seconds);

    // The current search; written by the worker before it loads the page.
    CString m_strKeyword;
    int32_t m_nPage = -1;
    int32_t m_nProjectIndex = -1;

private:
    CADThreadManager* m_pEngine;
};

// The browser's page callback: hands the page to the worker's engine. data is the worker.
void OnBrowserPageLoaded(const CString& url, const CString& html, void* data);

// The URL of the worker's current search at `server`, in its project's location; empty when
// the worker's project index names no project.
CString BuildSearchUrl(const CADThread& worker, const CString& server);
