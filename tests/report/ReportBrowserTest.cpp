// The shipped "general" template in a real browser: a report of three projects is written and
// headless Chromium loads the left-menu page and a project page as top documents (its DOM dump
// covers only the top document). The test fails, never skips, when Chromium is missing.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "report/ReportGenerator.h"
#include "support/ReportFixture.h"

extern char** environ;

namespace {

constexpr int kTimeoutSeconds = 90;

std::string FindChromium() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (const char* name : {"chromium", "chromium-browser"}) {
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            const std::string candidate = dirs.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
    }
    return {};
}

// Runs Chromium on url with a fresh profile and returns its serialised DOM; fails the test on
// a time-out or a failed run. The browser runs in a process group of its own, so its helper
// processes go with it when the time is up.
std::string DumpDom(const std::string& chromium, const std::string& url, const TempDir& work) {
    static int run = 0;
    const std::string profile = work.File("profile" + std::to_string(++run));
    const std::string output = work.File("dom" + std::to_string(run) + ".html");
    const std::string log = work.File("chromium" + std::to_string(run) + ".log");
    std::vector<std::string> args = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile};
    if (geteuid() == 0)
        args.push_back("--no-sandbox"); // Chromium refuses to start its sandbox as root
    args.push_back("--dump-dom");
    args.push_back(url);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, chromium.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << chromium << ": " << rc;
        return {};
    }
    // The browser is left unreaped (WNOWAIT) until its group is killed, so the group id cannot
    // have passed to anyone else by then.
    bool done = false;
    for (int tick = 0; tick < kTimeoutSeconds * 20 && !done; ++tick) {
        siginfo_t info{};
        const int r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        done = (r == 0 && info.si_pid == pid) || (r < 0 && errno != EINTR);
        if (!done)
            usleep(50 * 1000);
    }
    kill(-pid, SIGKILL); // helpers left behind, or the browser itself after the time-out
    int status = 0;
    waitpid(pid, &status, 0);
    if (!done) {
        ADD_FAILURE() << "chromium took longer than " << kTimeoutSeconds << " s on " << url;
        return {};
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes(log);
    return ReadFileBytes(output);
}

class ReportBrowserTest : public ReportFixture {};

TEST_F(ReportBrowserTest, MenuAndProjectPageInChromium) {
    const std::string chromium = FindChromium();
    ASSERT_FALSE(chromium.empty()) << "chromium is not installed (scripts/test installs it)";
    LoadTemplates(std::string(VARNOLT_SOURCE_DIR) + "/data/template");

    const std::u16string evil = u"<img src=x onerror=alert(1)>";
    AddProject(u"Shoes",
               {{u"red shoes",
                 1200,
                 {{evil, u"http://" + evil, u"Big sale", true}, {u"Shoe Sale", u"shoeshop.com/red", u"Cheap", false}},
                 {{evil, u"http://wiki.org/shoes"}}}},
               kAllSections);
    AddProject(u"Boots", {{u"boots", 10, {{u"Boots", u"boots.com", u"Warm", false}}, {}}}, kAllSections);
    AddProject(u"Hats & Caps", {{u"hats", 5, {{u"Hats", u"hats.com", u"Sun", false}}, {}}}, kKeywordList);
    CReportGenerator generator{m_dm};
    ASSERT_TRUE(generator.GenerateHtmlReport(WOut(), 0, u"general", u"index", u"html"));
    ASSERT_TRUE(m_messages.empty());

    TempDir work;
    const std::string menu = DumpDom(chromium, "file://" + Out("leftmenu.html"), work);
    // The script-drawn menu (the no-script copy is inert text while scripts run).
    const size_t nav = menu.find("<nav id=\"menuTree\"");
    ASSERT_NE(nav, std::string::npos) << menu;
    const std::string tree = menu.substr(nav, menu.find("</nav>", nav) - nav);
    const std::pair<const char*, const char*> links[] = {
        {"prj0\\.html", "Shoes"}, {"prj1\\.html", "Boots"}, {"prj2\\.html", "Hats &amp; Caps"}};
    for (const auto& [href, text] : links) {
        const std::regex link(std::string("<a href=\"") + href + "\" target=\"basefrm\"[^>]*>" + text + "</a>");
        EXPECT_TRUE(std::regex_search(tree, link)) << text << "\n" << tree;
    }

    const std::string page = DumpDom(chromium, "file://" + Out("prj0.html"), work);
    EXPECT_NE(page.find("<caption>Keywords</caption>"), std::string::npos) << page;
    EXPECT_NE(page.find("<a href=\"#red_shoes\">red shoes</a>"), std::string::npos);
    // Page data stays text: in the competitor's section title and in the ad title cell.
    EXPECT_NE(page.find("Competitor: [&lt;img src=x onerror=alert(1)&gt;]"), std::string::npos);
    EXPECT_NE(page.find("&nbsp;&lt;img src=x onerror=alert(1)&gt;&nbsp;"), std::string::npos);
    EXPECT_EQ(page.find("<img src=\"x\""), std::string::npos);
}

} // namespace
