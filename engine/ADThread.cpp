#include "engine/ADThread.h"

#include <algorithm>

#include "engine/ADThreadManager.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"

CADThread::CADThread(CADThreadManager* engine) : m_pEngine(engine) {
    m_wndBrowser.m_pfnPageLoaded = &OnBrowserPageLoaded;
    m_wndBrowser.m_pPageLoadedData = this;
    // A captcha page comes with an error status; it must still reach the page handler.
    m_wndBrowser.SetCaptchaTest(&CADThreadManager::IsCaptchaPage);
}

// The thread runs this object's Run: it must have ended before the object goes.
CADThread::~CADThread() { JoinThread(); }

CADThreadManager& CADThread::Engine() const { return m_pEngine ? *m_pEngine : *g_pADThreadManager; }

bool CADThread::Run() {
    if (!CreateBrowser()) {
        VARNOLT_LOG_ERROR("cannot create the search browser");
        return false;
    }
    m_nState = StateWorking;
    CADThreadManager& engine = Engine();
    // The settings do not change while a run lasts: the main window is disabled.
    const COptionData& options = g_pDataManager->m_Options;
    while (!engine.ShouldStop()) {
        CKeywordItem item;
        if (!engine.GetNextKeyword(item, this)) {
            m_nState = StateIdle;
            Pump();
            continue;
        }
        CGoogleServerData* server = nullptr;
        for (;;) {
            if (engine.ShouldStop())
                return true;
            if ((server = engine.PickServer()) != nullptr)
                break;
            Pump();
        }
        // A stop right after the hand-out leaves that server busy; the next run's rotation is
        // built afresh.
        if (engine.ShouldStop())
            return true;

        m_strKeyword = item.m_strKeyword;
        m_nPage = item.m_nPage;
        m_nProjectIndex = item.m_nProjectIndex;
        const CString url = BuildSearchUrl(*this, server->m_strHost);
        const uint32_t timeout = TryTimeoutSeconds(options.m_nTimeoutLen);
        for (int attempt = 0; attempt < options.m_nTimeoutRetryCount; ++attempt) {
            m_nCaptchasInTry = 0;
            m_bTryFailed = false;
            NavigateBrowser(url);
            server->m_tLastUse = GetClock().GetTime();
            const uint32_t started = GetClock().GetTickCount();
            // A try that failed early (an error reply, a refused connection, captchas without
            // end) still waits out its time-out: the next one must not follow in a burst.
            for (;;) {
                if (engine.ShouldStop())
                    break;
                if ((GetClock().GetTickCount() - started) / 1000 >= timeout)
                    break;
                if (IsTryComplete())
                    break;
                Pump();
            }
            if (IsTryComplete() || engine.ShouldStop())
                break;
        }
        server->m_bBusy = false;
        m_nState = StateIdle;
        Pump();
    }
    return true;
}

uint32_t TryTimeoutSeconds(int32_t timeoutLen) {
    // Compared unsigned, as the tick difference is; never past the longest wait.
    return std::min(static_cast<uint32_t>(timeoutLen), kMaxTryTimeoutSeconds);
}

bool CADThread::IsStopping() { return Engine().ShouldStop(); }

bool CADThread::GetImageBitmapByIdx(int index, std::string& image) {
    // The browser knows only the page's first image, which is the captcha's picture.
    CHTMLImage bitmap;
    const uint32_t timeoutMs = TryTimeoutSeconds(g_pDataManager->m_Options.m_nTimeoutLen) * 1000;
    if (!m_wndBrowser.GetImageBitmapByIdx(bitmap, timeoutMs, [this] { return Engine().ShouldStop(); }))
        return false;
    image = std::move(bitmap.m_bytes);
    return true;
}

bool CADThread::SetInputValueByName(const CString& name, const CString& value) {
    return m_wndBrowser.SetInputValueByName(name, value);
}

bool CADThread::ClickElementByName(const CString& name) { return m_wndBrowser.ClickElementByName(name); }

void CADThread::WaitSeconds(int seconds, const std::function<bool()>& done) { m_wndBrowser.WaitSeconds(seconds, done); }

void OnBrowserPageLoaded(const CString& url, const CString& html, void* data) {
    auto* worker = static_cast<CADThread*>(data);
    if (worker)
        worker->Engine().OnPageLoaded(url, html, worker);
}

CString BuildSearchUrl(const CADThread& worker, const CString& server) {
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
    if (worker.m_nProjectIndex < 0 || worker.m_nProjectIndex >= projects.GetSize())
        return CString();
    return BuildSearchUrl(worker.m_strKeyword, worker.m_nPage, projects[worker.m_nProjectIndex],
                          worker.Engine().m_nResultsPerPage, server);
}
