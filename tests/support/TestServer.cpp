#include "support/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <strings.h>

#include <chrono>
#include <thread>

struct TestServer::Route {
    Handler handler;
    bool hold = false;
};

struct TestServer::Impl {
    httplib::Server server;
    std::thread thread;
    bool started = false;
    bool running = false;

    mutable std::mutex lock;
    mutable std::condition_variable changed; // a request came in, or the server is stopping
    bool stopping = false;
    std::map<std::string, Route> routes;
    std::vector<Request> log;

    void Take(const httplib::Request& req, httplib::Response& res);
};

std::string TestServer::Request::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return std::string();
}

void TestServer::Impl::Take(const httplib::Request& req, httplib::Response& res) {
    Request request;
    request.method = req.method;
    request.path = req.path;
    if (const size_t q = req.target.find('?'); q != std::string::npos)
        request.query = req.target.substr(q + 1);
    request.params.insert(req.params.begin(), req.params.end());
    request.headers.assign(req.headers.begin(), req.headers.end());
    request.body = req.body;

    Route route;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(request);
        if (const auto it = routes.find(request.path); it != routes.end()) {
            route = it->second;
            found = true;
        }
    }
    changed.notify_all();

    if (!found) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    if (route.hold) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return stopping; });
        res.status = 503;
        return;
    }
    const Reply reply = route.handler(request);
    if (reply.delay.count() > 0) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, reply.delay, [this] { return stopping; });
    }
    res.status = reply.status;
    for (const auto& [key, value] : reply.headers)
        res.set_header(key, value);
    res.set_content(reply.body, reply.contentType);
}

TestServer::TestServer() : m_impl(std::make_unique<Impl>()) {}

TestServer::~TestServer() { Stop(); }

bool TestServer::Start() {
    if (m_impl->running)
        return true;
    if (m_impl->started)
        return false; // a server runs once
    m_impl->started = true;
    const httplib::Server::Handler handler = [impl = m_impl.get()](const httplib::Request& req,
                                                                   httplib::Response& res) { impl->Take(req, res); };
    m_impl->server.Get(".*", handler);
    m_impl->server.Post(".*", handler);
    m_impl->server.Put(".*", handler);
    m_impl->server.Delete(".*", handler);
    m_impl->server.Patch(".*", handler);
    m_impl->server.Options(".*", handler);
    m_nPort = m_impl->server.bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0) {
        m_nPort = 0;
        return false;
    }
    m_impl->running = true;
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->server.listen_after_bind(); });
    // A stop that comes before the listening loop has begun would be missed and leave it running.
    // Bounded, so that a loop that never begins fails the start instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_impl->server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TestServer::Stop() {
    if (!m_impl->running)
        return;
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->stopping = true;
    }
    // Held and delayed requests let go first, so that the server's workers can finish.
    m_impl->changed.notify_all();
    m_impl->server.stop();
    m_impl->thread.join();
    m_impl->running = false;
}

std::string TestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
}

void TestServer::Serve(const std::string& path, Reply reply) {
    Serve(path, Handler([reply = std::move(reply)](const Request&) { return reply; }));
}

void TestServer::Serve(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->routes[path] = Route{std::move(handler), false};
}

void TestServer::Hold(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->routes[path] = Route{Handler(), true};
}

void TestServer::Redirect(const std::string& path, const std::string& location, int status) {
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", location);
    Serve(path, std::move(reply));
}

std::vector<TestServer::Request> TestServer::Requests() const {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->log;
}

void TestServer::ClearRequests() {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->log.clear();
}

int TestServer::CountRequests(const std::string& path) const {
    std::lock_guard<std::mutex> guard(m_impl->lock);
    int count = 0;
    for (const Request& r : m_impl->log)
        count += r.path == path ? 1 : 0;
    return count;
}

bool TestServer::WaitForRequests(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(m_impl->lock);
    return m_impl->changed.wait_for(guard, timeout, [&] { return static_cast<int>(m_impl->log.size()) >= count; });
}

int UnusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int port = 0;
    socklen_t len = sizeof(addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}
