#include "FixtureSearchServer.h"

#include <arpa/inet.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

uint32_t Fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    // Mixed, so that keywords a letter apart differ in every fact drawn from the bits.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string WithCommas(int64_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// The keyword as a lower-case host label: letters and digits kept, everything else a dash.
std::string Slug(const std::string& keyword) {
    std::string out;
    for (const char c : keyword) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (out.empty() || out.back() != '-')
            out += '-';
    }
    return out.empty() ? std::string("k") : out;
}

int IntParam(const httplib::Request& req, const char* name, int fallback) {
    if (!req.has_param(name))
        return fallback;
    const std::string value = req.get_param_value(name);
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    return end != value.c_str() && v >= 0 && v <= 1000000 ? static_cast<int>(v) : fallback;
}

// A 1 x 1 GIF: the picture a prompt shows.
const char kPixelGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
                         "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

} // namespace

struct CFixtureSearchServer::Impl {
    CFixtureOptions options;
    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> threads;

    std::mutex lock;
    std::condition_variable stopping;
    bool stop = false;
    std::set<std::string> passes; // cookies of answered captchas, each good for one search
    uint64_t nextId = 1;

    std::atomic<uint64_t> requests{0}, searches{0}, captchas{0}, answers{0}, serveNs{0};

    // Waits ms, or until stop; true when the server is stopping.
    bool Wait(int ms) {
        std::unique_lock<std::mutex> guard(lock);
        if (ms < 0)
            stopping.wait(guard, [this] { return stop; });
        else
            stopping.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stop; });
        return stop;
    }

    void Search(const httplib::Request& req, httplib::Response& res);
    void Answer(const httplib::Request& req, httplib::Response& res);
    void Service(const httplib::Request& req, httplib::Response& res);
    bool TakePass(const httplib::Request& req);
};

bool CFixtureSearchServer::Impl::TakePass(const httplib::Request& req) {
    const std::string cookies = req.get_header_value("Cookie");
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = passes.begin(); it != passes.end(); ++it) {
        if (cookies.find("fixture_pass=" + *it) != std::string::npos) {
            passes.erase(it);
            return true;
        }
    }
    return false;
}

void CFixtureSearchServer::Impl::Search(const httplib::Request& req, httplib::Response& res) {
    const auto begun = Clock::now();
    const std::string keyword = req.get_param_value("q");
    const uint64_t count = ++searches;
    int wait = options.delayMs;
    if (const auto slow = options.slowKeywords.find(keyword); slow != options.slowKeywords.end())
        wait += slow->second;
    const bool silent = options.silentKeywords.count(keyword) > 0;
    const auto error = options.errorKeywords.find(keyword);

    if (!TakePass(req) && options.captchaEvery > 0 && count % static_cast<uint64_t>(options.captchaEvery) == 0) {
        ++captchas;
        uint64_t id;
        {
            std::lock_guard<std::mutex> guard(lock);
            id = nextId++;
        }
        res.status = 503;
        res.set_content(CaptchaPage(req.target, std::to_string(id)), "text/html; charset=utf-8");
    } else if (error != options.errorKeywords.end()) {
        res.status = error->second;
        res.set_content("<html><body><h1>Error " + std::to_string(error->second) + "</h1></body></html>",
                        "text/html; charset=utf-8");
    } else {
        res.set_content(ResultPage(keyword, IntParam(req, "start", 0), IntParam(req, "num", 10)),
                        "text/html; charset=utf-8");
    }
    serveNs +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begun).count());
    if (silent) {
        Wait(-1);
        res.status = 503;
        res.set_content("", "text/plain");
        return;
    }
    if (wait > 0)
        Wait(wait);
}

void CFixtureSearchServer::Impl::Answer(const httplib::Request& req, httplib::Response& res) {
    const auto begun = Clock::now();
    std::string next = req.get_param_value("continue");
    // Only back to a search of this server: the answer never sends anyone elsewhere.
    if (next.rfind("/search", 0) != 0)
        next = "/";
    if (req.get_param_value("captcha") == options.captchaAnswer) {
        ++answers;
        std::string pass;
        {
            std::lock_guard<std::mutex> guard(lock);
            pass = "p" + std::to_string(nextId++);
            passes.insert(pass);
        }
        res.status = 302;
        res.set_header("Set-Cookie", "fixture_pass=" + pass + "; Path=/");
        res.set_header("Location", next);
    } else {
        ++captchas;
        res.status = 503;
        res.set_content(CaptchaPage(next, req.get_param_value("id")), "text/html; charset=utf-8");
    }
    serveNs +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begun).count());
}

void CFixtureSearchServer::Impl::Service(const httplib::Request&, httplib::Response& res) {
    const auto begun = Clock::now();
    std::vector<std::string> hosts = options.serviceHosts.empty() ? options.addresses : options.serviceHosts;
    const bool none = hosts.size() == 1 && hosts[0] == "none";
    res.set_content(none ? std::string("0\n") : ServiceReply(hosts, options.serviceValue), "text/plain");
    serveNs +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begun).count());
    if (options.serviceDelayMs > 0)
        Wait(options.serviceDelayMs);
}

CFixtureSearchServer::CFixtureSearchServer(CFixtureOptions options) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(options);
}

CFixtureSearchServer::~CFixtureSearchServer() { Stop(); }

bool CFixtureSearchServer::Start() {
    Impl& impl = *m_impl;
    if (!impl.servers.empty() || impl.options.addresses.empty())
        return false;
    int port = impl.options.port;
    const size_t threads = static_cast<size_t>(impl.options.threads > 0 ? impl.options.threads : 1);
    for (const std::string& address : impl.options.addresses) {
        auto server = std::make_unique<httplib::Server>();
        server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        // An idle kept-alive connection holds its thread this long, and so delays a stop.
        server->set_keep_alive_timeout(1);
        // Headers and body go out as separate writes; without this each page waits for a
        // delayed acknowledgement, which would be counted against the program.
        server->set_tcp_nodelay(true);
        // The library would answer "br" with its slowest Brotli setting, tens of milliseconds a
        // page that a search engine never spends: the fixture offers gzip at most.
        server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
            auto& headers = const_cast<httplib::Headers&>(req.headers);
            if (const auto it = headers.find("Accept-Encoding"); it != headers.end())
                it->second = it->second.find("gzip") != std::string::npos ? "gzip" : "identity";
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server->Get("/search", [&impl](const httplib::Request& req, httplib::Response& res) {
            ++impl.requests;
            impl.Search(req, res);
        });
        server->Get("/sorry/index", [&impl](const httplib::Request& req, httplib::Response& res) {
            ++impl.requests;
            impl.Answer(req, res);
        });
        server->Get("/sorry/image", [&impl](const httplib::Request&, httplib::Response& res) {
            ++impl.requests;
            res.set_content(std::string(kPixelGif, sizeof(kPixelGif) - 1), "image/gif");
        });
        server->Get("/list", [&impl](const httplib::Request& req, httplib::Response& res) {
            ++impl.requests;
            impl.Service(req, res);
        });
        server->Get(R"(/error/(\d+))", [&impl](const httplib::Request& req, httplib::Response& res) {
            ++impl.requests;
            res.status = std::atoi(req.matches[1].str().c_str());
            res.set_content("<html><body>error</body></html>", "text/html");
        });
        server->Get(R"(/slow/(\d+))", [&impl](const httplib::Request& req, httplib::Response& res) {
            ++impl.requests;
            impl.Wait(std::atoi(req.matches[1].str().c_str()));
            res.set_content("<html><body>slow</body></html>", "text/html");
        });
        server->Get("/silent", [&impl](const httplib::Request&, httplib::Response& res) {
            ++impl.requests;
            impl.Wait(-1);
            res.status = 503;
        });
        server->Get("/stats", [this](const httplib::Request&, httplib::Response& res) {
            ++m_impl->requests;
            res.set_content(FormatStats(Stats()), "text/plain");
        });
        if (port == 0) {
            port = server->bind_to_any_port(address);
            if (port <= 0)
                return false;
        } else if (!server->bind_to_port(address, port)) {
            std::fprintf(stderr, "cannot listen on %s:%d\n", address.c_str(), port);
            Stop();
            return false;
        }
        impl.servers.push_back(std::move(server));
    }
    m_nPort = port;
    for (auto& server : impl.servers) {
        httplib::Server* s = server.get();
        impl.threads.emplace_back([s] { s->listen_after_bind(); });
        // A stop that comes before the loop has begun would be missed.
        while (!s->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void CFixtureSearchServer::Stop() {
    Impl& impl = *m_impl;
    {
        std::lock_guard<std::mutex> guard(impl.lock);
        impl.stop = true;
    }
    impl.stopping.notify_all();
    for (auto& server : impl.servers)
        server->stop();
    for (auto& thread : impl.threads)
        thread.join();
    impl.threads.clear();
    impl.servers.clear();
}

CFixtureStats CFixtureSearchServer::Stats() const {
    CFixtureStats s;
    s.requests = m_impl->requests;
    s.searches = m_impl->searches;
    s.captchas = m_impl->captchas;
    s.answers = m_impl->answers;
    s.serveNs = m_impl->serveNs;
    return s;
}

std::string CFixtureSearchServer::FormatStats(const CFixtureStats& s) {
    char line[256];
    std::snprintf(
        line, sizeof(line),
        "requests=%llu\nsearches=%llu\ncaptchas=%llu\nanswers=%llu\nserve_us=%llu\nserve_us_per_search=%.1f\n",
        static_cast<unsigned long long>(s.requests), static_cast<unsigned long long>(s.searches),
        static_cast<unsigned long long>(s.captchas), static_cast<unsigned long long>(s.answers),
        static_cast<unsigned long long>(s.serveNs / 1000),
        s.searches ? static_cast<double>(s.serveNs) / 1000.0 / static_cast<double>(s.searches) : 0.0);
    return line;
}

CFixtureKeyword CFixtureSearchServer::DescribeKeyword(const std::string& keyword) {
    CFixtureKeyword k;
    k.hash = Fnv1a(keyword);
    k.total = 1000 + static_cast<int64_t>(k.hash % 9000000u);
    k.pages = 1 + static_cast<int>(k.hash % 3u);
    k.topAds = static_cast<int>((k.hash >> 8) % 4u);
    k.sideAds = static_cast<int>((k.hash >> 12) % 6u);
    k.listBlocks = ((k.hash >> 16) & 1u) != 0;
    return k;
}

std::string CFixtureSearchServer::ResultPage(const std::string& keyword, int start, int num) {
    const CFixtureKeyword k = DescribeKeyword(keyword);
    if (num <= 0)
        num = 10;
    const int page = start / num + 1;
    const std::string kw = EscapeHtml(keyword);
    const std::string slug = Slug(keyword);
    const std::string site = std::to_string(k.hash % 1000u);

    std::string html = "<html><head><title>" + kw +
                       " - Search</title></head><body>\n"
                       "<div id=header><form action=/search><input name=q value=\"" +
                       kw + "\"></form></div>\n";
    const bool hasResults = page <= k.pages;
    if (hasResults)
        html += "<p id=resultStats>Results <b>" + std::to_string(start + 1) + "</b> - <b>" +
                std::to_string(start + num) + "</b> of about <b>" + WithCommas(k.total) + "</b> for <b>" + kw +
                "</b></p>\n";
    if (k.topAds > 0) {
        html += "<div id=tads><ol>";
        for (int i = 1; i <= k.topAds; ++i)
            html += "<li><h3><a id=pa" + std::to_string(i) + " href=\"/aclk?sa=" + std::to_string(i) + "\">Ad " +
                    std::to_string(i) + " for " + kw + "</a></h3><cite>www.ad" + std::to_string(i) + "-" + site +
                    ".example</cite>&nbsp; &nbsp; &nbsp; Offer " + std::to_string(i) + " on " + kw;
        html += "</ol></div>\n";
    }
    html += "<div id=res><ol>\n";
    for (int i = 0; hasResults && i < num; ++i) {
        const std::string n = std::to_string(start + i + 1);
        const std::string url = slug + "-" + n + ".example/" + site;
        const std::string body = "<h3 class=r><a href=\"http://" + url + "\" class=l>Result " + n + " for " + kw +
                                 "</a></h3><div class=s>About " + kw + "<br><span class=a>" + url + "</span></div>";
        if (k.listBlocks)
            html += "<li><div class=g><table><tr><td>" + body + "</td></tr></table></div></li>\n";
        else
            html += "<!--m--><li class=g>" + body + "<!--n-->\n";
    }
    html += "</ol></div>\n";
    if (k.sideAds > 0) {
        html += "<div id=rhs><ol>";
        for (int i = 1; i <= k.sideAds; ++i)
            html += "<li><h3><a id=an" + std::to_string(i) + " href=\"/aclk?sa=s" + std::to_string(i) + "\">Side " +
                    std::to_string(i) + " for " + kw + "</a></h3>Side offer " + std::to_string(i) +
                    "<br><cite>www.side" + std::to_string(i) + "-" + site + ".example</cite></li>";
        html += "</ol></div>\n";
    }
    if (hasResults && page < k.pages)
        html += "<div id=nav><a href=\"/search?q=" + slug + "&start=" + std::to_string(start + num) +
                "\"><span>Next</span></a></div>\n";
    html += "</body></html>\n";
    return html;
}

std::string CFixtureSearchServer::CaptchaPage(const std::string& continueUrl, const std::string& id) {
    return "<html><head><title>Sorry</title></head><body>\n"
           "<p>Our systems have detected unusual traffic from your computer network.</p>\n"
           "<img src=\"/sorry/image?id=" +
           EscapeHtml(id) +
           "\" width=200 height=70>\n"
           "<form action=\"/sorry/index\" method=\"get\">\n"
           "<input type=\"hidden\" name=\"continue\" value=\"" +
           EscapeHtml(continueUrl) +
           "\">\n"
           "<input type=\"hidden\" name=\"id\" value=\"" +
           EscapeHtml(id) +
           "\">\n"
           "<input type=\"text\" name=\"captcha\" value=\"\">\n"
           "<input type=\"submit\" name=\"submit\" value=\"Submit\">\n"
           "</form></body></html>\n";
}

std::string CFixtureSearchServer::ServiceReply(const std::vector<std::string>& hosts, int value) {
    std::string list;
    for (const std::string& host : hosts) {
        in_addr address{};
        if (inet_pton(AF_INET, host.c_str(), &address) != 1)
            continue;
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%x", ntohl(address.s_addr));
        if (!list.empty())
            list += 'g';
        list += hex;
    }
    return "4\n" + std::to_string(value) + "\n" + list + "\n";
}

const char kFixtureUsage[] =
    "usage: varnolt-fixture-search-server [options]\n"
    "  --port N              port on every address (default 8080; 0 picks a free one)\n"
    "  --address A           listen on A; repeat for more (default 127.0.0.1)\n"
    "  --threads N           request threads per address (default 64); a silent request holds one\n"
    "  --captcha-every N     the captcha page for every Nth search (default 0: never)\n"
    "  --captcha-answer T    the answer that passes the captcha (default varnolt)\n"
    "  --delay-ms N          wait before every search reply\n"
    "  --slow KEYWORD=MS     wait before this keyword's replies\n"
    "  --silent KEYWORD      never answer this keyword\n"
    "  --error KEYWORD=CODE  answer this keyword with an error status\n"
    "  --service-hosts LIST  comma-separated addresses the /list service sends; none = no list\n"
    "  --service-value N     the value sent with the list (default 7)\n"
    "  --service-delay-ms N  wait before the service's reply\n";

namespace {

bool ToInt(const std::string& text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 1000000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool KeywordValue(const std::string& text, std::map<std::string, int>& into) {
    const size_t eq = text.rfind('=');
    int value = 0;
    if (eq == std::string::npos || eq == 0 || !ToInt(text.substr(eq + 1), value))
        return false;
    into[text.substr(0, eq)] = value;
    return true;
}

} // namespace

bool ParseFixtureOptions(int argc, const char* const* argv, CFixtureOptions& options, std::string& error) {
    bool addressGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + arg;
            return false;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--port")
            ok = ToInt(value, options.port) && options.port <= 65535;
        else if (arg == "--address") {
            if (!addressGiven)
                options.addresses.clear();
            addressGiven = true;
            options.addresses.push_back(value);
        } else if (arg == "--threads")
            ok = ToInt(value, options.threads) && options.threads > 0;
        else if (arg == "--captcha-every")
            ok = ToInt(value, options.captchaEvery);
        else if (arg == "--captcha-answer")
            options.captchaAnswer = value;
        else if (arg == "--delay-ms")
            ok = ToInt(value, options.delayMs);
        else if (arg == "--slow")
            ok = KeywordValue(value, options.slowKeywords);
        else if (arg == "--silent")
            options.silentKeywords.insert(value);
        else if (arg == "--error")
            ok = KeywordValue(value, options.errorKeywords);
        else if (arg == "--service-hosts") {
            options.serviceHosts.clear();
            for (size_t at = 0; at <= value.size();) {
                const size_t comma = std::min(value.find(',', at), value.size());
                if (comma > at)
                    options.serviceHosts.push_back(value.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "--service-value")
            ok = ToInt(value, options.serviceValue);
        else if (arg == "--service-delay-ms")
            ok = ToInt(value, options.serviceDelayMs);
        else {
            error = "unknown option " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
    }
    return true;
}
