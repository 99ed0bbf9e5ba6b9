// A loopback HTTP server for tests: bound to 127.0.0.1 on a port the system picks, running on
// its own threads from Start until Stop (or destruction). Routes are matched by exact path and
// may be added while it runs; an unknown path answers 404. Every request is logged.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string query;                              // the raw text after '?', empty when none
        std::multimap<std::string, std::string> params; // decoded query and form parameters
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The first header of that name (case-insensitive), empty when absent.
        std::string Header(const std::string& name) const;
    };

    struct Reply {
        Reply() = default;
        explicit Reply(std::string replyBody, int replyStatus = 200, std::string replyType = "text/html; charset=utf-8")
            : status(replyStatus), body(std::move(replyBody)), contentType(std::move(replyType)) {}

        int status = 200;
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        std::vector<std::pair<std::string, std::string>> headers;
        std::chrono::milliseconds delay{0}; // waited before answering; Stop cuts it short
    };

    using Handler = std::function<Reply(const Request&)>;

    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds and starts serving; false when no port could be bound. A server starts once.
    bool Start();
    void Stop();

    int Port() const { return m_nPort; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;

    void Serve(const std::string& path, Reply reply);
    void Serve(const std::string& path, Handler handler);
    // Takes the request and never answers while the server runs.
    void Hold(const std::string& path);
    void Redirect(const std::string& path, const std::string& location, int status = 302);

    std::vector<Request> Requests() const;
    void ClearRequests();
    // Requests taken so far for this path.
    int CountRequests(const std::string& path) const;
    // Waits until that many requests have come in, at most timeout; false when they did not.
    bool WaitForRequests(int count, std::chrono::milliseconds timeout) const;

private:
    struct Route;
    struct Impl;

    std::unique_ptr<Impl> m_impl;
    int m_nPort = 0;
};

// A loopback port that nothing listens on: bound once, then closed.
int UnusedLoopbackPort();
