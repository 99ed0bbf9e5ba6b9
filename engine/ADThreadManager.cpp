#include "engine/ADThreadManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <boost/regex.hpp>

#include "engine/AnalyzeProgressDlg.h"
#include "engine/CaptchaPrompt.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"
#include "platform/Utf.h"
#include "res/StringTable.h"

CADThreadManager* g_pADThreadManager = &CADThreadManager::GetInstance();

namespace {
constexpr unsigned kIdsCheckOnlineDatabase = 140;
constexpr unsigned kIdsCheckKeyword = 141;
constexpr int kDefaultWorkerCount = 5;
constexpr int64_t kHostListRefreshSeconds = 86400;
// About 30 seconds of 10 ms slices for the web service's reply.
constexpr int kServiceWaitSlices = 3000;
constexpr uint32_t kWaitSliceMs = 10;
constexpr int kCaptchaAnswerWaitSeconds = 10;
// Captchas answered in a row for one try before the try counts as failed.
constexpr int kMaxCaptchasInTry = 5;
constexpr int32_t kMinResultsPerPage = 10;
constexpr int32_t kMaxResultsPerPage = 100;
} // namespace

CADThreadManager& CADThreadManager::GetInstance() {
    static CADThreadManager instance;
    return instance;
}

CADThreadManager::~CADThreadManager() {
    m_bStop = true;
    for (auto& worker : m_arrThreads)
        worker->JoinThread();
}

void CADThreadManager::ResetAnalysis() {
    std::lock_guard work(m_csWork);
    m_arrQueue.RemoveAll();
    m_nDone = 0;
    std::lock_guard progress(m_csProgress);
    m_nProgressPos = 0;
    m_strProgressText.Empty();
    m_bProgressChanged = true;
    // Compared unsigned, so a negative setting asks for the most per page.
    const unsigned depth = static_cast<unsigned>(GetSearchDepth());
    m_nResultsPerPage = static_cast<int32_t>(std::clamp<unsigned>(depth, kMinResultsPerPage, kMaxResultsPerPage));
    m_random.Seed(GetClock().GetTickCount());
}

void CADThreadManager::AddProjectKeywords(const CStringArray& keywords, int projectIndex) {
    for (const CString& keyword : keywords)
        AddKeyword(keyword, projectIndex, 1);
}

void CADThreadManager::AddKeyword(const CString& keyword, int projectIndex, int page) {
    std::lock_guard work(m_csWork);
    // The queue of a finished run gives its memory back before a new one grows.
    if (m_arrQueue.IsEmpty())
        std::vector<CKeywordItem>().swap(m_arrQueue.vec());
    CKeywordItem item;
    item.m_strKeyword = keyword;
    item.m_nPage = page;
    item.m_nProjectIndex = projectIndex;
    m_arrQueue.Add(std::move(item));
}

void CADThreadManager::ShowProgressDialog(IStopNotifyTarget* mainWindow) {
    g_AnalyzeProgressDlg.CreateModeless();
    g_AnalyzeProgressDlg.m_pDisabledWnd = mainWindow;
    if (mainWindow)
        mainWindow->EnableWindow(false);
    int64_t queued;
    {
        std::lock_guard work(m_csWork);
        queued = m_arrQueue.GetSize();
    }
    g_AnalyzeProgressDlg.SetRange64(queued + 1);
}

bool CADThreadManager::IsCancelled() {
    if (!g_AnalyzeProgressDlg.m_bCancel)
        return false;
    m_bStop = true;
    return true;
}

bool CADThreadManager::GetNextKeyword(CKeywordItem& item, CADThread* worker) {
    std::lock_guard work(m_csWork);
    if (m_bStop || IsCancelled())
        return false;
    if (m_arrQueue.IsEmpty()) {
        // A worker that ended early can take no more work, so it counts as idle: otherwise a
        // run with one failed worker would never stop by itself.
        const bool allIdle = std::all_of(m_arrThreads.begin(), m_arrThreads.end(), [](const auto& t) {
            const int32_t state = t->m_nState;
            return state == CADThread::StateIdle || state == CADThread::StateEnded;
        });
        if (allIdle)
            m_bStop = true;
        return false;
    }
    item = std::move(m_arrQueue.vec().back());
    m_arrQueue.vec().pop_back();
    if (worker)
        worker->m_nState = CADThread::StateWorking;
    return true;
}

void CADThreadManager::SetServers(const CStringArray& hosts) {
    std::lock_guard work(m_csWork);
    m_arrServers.clear();
    m_arrServers.reserve(static_cast<size_t>(hosts.GetSize()));
    for (const CString& host : hosts)
        m_arrServers.emplace_back(host);
}

CGoogleServerData* CADThreadManager::PickServer() {
    std::lock_guard work(m_csWork);
    const COptionData& options = g_pDataManager->m_Options;
    // The difference is taken unsigned and the sum in 64 bits, so no stored pair of settings
    // can overflow; valid settings give from ... to - 1 seconds.
    int64_t delay = options.m_nRandomDelayFrom;
    const uint32_t from = static_cast<uint32_t>(options.m_nRandomDelayFrom);
    const uint32_t to = static_cast<uint32_t>(options.m_nRandomDelayTo);
    if (from < to)
        delay += static_cast<uint32_t>(m_random.Rand()) % (to - from);
    const int64_t now = GetClock().GetTime();
    const bool pauses =
        options.m_nSleepBetweenQueries != 0 && options.m_nSleepQueriesCount != 0 && options.m_nSleepQueriesTime != 0;

    CGoogleServerData* best = nullptr;
    int64_t bestIdle = 0;
    for (CGoogleServerData& server : m_arrServers) {
        if (server.m_bBusy)
            continue;
        const int64_t idle = now - server.m_tLastUse;
        if (idle < delay)
            continue;
        if (pauses && server.m_nUseCount > 0 && server.m_nUseCount % options.m_nSleepQueriesCount == 0 &&
            idle / 60 < options.m_nSleepQueriesTime)
            continue;
        if (idle > bestIdle) {
            best = &server;
            bestIdle = idle;
        }
    }
    if (best) {
        best->m_bBusy = true;
        ++best->m_nUseCount;
    }
    return best;
}

void CADThreadManager::SetProgress(const CString& text, int64_t pos) {
    std::lock_guard progress(m_csProgress);
    if (pos != m_nProgressPos) {
        m_nProgressPos = pos;
        m_bProgressChanged = true;
    }
    if (text != m_strProgressText) {
        m_strProgressText = text;
        m_bProgressChanged = true;
    }
}

void CADThreadManager::RefreshProgressUI() {
    std::lock_guard progress(m_csProgress);
    if (!m_bProgressChanged)
        return;
    g_AnalyzeProgressDlg.m_strStatus = m_strProgressText;
    g_AnalyzeProgressDlg.SetPos64(m_nProgressPos);
    m_bProgressChanged = false;
}

bool CADThreadManager::IsCaptchaPage(const CString& html) {
    static const boost::wregex captcha(L"name=\"captcha\"", boost::regex::perl | boost::regex::icase);
    const std::wstring text = Utf16ToWide(html.str());
    try {
        return boost::regex_search(text, captcha);
    } catch (const std::runtime_error&) {
        return false; // too complex to search counts as not found
    }
}

bool CADThreadManager::AskCaptcha(CADThread& worker, CString& url, CString& html) {
    std::string image;
    // A page without a picture still gets the prompt; the user may cancel it.
    worker.GetImageBitmapByIdx(0, image);
    if (ShouldStop())
        return false;
    ICaptchaPrompt* prompt = m_pCaptchaPrompt;
    if (!prompt) {
        LogError("Captcha page for \"%s\": no one to ask", worker.m_strKeyword);
        return false;
    }
    auto request = std::make_shared<CCaptchaRequest>(std::move(image));
    prompt->Ask(request);
    // The user answers on the user-interface thread; a Cancel of the run counts as Cancel.
    CString code;
    CCaptchaRequest::EAnswer answer;
    while ((answer = request->GetAnswer(code)) == CCaptchaRequest::EAnswer::None) {
        if (ShouldStop()) {
            request->Withdraw();
            return false;
        }
        GetClock().Sleep(kWaitSliceMs);
    }
    if (answer != CCaptchaRequest::EAnswer::Submitted)
        return false;
    // Blanks are never typed into the page: that would only bring the form back.
    code.Trim();
    if (code.IsEmpty())
        return false;
    worker.SetInputValueByName(u"captcha", code);
    worker.ClickElementByName(u"submit");
    // The answer page reaches OnPageLoaded on this thread while the worker waits; it is kept
    // for the caller instead of being handled inside this wait.
    CAwaitedPage awaited;
    worker.m_pAwaitedPage = &awaited;
    worker.WaitSeconds(kCaptchaAnswerWaitSeconds, [&] { return awaited.m_bArrived || ShouldStop(); });
    worker.m_pAwaitedPage = nullptr;
    if (!awaited.m_bArrived || ShouldStop())
        return false;
    url = std::move(awaited.m_strURL);
    html = std::move(awaited.m_strHTML);
    return true;
}

void CADThreadManager::OnPageLoaded(const CString& url, const CString& html, CADThread* worker) {
    std::lock_guard work(m_csWork);
    if (IsCancelled() || !worker)
        return;
    if (CAwaitedPage* awaited = worker->m_pAwaitedPage) {
        // The answer to a captcha: the captcha loop below, further up this thread, takes it.
        worker->m_pAwaitedPage = nullptr;
        awaited->m_bArrived = true;
        awaited->m_strURL = url;
        awaited->m_strHTML = html;
        return;
    }
    // Not re-queued and not counted: the page that answers a captcha is a page of this item,
    // handled here once the loop has it. Each round runs one after the other, never nested.
    CString pageUrl = url;
    CString document = html;
    while (IsCaptchaPage(document)) {
        if (worker->m_nCaptchasInTry >= kMaxCaptchasInTry) {
            LogError("Captcha after captcha for \"%s\": the try failed", worker->m_strKeyword);
            worker->m_bTryFailed = true;
            return;
        }
        ++worker->m_nCaptchasInTry;
        if (!AskCaptcha(*worker, pageUrl, document))
            return;
    }
    CProjectArray& projects = g_pDataManager->m_arrProjects;
    const int index = worker->m_nProjectIndex;
    if (index < 0 || index >= projects.GetSize()) {
        LogError("Result page of \"%s\" for project %d, which does not exist", worker->m_strKeyword, index);
        return;
    }
    CQLProject& project = projects[index];
    CSearchPageResult page;
    if (const int rc = ParseSearchPage(page, document); rc != 0) {
        LogError("Failed in parsing page %d of \"%s\" (%d): %s", worker->m_nPage, worker->m_strKeyword, rc, pageUrl);
        return;
    }

    CKeywordResultData& data = project.m_KeywordStat.m_mapKeywords[worker->m_strKeyword];
    const int adsBefore = data.m_arrAds.GetSize();
    if (page.m_nTotalResults > data.m_nTotalResults)
        data.m_nTotalResults = page.m_nTotalResults;
    data.MergeSearchResults(page.m_arrResults, m_nResultsPerPage, worker->m_nPage);
    data.MergeAds(page.m_arrAds, worker->m_nPage);
    if (IsNextPageWanted(page, worker->m_nPage, adsBefore, data.m_arrAds.GetSize(), data.m_arrResults.GetSize(),
                         data.m_nTotalResults, GetSearchDepth())) {
        AddKeyword(worker->m_strKeyword, index, worker->m_nPage + 1);
        return;
    }

    ++m_nDone;
    // Only the keyword that takes the count to 0 finishes the project: a keyword counted twice
    // must not write the files again.
    if (project.m_nKeywordsLeft > 0 && --project.m_nKeywordsLeft == 0)
        FinishProject(project);
    SetProgress(FormatString(LoadResString(kIdsCheckKeyword), worker->m_strKeyword), int64_t{m_nDone} + 1);
}

void CADThreadManager::FinishProject(CQLProject& project) {
    std::lock_guard work(m_csWork);
    if (project.m_nKeywordsLeft != 0)
        return;
    // Without a folder there is nowhere to write; the pair must never fall back to names in
    // the working folder.
    if (project.GetKeywordStatPath().IsEmpty() || project.GetPrjStatPath().IsEmpty()) {
        LogError("Failed in saving the statistics of project \"%s\": it has no folder", project.m_strName);
        m_bStop = true;
        return;
    }
    project.m_KeywordStat.BuildDomainStats();
    CStatFilePair pair;
    if (!pair.WriteKeywordStat(project.m_KeywordStat, project.GetKeywordStatPath(), project.m_PrjStat)) {
        LogError("Failed in saving %s", project.GetKeywordStatPath());
        m_bStop = true;
        return;
    }
    project.m_KeywordStat.Clear();
    // After ostat.dat: writing it refills the summary and zeroes its time.
    project.m_PrjStat.m_tLastUpdate = GetClock().GetTime();
    if (!pair.WritePrjStat(project.m_PrjStat, project.GetPrjStatPath()) || !pair.Commit()) {
        LogError("Failed in saving %s", project.GetPrjStatPath());
        m_bStop = true;
        return;
    }
    // Only results that reached the disk may be taken for this location by the next run's cache.
    project.SaveLastAnalyzeConfig();
}

bool CADThreadManager::PrepareHostList(const DispatchStep& dispatch) {
    std::lock_guard work(m_csWork);
    CQuillaryDataManager& data = *g_pDataManager;
    if ((GetClock().GetTime() - data.m_tLastHostListCheck) / kHostListRefreshSeconds < 1)
        return true;
    SetProgress(LoadResString(kIdsCheckOnlineDatabase), 0);

    CGoogleHostData& hosts = data.m_HostData;
    // An unreadable file leaves both numbers 0 and both lists empty.
    hosts.LoadHostFile(CGoogleHostData::GetHostFilePath());
    const CStringArray stored = hosts.m_arrHosts;
    if (!hosts.ResolveDefaultServers()) {
        VARNOLT_LOG_ERROR("the server list cannot be refreshed");
        return false;
    }

    CString reply;
    const CString service = GetServiceUrl();
    // No service configured (or one the program may not ask): no request, nothing to wait for.
    if (IsAllowedServiceUrl(service)) {
        auto job = std::make_shared<CDownloadJob>(hosts.BuildServiceRequest(service, stored));
        if (CDownloadJob::Start(job)) {
            for (int i = 0; i < kServiceWaitSlices; ++i) {
                if (g_AnalyzeProgressDlg.m_bCancel) {
                    // The job lives on with its thread until that ends.
                    job->Abort();
                    return false;
                }
                if (!job->IsRunning())
                    break;
                if (dispatch)
                    dispatch();
                GetClock().Sleep(kWaitSliceMs);
            }
            if (job->IsRunning())
                job->Abort(); // no reply in time counts as an empty one
            else
                reply = job->m_strResult;
        }
    }
    if (!hosts.ApplyServiceReply(reply)) {
        VARNOLT_LOG_ERROR("the server list reply cannot be used");
        return false;
    }
    data.m_tLastHostListCheck = GetClock().GetTime();
    return true;
}

void CADThreadManager::SetConnectionOptions() {
    {
        std::lock_guard work(m_csWork);
        for (CGoogleServerData& server : m_arrServers)
            server.m_nUseCount = 0;
    }
    // Created once, at the first run; later runs reuse them whatever the setting says then.
    if (m_arrThreads.empty()) {
        const int setting = g_pDataManager->m_Options.m_nThreadLimitCount;
        const int count = setting > 0 ? setting : kDefaultWorkerCount;
        for (int i = 0; i < count; ++i)
            m_arrThreads.push_back(std::make_unique<CADThread>(this));
    }
    for (auto& worker : m_arrThreads)
        worker->m_nState = CADThread::StateNotStarted;
    const CProxySettings proxy = g_pDataManager->m_Options.m_Proxy.GetProxySettings();
    if (!proxy.m_strServer.IsEmpty())
        EnableConnectionProxy(proxy);
    else
        DisableConnectionProxy();
}

bool CADThreadManager::EnableConnectionProxy(const CProxySettings& proxy) {
    CProxySettings settings = proxy;
    // No user name, no credentials, whatever password is stored.
    if (settings.m_strUser.IsEmpty())
        settings.m_strPassword.Empty();
    for (auto& worker : m_arrThreads)
        worker->SetProxy(settings);
    return true;
}

bool CADThreadManager::DisableConnectionProxy() {
    for (auto& worker : m_arrThreads)
        worker->SetProxy(CProxySettings());
    return true;
}

void CADThreadManager::StartThreads() {
    if (m_arrThreads.empty())
        return;
    LogError("Starting threads");
    m_bStop = false;
    for (auto& worker : m_arrThreads)
        worker->StartThread();
}

int CADThreadManager::GetRunningThreadCount() const {
    int running = 0;
    for (const auto& worker : m_arrThreads)
        running += worker->m_pThread ? 1 : 0;
    return running;
}
