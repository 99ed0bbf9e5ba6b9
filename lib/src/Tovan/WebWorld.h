// CWebWorld fetches one URL as text on libcurl; IsOnline tells whether the Internet can be
// reached at all. Both first ask the name lookup of the probe host, which, like the resolver,
// can be replaced so that tests never resolve a real host.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/String.h"

// Starts libcurl for the process; safe to call any number of times from any thread.
void InitNetwork();

// Answers whether a host name resolves.
using HostResolver = std::function<bool(const std::string& host)>;
bool ResolveWithSystem(const std::string& host); // getaddrinfo
// Replaces the process-wide resolver (an empty one restores getaddrinfo); returns the previous.
HostResolver SetHostResolver(HostResolver resolver);
bool ResolveHost(const std::string& host);

// Answers the IPv4 addresses of a host name as dotted text, in answer order, each once; false
// when the name does not resolve (true with no addresses is an answer without any).
using AddressResolver = std::function<bool(const std::string& host, std::vector<std::string>& addresses)>;
bool LookupIPv4WithSystem(const std::string& host, std::vector<std::string>& addresses); // getaddrinfo
// Replaces the process-wide address resolver (an empty one restores getaddrinfo); returns the previous.
AddressResolver SetAddressResolver(AddressResolver resolver);
bool ResolveAddresses(const std::string& host, std::vector<std::string>& addresses);

// The probe host: the VARNOLT_PROBE_HOST environment variable when set, else the setting.
extern const char kDefaultProbeHost[];
void SetProbeHost(const std::string& host);
std::string GetProbeHost();

bool IsOnline();

// The proxy for the program's own transfers; nothing system-wide is changed. An empty server
// means a direct connection. The password goes to libcurl only, never to a log.
struct CProxySettings {
    CString m_strServer;
    int m_nPort = 0;   // used when the server text names no port; 0 = libcurl's default
    CString m_strUser; // empty = no authentication
    CString m_strPassword;
    CString m_strBypass = u"localhost,127.0.0.1,::1"; // hosts reached directly, comma-separated
};

// What every transfer of the program shares, set on one libcurl easy handle (a CURL*): the user
// agent, signal-free time-outs, redirects followed up to 10, and http and https only.
void ApplyTransferDefaults(void* easyHandle, const char* userAgent);
// The schemes a fetch of url may be redirected to: a request sent over https is never led on
// to plain http, where its answer could be read or changed on the way; http (on this machine,
// in the tests) may go on to either.
const char* RedirectProtocolsFor(const std::string& url);
// Sets proxy on one libcurl easy handle (a CURL*); every transfer of the program goes through this.
void ApplyProxySettings(void* easyHandle, const CProxySettings& proxy);

// Owns one libcurl easy handle (a CURL*), which this header knows only as an untyped pointer.
struct CCurlEasyFree {
    void operator()(void* easy) const;
};
using CCurlEasyPtr = std::unique_ptr<void, CCurlEasyFree>;

struct CWebTimeouts {
    std::chrono::milliseconds m_connect{30000};
    // A transfer slower than one byte a second for this long is given up.
    std::chrono::seconds m_lowSpeed{60};
};

class CWebWorld {
public:
    // How the last GetWebPage ended; the text alone cannot tell an empty page from a failure.
    enum class EResult { None, Ok, NoHandle, Offline, Failed, HttpStatus, TimedOut, Aborted };

    static constexpr size_t kMaxBodyBytes = 1048575;
    static constexpr const char* kUserAgent = "TQL Submit Spider";

    CWebWorld();
    virtual ~CWebWorld() = default;
    CWebWorld(const CWebWorld&) = delete;
    CWebWorld& operator=(const CWebWorld&) = delete;

    bool HasHandle() const { return m_hInternet != nullptr; }

    // The body of a 2xx reply decoded from UTF-8, its first kMaxBodyBytes bytes at most; the
    // empty text for any failure. Only http and https are fetched, redirects included.
    CString GetWebPage(const CString& url);

    void SetProxy(const CProxySettings& proxy);
    void SetTimeouts(const CWebTimeouts& timeouts);

    // May be called from any thread: the running transfer stops at its next progress check
    // and every later fetch returns the empty text until ResetAbort.
    void Abort() { m_bAbort = true; }
    void ResetAbort() { m_bAbort = false; }
    bool IsAborted() const { return m_bAbort; }

    EResult GetLastResult() const { return m_eLastResult; }
    // True when the last GetWebPage's body went past kMaxBodyBytes and was cut.
    bool WasBodyCut() const { return m_bCapped; }
    long GetLastStatus() const { return m_nLastStatus; }

private:
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    // The four counts are libcurl's curl_off_t, which is int64_t here.
    static int OnProgress(void* self, int64_t, int64_t, int64_t, int64_t);

    CCurlEasyPtr m_hInternet; // the libcurl easy handle; empty when it could not be made
    std::string m_body;
    bool m_bCapped = false;
    std::atomic<bool> m_bAbort{false};
    EResult m_eLastResult = EResult::None;
    long m_nLastStatus = 0;
};
