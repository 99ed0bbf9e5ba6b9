// varnolt-fixture-search-server: serves result pages, captcha pages and the server-list service
// on loopback addresses until it is interrupted, then prints how long it spent serving.
#include <signal.h>

#include <cstdio>
#include <string>

#include "FixtureSearchServer.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::printf("%s", kFixtureUsage);
            return 0;
        }
    }
    CFixtureOptions options;
    std::string error;
    if (!ParseFixtureOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), kFixtureUsage);
        return 2;
    }
    // Blocked before any thread starts, so that only the wait below takes the signal.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CFixtureSearchServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "cannot start the server\n");
        return 1;
    }
    for (const std::string& address : options.addresses)
        std::printf("listening on http://%s:%d/\n", address.c_str(), server.Port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    std::printf("%s", CFixtureSearchServer::FormatStats(server.Stats()).c_str());
    return 0;
}
