// The search engine: the keyword queue, the server rotation, the workers and the progress of an
// analysis run, and the handler that merges every loaded result page into its project.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ADThread.h"
#include "engine/GoogleServerData.h"
#include "platform/Random.h"
#include "platform/String.h"

class CQLProject;
class ICaptchaPrompt;
struct CProxySettings;
class IStopNotifyTarget;

// One queued search.
class CKeywordItem {
public:
    CString m_strKeyword;
    int32_t m_nPage = -1;         // result page, from 1
    int32_t m_nProjectIndex = -1; // index into the data manager's projects
};

class CADThreadManager {
public:
    static CADThreadManager& GetInstance();

    // Tests build engines of their own; the program uses the one instance.
    CADThreadManager() = default;
    // Stops and joins any worker thread still running: the workers go with the engine.
    virtual ~CADThreadManager();
    CADThreadManager(const CADThreadManager&) = delete;
    CADThreadManager& operator=(const CADThreadManager&) = delete;

    // Starting a run, on the user-interface thread before the workers start.
    void ResetAnalysis();
    void AddProjectKeywords(const CStringArray& keywords, int projectIndex);
    // Opens the progress window over `mainWindow`, which stays disabled while the run lasts.
    void ShowProgressDialog(IStopNotifyTarget* mainWindow);
    void SetServers(const CStringArray& hosts);
    // One step of the user-interface thread's event handling, run by the waits of that thread.
    using DispatchStep = std::function<void()>;
    // Refreshes the stored server list at most once a day; false when the run must not start
    // (the host name does not resolve, a list reply cannot be used, or the user cancelled).
    bool PrepareHostList(const DispatchStep& dispatch = nullptr);
    // Before each run: use counts 0, the workers created on the first run, every worker not
    // started, and the proxy set on the workers' own transfers.
    void SetConnectionOptions();
    bool EnableConnectionProxy(const CProxySettings& proxy);
    bool DisableConnectionProxy();
    // One thread per worker, with the stop flag cleared.
    void StartThreads();
    // Workers whose thread has not yet ended; read without a lock.
    int GetRunningThreadCount() const;

    void AddKeyword(const CString& keyword, int projectIndex, int page);
    // Hands the most recently queued search to `worker`; false when the run is to stop or the
    // queue is empty.
    bool GetNextKeyword(CKeywordItem& item, CADThread* worker);
    // A rested, free server, marked busy; null when none is.
    CGoogleServerData* PickServer();

    void SetProgress(const CString& text, int64_t pos);
    // User-interface thread: copies a changed progress into the progress window.
    void RefreshProgressUI();
    void RequestStop() { m_bStop = true; }
    // The stop flag, which a Cancel pressed in the progress window sets first.
    bool ShouldStop() { return IsCancelled() || m_bStop; }

    // A loaded page of `worker`'s current search, on the worker's thread.
    virtual void OnPageLoaded(const CString& url, const CString& html, CADThread* worker);
    // Writes the project's statistics when its last keyword of the run is done.
    void FinishProject(CQLProject& project);

    static bool IsCaptchaPage(const CString& html);
    // Asks the user for the captcha's characters, sends them through the worker's page and
    // waits for the page that answers; true with that page in url and html. False when the
    // user or the run cancelled, or no page came.
    bool AskCaptcha(CADThread& worker, CString& url, CString& html);
    // Installed by the user interface before a run; null means every captcha is cancelled.
    void SetCaptchaPrompt(ICaptchaPrompt* prompt) { m_pCaptchaPrompt = prompt; }

    int32_t m_nResultsPerPage = 100;
    std::recursive_mutex m_csWork; // before m_csProgress when both are taken
    std::atomic<bool> m_bStop{false};
    std::vector<CGoogleServerData> m_arrServers;
    std::vector<std::unique_ptr<CADThread>> m_arrThreads;
    CArray<CKeywordItem> m_arrQueue;
    std::recursive_mutex m_csProgress;
    int32_t m_nDone = 0;
    bool m_bProgressChanged = true;
    int64_t m_nProgressPos = 0;
    CString m_strProgressText;

private:
    bool IsCancelled();

    CRandom m_random; // drawn only by the server choice, under the work lock
    std::atomic<ICaptchaPrompt*> m_pCaptchaPrompt{nullptr};
};

extern CADThreadManager* g_pADThreadManager;
