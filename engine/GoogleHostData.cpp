#include "engine/GoogleHostData.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Thread.h"
#include "platform/Utf.h"

const char16_t kDefaultSearchHost[] = u"www.google.com";

namespace {

// host.bin holds a few hundred addresses at most; anything far larger is not ours.
constexpr uint64_t kMaxHostFileBytes = uint64_t{16} << 20;
// The smallest archive string: a one-byte length of 0.
constexpr uint64_t kMinStoredStringBytes = 1;
// A server list holds a few thousand addresses at most; a longer one is damage, not a list.
constexpr uint32_t kMaxHostListCount = 10000;

std::mutex g_settingsLock;
CString g_searchHost = kDefaultSearchHost;
CString g_serviceUrl;

CString SettingOrEnvironment(const char* variable, const CString& setting) {
    if (const char* env = std::getenv(variable); env && *env)
        return CString(Utf8ToUtf16(env));
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return setting;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    // Strict dotted form only: "127.0.0.1.example.com" is some other machine.
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool ReadHostList(CArchiveReader& ar, CStringArray& list) {
    uint32_t count = 0;
    // The count is checked against the bytes left before the list is sized from it.
    if (!ar.ReadU32(count) || count > kMaxHostListCount || !ar.CanHold(count, kMinStoredStringBytes))
        return false;
    list.SetSize(static_cast<int>(count));
    for (CString& host : list) {
        if (!ar.ReadString(host))
            return false;
    }
    return true;
}

void WriteHostList(CArchiveWriter& ar, const CStringArray& list) {
    ar.WriteU32(static_cast<uint32_t>(list.GetSize()));
    for (const CString& host : list)
        ar.WriteString(host);
}

// A token read the way "%x" reads it: an optional 0x, then hexadecimal digits up to the first
// other character; false when there is no digit. Values past 32 bits saturate.
bool ReadHex(const CString& token, uint32_t& value) {
    const std::u16string& t = token.str();
    size_t i = 0;
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X') && HexDigitValue(t[2]) >= 0)
        i = 2;
    uint64_t v = 0;
    bool any = false;
    for (; i < t.size() && HexDigitValue(t[i]) >= 0; ++i) {
        v = v * 16 + static_cast<uint64_t>(HexDigitValue(t[i]));
        if (v > UINT32_MAX)
            v = UINT32_MAX + uint64_t{1};
        any = true;
    }
    value = v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
    return any;
}

// The leading decimal digits of text; 0 when there are none; saturates at INT32_MAX.
int32_t LeadingNumber(const CString& text) {
    int64_t v = 0;
    for (const char16_t c : text.str()) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c - u'0');
        if (v > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

// The download threads not yet joined, each with its job, which lives at least as long.
class CDownloadThreads {
public:
    ~CDownloadThreads() { JoinAll(); }

    bool Start(const std::shared_ptr<CDownloadJob>& job) {
        std::lock_guard<std::mutex> lock(m_lock);
        ReapFinished();
        job->m_pThread = true; // before the thread runs, so that a waiter never sees it unset
        std::string why;
        std::thread thread;
        try {
            // Room first: a running thread dropped by a failed append would end the program.
            m_threads.reserve(m_threads.size() + 1);
        } catch (const std::bad_alloc& e) {
            why = e.what();
        }
        if (!why.empty() || !TryStartThread(
                                thread, [raw = job.get()] { DownloadThreadProc(raw); }, why)) {
            job->m_pThread = false;
            VARNOLT_LOG_ERROR(FormatStringA("cannot start the download thread: %s", why));
            return false;
        }
        m_threads.emplace_back(std::move(thread), job);
        return true;
    }

    void JoinAll() {
        std::vector<std::pair<std::thread, std::shared_ptr<CDownloadJob>>> threads;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            threads.swap(m_threads);
        }
        for (auto& [thread, job] : threads) {
            job->Abort();
            if (thread.joinable())
                thread.join();
        }
    }

private:
    void ReapFinished() {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->second->IsRunning()) {
                ++it;
                continue;
            }
            it->first.join();
            it = m_threads.erase(it);
        }
    }

    std::mutex m_lock;
    std::vector<std::pair<std::thread, std::shared_ptr<CDownloadJob>>> m_threads;
};

CDownloadThreads& DownloadThreads() {
    static CDownloadThreads threads;
    return threads;
}

} // namespace

void SetSearchHost(const CString& host) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_searchHost = host;
}

CString GetSearchHost() { return SettingOrEnvironment("VARNOLT_SEARCH_HOST", g_searchHost); }

void SetServiceUrl(const CString& url) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_serviceUrl = url;
}

CString GetServiceUrl() { return SettingOrEnvironment("VARNOLT_SERVICE_URL", g_serviceUrl); }

bool IsAllowedServiceUrl(const CString& url) {
    // The address is read by libcurl's own parser, so the host checked is the host asked.
    CURLU* parsed = curl_url();
    if (!parsed)
        return false;
    bool allowed = false;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, Utf16ToUtf8(url.str()).c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string s = scheme;
        // Plain http carries the list unprotected: only a service on this machine may use it.
        allowed = s == "https" || (s == "http" && IsLoopbackHost(host));
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return allowed;
}

bool LookupDomainIPs(const CString& host, CArray<CIPAddr>& addresses) {
    addresses.RemoveAll();
    char name[4096];
    const int bytes = WideToUtf8(host.GetString(), host.GetLength(), name, static_cast<int>(sizeof(name)) - 1);
    if (bytes < 0) {
        VARNOLT_LOG_ERROR("the host name does not convert to UTF-8");
        return false;
    }
    name[bytes] = '\0';
    std::vector<std::string> answer;
    if (!ResolveAddresses(name, answer)) {
        VARNOLT_LOG_ERROR(FormatStringA("no answer for %s", name));
        LogMessage("failed in gethostbyname( %s )", name);
        return false;
    }
    for (const std::string& text : answer) {
        CIPAddr address;
        if (!address.Parse(text)) {
            VARNOLT_LOG_ERROR(FormatStringA("the answer for %s holds the unusable address %s", name, text));
            return false;
        }
        addresses.Add(address);
    }
    return true;
}

CString CGoogleHostData::GetHostFilePath() {
    const CString folder = GetDataFolder();
    return folder.IsEmpty() ? CString() : PathJoin(folder, u"host.bin");
}

void CGoogleHostData::Clear() {
    m_nListValue = 0;
    m_nFileVersion = 0;
    m_arrHosts.RemoveAll();
    m_arrServiceHosts.RemoveAll();
}

bool CGoogleHostData::LoadHostFile(const CString& path) {
    Clear();
    if (path.IsEmpty())
        return false;
    // Saves of host.bin that were cut short leave their temporary files beside it.
    RemoveStaleTempFiles({path});
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kMaxHostFileBytes))
        return false;
    CArchiveReader ar(bytes);
    uint32_t version = 0;
    uint32_t value = 0;
    if (!ar.ReadU32(version) || !ar.ReadU32(value) || !ReadHostList(ar, m_arrHosts) ||
        !ReadHostList(ar, m_arrServiceHosts)) {
        VARNOLT_LOG_ERROR(FormatStringA("%s is damaged", path));
        Clear();
        return false;
    }
    m_nFileVersion = static_cast<int32_t>(version);
    m_nListValue = static_cast<int32_t>(value);
    return true;
}

bool CGoogleHostData::SaveHostFile(const CString& path) const {
    // Never write a list that the load would refuse.
    const auto tooLong = [](const CStringArray& list) { return list.GetSize() > static_cast<int>(kMaxHostListCount); };
    if (path.IsEmpty() || tooLong(m_arrHosts) || tooLong(m_arrServiceHosts))
        return false;
    CArchiveWriter ar;
    ar.WriteU32(1);
    ar.WriteI32(m_nListValue);
    WriteHostList(ar, m_arrHosts);
    WriteHostList(ar, m_arrServiceHosts);
    const auto& bytes = ar.Bytes();
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CGoogleHostData::ResolveDefaultServers() {
    m_arrHosts.RemoveAll();
    CArray<CIPAddr> addresses;
    if (!LookupDomainIPs(GetSearchHost(), addresses)) {
        VARNOLT_LOG_ERROR("the search engine's host name does not resolve");
        return false;
    }
    for (const CIPAddr& address : addresses)
        m_arrHosts.Add(address.ToString());
    return true;
}

bool CGoogleHostData::ServerListsDiffer(const CStringArray& other) const {
    if (m_arrHosts.GetSize() != other.GetSize())
        return true;
    for (const CString& host : m_arrHosts) {
        bool found = false;
        for (const CString& o : other)
            found = found || o == host;
        if (!found)
            return true;
    }
    return false;
}

CString CGoogleHostData::EncodeServerList() const {
    CString text;
    for (int i = 0; i < m_arrHosts.GetSize(); ++i) {
        if (i > 0)
            text += u'g';
        text += FormatString(u"%x", CIPAddr::ParseIPv4(Utf16ToUtf8(m_arrHosts[i].str()).c_str()));
    }
    return text;
}

bool CGoogleHostData::DecodeServerList(const CString& text) {
    CStringArray tokens;
    if (text.Find(u'g') >= 0) {
        SplitString(text, tokens, u"g", true);
    } else {
        for (int at = 0; at + 8 <= text.GetLength(); at += 8)
            tokens.Add(text.Mid(at, 8));
    }
    if (tokens.IsEmpty()) {
        VARNOLT_LOG_ERROR("the server list holds no address");
        return false;
    }
    m_arrServiceHosts.RemoveAll();
    m_arrServiceHosts.SetSize(tokens.GetSize());
    for (int i = 0; i < tokens.GetSize(); ++i) {
        uint32_t value = 0;
        if (!ReadHex(tokens[i], value)) {
            VARNOLT_LOG_ERROR(FormatStringA("the server list holds the unreadable address %s", tokens[i]));
            return false;
        }
        m_arrServiceHosts[i] = CIPAddr::FormatIPv4(value);
    }
    return true;
}

bool CGoogleHostData::ParseServerReply(const CStringArray& lines, int start) {
    if (start < 0 || lines.GetSize() - start < 3) {
        VARNOLT_LOG_ERROR("the server reply is too short");
        return false;
    }
    if (!(lines[start] == u"4")) {
        VARNOLT_LOG_ERROR("the server reply is not a server list");
        return false;
    }
    m_nListValue = LeadingNumber(lines[start + 1]);
    if (!DecodeServerList(lines[start + 2])) {
        VARNOLT_LOG_ERROR("the server list cannot be decoded");
        return false;
    }
    if (!SaveHostFile(GetHostFilePath())) {
        VARNOLT_LOG_ERROR("the server list cannot be stored");
        return false;
    }
    return true;
}

CString CGoogleHostData::BuildServiceRequest(const CString& serviceUrl, const CStringArray& stored) const {
    CString url = serviceUrl;
    if (ServerListsDiffer(stored)) {
        const CString encoded = EncodeServerList();
        if (!encoded.IsEmpty()) {
            // The parameter joins the address's query, or starts one: "/list" would otherwise
            // become the path "/listgp=...".
            const int query = url.Find(u'?');
            if (query < 0)
                url += u"?";
            else if (query + 1 < url.GetLength() && url[url.GetLength() - 1] != u'&')
                url += u"&";
            url += u"gp=" + encoded + u"&";
        }
    }
    return url;
}

bool CGoogleHostData::ApplyServiceReply(const CString& reply) {
    if (reply.IsEmpty())
        return true;
    CStringArray lines;
    SplitString(reply, lines, u"\n", false);
    // Only a reply that starts with the line "4" carries a list; "42" or a two-line reply is
    // some other answer of the service and leaves everything as it was.
    if (reply[0] != u'4' || lines.GetSize() < 3 || !(lines[0] == u"4"))
        return true;
    if (!ParseServerReply(lines, 0)) {
        VARNOLT_LOG_ERROR("the server list reply cannot be used");
        return false;
    }
    return true;
}

bool CDownloadJob::Start(const std::shared_ptr<CDownloadJob>& job) {
    if (!job)
        return false;
    return DownloadThreads().Start(job);
}

void DownloadThreadProc(CDownloadJob* job) {
    if (!job) {
        VARNOLT_LOG_ERROR("no download job");
        return;
    }
    SetCurrentThreadBelowNormal();
    try {
        CString reply = job->m_Session.GetWebPage(job->m_strURL);
        // A reply cut at the cap ends in a partial address: it counts as no reply at all.
        if (job->m_Session.WasBodyCut())
            VARNOLT_LOG_ERROR("the server list reply is too long; it is not used");
        else
            job->m_strResult = std::move(reply);
    } catch (...) {
        VARNOLT_LOG_ERROR("the download failed with an exception");
    }
    job->m_pThread = false;
}

void JoinDownloadThreads() { DownloadThreads().JoinAll(); }
