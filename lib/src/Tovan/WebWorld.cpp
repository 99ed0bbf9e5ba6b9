#include "lib/src/Tovan/WebWorld.h"

#include <curl/curl.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"

const char kDefaultProbeHost[] = "www.example.com";

namespace {

std::mutex g_netLock;
HostResolver g_resolver;
AddressResolver g_addressResolver;
std::string g_probeHost = kDefaultProbeHost;

CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }

} // namespace

void CCurlEasyFree::operator()(void* easy) const { curl_easy_cleanup(Easy(easy)); }

void InitNetwork() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            VARNOLT_LOG_ERROR("curl_global_init failed");
    });
}

bool ResolveWithSystem(const std::string& host) {
    if (host.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &answer);
    if (answer)
        freeaddrinfo(answer);
    return rc == 0;
}

HostResolver SetHostResolver(HostResolver resolver) {
    std::lock_guard<std::mutex> lock(g_netLock);
    HostResolver previous = std::move(g_resolver);
    g_resolver = std::move(resolver);
    return previous;
}

bool ResolveHost(const std::string& host) {
    HostResolver resolver;
    {
        std::lock_guard<std::mutex> lock(g_netLock);
        resolver = g_resolver;
    }
    return resolver ? resolver(host) : ResolveWithSystem(host);
}

bool LookupIPv4WithSystem(const std::string& host, std::vector<std::string>& addresses) {
    addresses.clear();
    if (host.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that each address is answered once.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0)
        return false;
    for (const addrinfo* a = answer; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)))
            addresses.emplace_back(text);
    }
    freeaddrinfo(answer);
    return true;
}

AddressResolver SetAddressResolver(AddressResolver resolver) {
    std::lock_guard<std::mutex> lock(g_netLock);
    AddressResolver previous = std::move(g_addressResolver);
    g_addressResolver = std::move(resolver);
    return previous;
}

bool ResolveAddresses(const std::string& host, std::vector<std::string>& addresses) {
    AddressResolver resolver;
    {
        std::lock_guard<std::mutex> lock(g_netLock);
        resolver = g_addressResolver;
    }
    addresses.clear();
    return resolver ? resolver(host, addresses) : LookupIPv4WithSystem(host, addresses);
}

void SetProbeHost(const std::string& host) {
    std::lock_guard<std::mutex> lock(g_netLock);
    g_probeHost = host;
}

std::string GetProbeHost() {
    if (const char* env = std::getenv("VARNOLT_PROBE_HOST"); env && *env)
        return env;
    std::lock_guard<std::mutex> lock(g_netLock);
    return g_probeHost;
}

bool IsOnline() { return ResolveHost(GetProbeHost()); }

CWebWorld::CWebWorld() {
    InitNetwork();
    CURL* curl = curl_easy_init();
    if (!curl) {
        VARNOLT_LOG_ERROR("curl_easy_init failed");
        return;
    }
    m_hInternet.reset(curl);
    ApplyTransferDefaults(curl, kUserAgent);
    // The casts make the compiler check the callbacks against libcurl's own types.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(&CWebWorld::OnWrite));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, static_cast<curl_xferinfo_callback>(&CWebWorld::OnProgress));
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    SetTimeouts(CWebTimeouts());
}

void CWebWorld::SetTimeouts(const CWebTimeouts& timeouts) {
    if (!m_hInternet)
        return;
    curl_easy_setopt(Easy(m_hInternet.get()), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.m_connect.count()));
    curl_easy_setopt(Easy(m_hInternet.get()), CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.m_lowSpeed.count()));
}

void ApplyTransferDefaults(void* easyHandle, const char* userAgent) {
    CURL* curl = Easy(easyHandle);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent);
    // Time-outs run on a thread of their own, not on signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // A page or a redirect may never lead to file:, ftp: or any scheme other than these two.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

const char* RedirectProtocolsFor(const std::string& url) {
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return scheme == "https://" ? "https" : "http,https";
}

void ApplyProxySettings(void* easyHandle, const CProxySettings& proxy) {
    CURL* curl = Easy(easyHandle);
    if (!curl)
        return;
    if (proxy.m_strServer.IsEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, Utf16ToUtf8(proxy.m_strServer.str()).c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPORT,
                     static_cast<long>(proxy.m_nPort > 0 && proxy.m_nPort <= 65535 ? proxy.m_nPort : 0));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, Utf16ToUtf8(proxy.m_strBypass.str()).c_str());
    if (proxy.m_strUser.IsEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, static_cast<char*>(nullptr));
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, static_cast<char*>(nullptr));
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, Utf16ToUtf8(proxy.m_strUser.str()).c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, Utf16ToUtf8(proxy.m_strPassword.str()).c_str());
    }
}

void CWebWorld::SetProxy(const CProxySettings& proxy) { ApplyProxySettings(m_hInternet.get(), proxy); }

size_t CWebWorld::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* world = static_cast<CWebWorld*>(self);
    const size_t bytes = size * count;
    const size_t room = kMaxBodyBytes - world->m_body.size();
    if (bytes <= room) {
        world->m_body.append(data, bytes);
        return bytes;
    }
    // The rest of a longer body is dropped: stop the transfer instead of reading it.
    world->m_body.append(data, room);
    world->m_bCapped = true;
    return 0;
}

int CWebWorld::OnProgress(void* self, int64_t, int64_t, int64_t, int64_t) {
    return static_cast<CWebWorld*>(self)->m_bAbort ? 1 : 0;
}

CString CWebWorld::GetWebPage(const CString& url) {
    m_nLastStatus = 0;
    m_bCapped = false;
    if (!m_hInternet) {
        m_eLastResult = EResult::NoHandle;
        return CString();
    }
    if (m_bAbort) {
        m_eLastResult = EResult::Aborted;
        return CString();
    }
    if (!ResolveHost(GetProbeHost())) {
        m_eLastResult = EResult::Offline;
        return CString();
    }
    CURL* curl = Easy(m_hInternet.get());
    m_body.clear();
    const std::string target = Utf16ToUtf8(url.str());
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(target));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_nLastStatus = status;

    const bool complete = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && m_bCapped);
    if (!complete) {
        m_eLastResult = rc == CURLE_ABORTED_BY_CALLBACK  ? EResult::Aborted
                        : rc == CURLE_OPERATION_TIMEDOUT ? EResult::TimedOut
                                                         : EResult::Failed;
        m_body.clear();
        return CString();
    }
    if (status < 200 || status > 299) {
        m_eLastResult = EResult::HttpStatus;
        m_body.clear();
        return CString();
    }
    m_eLastResult = EResult::Ok;
    // The body is read as a zero-terminated text: an embedded zero byte ends it.
    m_body.resize(std::min(m_body.size(), m_body.find('\0')));
    CString text = FromUtf8String(m_body);
    m_body.clear();
    m_body.shrink_to_fit();
    return text;
}
