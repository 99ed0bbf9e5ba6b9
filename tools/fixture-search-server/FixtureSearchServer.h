// A stand-in for the search engine on loopback addresses, so that a whole analysis can run and
// be checked here: result pages made deterministically from the keyword, a captcha page every
// N searches, error, slow and silent replies, and the server-list service. It counts the time
// it spends making its replies, so that measurements can tell its share from the program's.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct CFixtureOptions {
    int port = 8080; // 0: a free port, the same one on every address
    std::vector<std::string> addresses{"127.0.0.1"};
    int threads = 64;     // per address; every held (silent) request keeps one until stop
    int captchaEvery = 0; // every Nth search gets the captcha page; 0 = never
    std::string captchaAnswer = "varnolt";
    int delayMs = 0;                          // before every search reply
    std::set<std::string> silentKeywords;     // taken and never answered
    std::map<std::string, int> errorKeywords; // keyword -> status
    std::map<std::string, int> slowKeywords;  // keyword -> delay in ms
    // The service's list; empty = the listening addresses. "none" makes a reply without a list.
    std::vector<std::string> serviceHosts;
    int serviceValue = 7;
    int serviceDelayMs = 0;
};

// What the server shows for one keyword, the same on every run.
struct CFixtureKeyword {
    uint32_t hash = 0;
    int64_t total = 0; // the reported result count
    int pages = 1;     // result pages with results; the last has no "Next"
    int topAds = 0;    // on every page
    int sideAds = 0;
    bool listBlocks = false; // organic results as <li><div class=g> blocks instead of <!--m-->
};

struct CFixtureStats {
    uint64_t requests = 0;
    uint64_t searches = 0;
    uint64_t captchas = 0;
    uint64_t answers = 0; // correct captcha answers
    uint64_t serveNs = 0; // spent making replies, without the deliberate waits
};

class CFixtureSearchServer {
public:
    explicit CFixtureSearchServer(CFixtureOptions options);
    ~CFixtureSearchServer();
    CFixtureSearchServer(const CFixtureSearchServer&) = delete;
    CFixtureSearchServer& operator=(const CFixtureSearchServer&) = delete;

    // Binds every address and starts serving; false when an address cannot be bound.
    bool Start();
    // Lets every held and delayed request go, then stops.
    void Stop();
    int Port() const { return m_nPort; }

    CFixtureStats Stats() const;
    static std::string FormatStats(const CFixtureStats& stats);

    static CFixtureKeyword DescribeKeyword(const std::string& keyword);
    // The result page for keyword beginning at the zero-based offset start, num per page.
    static std::string ResultPage(const std::string& keyword, int start, int num);
    static std::string CaptchaPage(const std::string& continueUrl, const std::string& id);
    // The service reply: "4", the value, the hosts as hexadecimal numbers joined with "g".
    static std::string ServiceReply(const std::vector<std::string>& hosts, int value);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    int m_nPort = 0;
};

// Reads the command line; false with a message in error for anything it does not know.
bool ParseFixtureOptions(int argc, const char* const* argv, CFixtureOptions& options, std::string& error);
extern const char kFixtureUsage[];
