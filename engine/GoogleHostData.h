// The search engine's server list and its refresh: the addresses its main host name resolves
// to and the further ones the web service sends, kept in host.bin in the data folder; the
// name lookup; and the download job that asks the web service on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "lib/src/Tovan/IPAddr.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/String.h"

// The search engine's main host name: VARNOLT_SEARCH_HOST when set, else the setting.
extern const char16_t kDefaultSearchHost[];
void SetSearchHost(const CString& host);
CString GetSearchHost();

// The web service that may send further servers: VARNOLT_SERVICE_URL when set, else the setting
// (none by default). Only https, or plain http to a loopback address, is ever asked; anything
// else counts as no service, which makes no request.
void SetServiceUrl(const CString& url);
CString GetServiceUrl();
bool IsAllowedServiceUrl(const CString& url);

// The IPv4 addresses of host in answer order; false (logged) when the name does not resolve or
// an answer cannot be read. An answer without addresses is true with an empty array.
bool LookupDomainIPs(const CString& host, CArray<CIPAddr>& addresses);

class CGoogleHostData {
public:
    // host.bin in the data folder; empty when there is no data folder, so nothing is ever read
    // from or written to the working folder.
    static CString GetHostFilePath();

    // False for a file that cannot be read or is damaged; every field is then 0 or empty.
    bool LoadHostFile(const CString& path);
    bool SaveHostFile(const CString& path) const;

    // Replaces m_arrHosts with the addresses of GetSearchHost(); false (list empty) on failure.
    bool ResolveDefaultServers();
    // True when other has another count, or lacks one of m_arrHosts (order does not matter).
    bool ServerListsDiffer(const CStringArray& other) const;
    // m_arrHosts as lower-case hexadecimal numbers (first octet highest) joined with "g".
    CString EncodeServerList() const;
    // Fills m_arrServiceHosts from the service's text; false for no token or a token that is
    // not hexadecimal (the entries after it stay empty).
    bool DecodeServerList(const CString& text);
    // A list reply: the line at start is exactly "4", the next the list value, the one after it
    // the encoded list; the list is then stored in host.bin.
    bool ParseServerReply(const CStringArray& lines, int start);

    // The request for the web service: its address, followed by "gp=<encoded list>&" when the
    // resolved list differs from stored (the list read from host.bin) and encodes to something;
    // the parameter starts the query when the address has none and follows one it has.
    CString BuildServiceRequest(const CString& serviceUrl, const CStringArray& stored) const;
    // Takes the service's reply text (empty when there was none or it was not 2xx). Only a
    // reply whose first line is exactly "4" with at least three lines carries a list; any other
    // reply changes nothing. False when a list reply cannot be decoded or stored.
    bool ApplyServiceReply(const CString& reply);

    int32_t m_nListValue = 0;
    CStringArray m_arrHosts;
    CStringArray m_arrServiceHosts;
    int32_t m_nFileVersion = 0;

private:
    void Clear();
};

// One request to the web service, shared by the refresh that waits for it and the thread that
// fetches it, so that a refresh that stops waiting never frees it under the thread.
class CDownloadJob {
public:
    explicit CDownloadJob(const CString& url) : m_strURL(url) {}
    CDownloadJob(const CDownloadJob&) = delete;
    CDownloadJob& operator=(const CDownloadJob&) = delete;

    // Starts the job's thread; false (logged, marker clear) when it cannot be created.
    static bool Start(const std::shared_ptr<CDownloadJob>& job);
    bool IsRunning() const { return m_pThread; }
    // Stops the fetch at its next progress check; for a refresh that gives up waiting.
    void Abort() { m_Session.Abort(); }

    CString m_strResult; // read only once the marker is clear
    CWebWorld m_Session;
    CString m_strURL;
    std::atomic<bool> m_pThread{false}; // set while the job's thread runs
};

// The download thread's body.
void DownloadThreadProc(CDownloadJob* job);
// Aborts and joins every download thread still known; also done at process exit.
void JoinDownloadThreads();
