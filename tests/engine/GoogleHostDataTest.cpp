#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GoogleHostData.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/DataFolder.h"
#include "support/FakeAddressResolver.h"
#include "support/HexFixture.h"
#include "support/RefusedThreadStarts.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;

CStringArray Hosts(std::initializer_list<const char16_t*> hosts) {
    CStringArray list;
    for (const char16_t* h : hosts)
        list.Add(h);
    return list;
}

std::string HostBin(const std::string& name) {
    return ReadHexFixture(std::string(VARNOLT_FIXTURES) + "/hostbin/" + name);
}

TEST(GoogleHostData, ServerListCodecExamples) {
    CGoogleHostData data;
    data.m_arrHosts = Hosts({u"1.2.3.4", u"10.0.0.1"});
    EXPECT_EQ(data.EncodeServerList(), CString(u"1020304ga000001"));
    data.m_arrHosts = Hosts({u"255.255.255.255", u"0.0.0.255"});
    EXPECT_EQ(data.EncodeServerList(), CString(u"ffffffffgff"));
    data.m_arrHosts.RemoveAll();
    EXPECT_EQ(data.EncodeServerList(), CString());

    const struct {
        const char16_t* text;
        bool ok;
        std::vector<const char16_t*> hosts;
    } cases[] = {
        {u"a000001g1020304", true, {u"10.0.0.1", u"1.2.3.4"}},
        {u"0a0000010a000002", true, {u"10.0.0.1", u"10.0.0.2"}},
        {u"0a0000010a0000", true, {u"10.0.0.1"}},     // a shorter rest is dropped
        {u"1g1gg2g", true, {u"0.0.0.1", u"0.0.0.2"}}, // repeats and empty tokens dropped
        {u" a000001 g 0x1020304", true, {u"10.0.0.1", u"1.2.3.4"}},
        {u"fffffffffg1", true, {u"255.255.255.255", u"0.0.0.1"}}, // saturates
        {u"1gzz", false, {u"0.0.0.1", u""}},
        {u"zzg1", false, {u"", u""}},
        {u"g", false, {}},
        {u"", false, {}},
        {u"1020304", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).str().size());
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        CGoogleHostData d;
        d.m_arrServiceHosts = Hosts({u"9.9.9.9"});
        EXPECT_EQ(d.DecodeServerList(c.text), c.ok);
        if (!c.hosts.empty() || c.ok) {
            CStringArray expected;
            for (const char16_t* h : c.hosts)
                expected.Add(h);
            EXPECT_EQ(d.m_arrServiceHosts, expected);
        }
    }
}

TEST(GoogleHostData, ServerListsDifferLooksOneWayOnly) {
    const struct {
        std::vector<const char16_t*> hosts;
        std::vector<const char16_t*> other;
        bool differ;
    } cases[] = {
        {{u"1.1.1.1", u"2.2.2.2"}, {u"2.2.2.2", u"1.1.1.1"}, false},
        {{u"1.1.1.1"}, {u"2.2.2.2"}, true},
        {{u"1.1.1.1", u"2.2.2.2"}, {u"1.1.1.1"}, true},
        {{u"1.1.1.1", u"1.1.1.1"}, {u"1.1.1.1", u"2.2.2.2"}, false},
        {{}, {}, false},
        {{}, {u"1.1.1.1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hosts.size() * 10 + c.other.size());
        CGoogleHostData d;
        CStringArray other;
        for (const char16_t* h : c.hosts)
            d.m_arrHosts.Add(h);
        for (const char16_t* h : c.other)
            other.Add(h);
        EXPECT_EQ(d.ServerListsDiffer(other), c.differ);
    }
}

TEST(GoogleHostData, RequestCarriesTheListOnlyWhenItChanged) {
    CGoogleHostData d;
    d.m_arrHosts = Hosts({u"1.2.3.4", u"10.0.0.1"});
    EXPECT_EQ(d.BuildServiceRequest(u"https://svc/list?", Hosts({})), CString(u"https://svc/list?gp=1020304ga000001&"));
    EXPECT_EQ(d.BuildServiceRequest(u"https://svc/list?", Hosts({u"10.0.0.1", u"1.2.3.4"})),
              CString(u"https://svc/list?"));
    d.m_arrHosts.RemoveAll();
    EXPECT_EQ(d.BuildServiceRequest(u"https://svc/list?", Hosts({u"1.2.3.4"})), CString(u"https://svc/list?"));
}

TEST(GoogleHostData, ListParameterJoinsTheAddressQuery) {
    CGoogleHostData d;
    d.m_arrHosts = Hosts({u"1.2.3.4"});
    struct Case {
        const char16_t* service;
        const char16_t* request;
    } cases[] = {
        {u"http://127.0.0.1:8080/list", u"http://127.0.0.1:8080/list?gp=1020304&"},
        {u"https://svc/list?", u"https://svc/list?gp=1020304&"},
        {u"https://svc/list?v=2", u"https://svc/list?v=2&gp=1020304&"},
        {u"https://svc/list?v=2&", u"https://svc/list?v=2&gp=1020304&"},
        {u"https://svc/", u"https://svc/?gp=1020304&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.service));
        EXPECT_EQ(d.BuildServiceRequest(c.service, Hosts({})), CString(c.request));
        // Without a changed list the address goes out as it is.
        EXPECT_EQ(d.BuildServiceRequest(c.service, Hosts({u"1.2.3.4"})), CString(c.service));
    }
}

TEST(GoogleHostData, HostFileMatchesItsLayoutByteForByte) {
    DataFolder folder;
    const CString path = CGoogleHostData::GetHostFilePath();
    ASSERT_FALSE(path.IsEmpty());
    CGoogleHostData d;
    d.m_nListValue = 7;
    d.m_arrHosts = Hosts({u"1.2.3.4"});
    d.m_arrServiceHosts = Hosts({u"10.0.0.1", u"10.0.0.2"});
    ASSERT_TRUE(d.SaveHostFile(path));
    EXPECT_EQ(ReadFileBytes(folder.HostFile()), HostBin("one-host-two-service-hosts.hex"));

    WriteFileBytes(folder.HostFile(), HostBin("one-host-two-service-hosts.hex"));
    CGoogleHostData read;
    ASSERT_TRUE(read.LoadHostFile(path));
    EXPECT_EQ(read.m_nFileVersion, 1);
    EXPECT_EQ(read.m_nListValue, 7);
    EXPECT_EQ(read.m_arrHosts, Hosts({u"1.2.3.4"}));
    EXPECT_EQ(read.m_arrServiceHosts, Hosts({u"10.0.0.1", u"10.0.0.2"}));

    WriteFileBytes(folder.HostFile(), HostBin("narrow-strings.hex"));
    ASSERT_TRUE(read.LoadHostFile(path));
    EXPECT_TRUE(read.m_arrHosts.IsEmpty());
    EXPECT_EQ(read.m_arrServiceHosts, Hosts({u"1.2.3.4"}));
}

TEST(GoogleHostData, DamagedHostFileLeavesEverythingEmpty) {
    TempDir dir;
    const std::string good = HostBin("one-host-two-service-hosts.hex");
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("cut at " + std::to_string(n), good.substr(0, n));
    std::string huge = good.substr(0, 8) + std::string("\xFF\xFF\xFF\xFF", 4);
    cases.emplace_back("host count past the file", huge);
    std::string hugeService = good;
    hugeService.replace(30, 4, "\xFF\xFF\xFF\x7F");
    cases.emplace_back("service count past the file", hugeService);
    std::string longString = good.substr(0, 12) + std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x0F", 10);
    cases.emplace_back("string length past the file", longString);

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFileBytes(dir.File("host.bin"), bytes);
        CGoogleHostData d;
        d.m_nListValue = 5;
        d.m_nFileVersion = 5;
        d.m_arrHosts = Hosts({u"9.9.9.9"});
        d.m_arrServiceHosts = Hosts({u"8.8.8.8"});
        EXPECT_FALSE(d.LoadHostFile(dir.WFile("host.bin")));
        EXPECT_EQ(d.m_nListValue, 0);
        EXPECT_EQ(d.m_nFileVersion, 0);
        EXPECT_TRUE(d.m_arrHosts.IsEmpty());
        EXPECT_TRUE(d.m_arrServiceHosts.IsEmpty());
    }
    CGoogleHostData missing;
    EXPECT_FALSE(missing.LoadHostFile(dir.WFile("no-such-file")));
    EXPECT_FALSE(missing.LoadHostFile(CString()));
}

TEST(GoogleHostData, ListsLongerThanAServerListFailTheLoad) {
    // Counts the bytes could hold: empty strings of one byte each.
    auto file = [](uint32_t hosts, uint32_t service) {
        std::string bytes("\x01\x00\x00\x00\x07\x00\x00\x00", 8);
        auto count = [&](uint32_t n) {
            for (int b = 0; b < 4; ++b)
                bytes += static_cast<char>((n >> (8 * b)) & 0xFF);
            bytes += std::string(n, '\0');
        };
        count(hosts);
        count(service);
        return bytes;
    };
    TempDir dir;
    const struct {
        const char* name;
        uint32_t hosts;
        uint32_t service;
        bool ok;
    } cases[] = {
        {"at the limit", 10000, 10000, true},
        {"host list past it", 10001, 0, false},
        {"service list past it", 0, 10001, false},
        {"a million empty strings", 1000000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir.File("host.bin"), file(c.hosts, c.service));
        CGoogleHostData d;
        EXPECT_EQ(d.LoadHostFile(dir.WFile("host.bin")), c.ok);
        EXPECT_EQ(d.m_arrHosts.GetSize(), c.ok ? static_cast<int>(c.hosts) : 0);
        EXPECT_EQ(d.m_arrServiceHosts.GetSize(), c.ok ? static_cast<int>(c.service) : 0);
    }
    // Nor is such a list ever written.
    CGoogleHostData tooMany;
    tooMany.m_arrServiceHosts.SetSize(10001);
    EXPECT_FALSE(tooMany.SaveHostFile(dir.WFile("host.bin")));
}

TEST(GoogleHostData, LoadRemovesTheTemporaryFilesOfCutSaves) {
    TempDir dir;
    CGoogleHostData d;
    d.m_arrHosts = Hosts({u"1.2.3.4"});
    ASSERT_TRUE(d.SaveHostFile(dir.WFile("host.bin")));
    const char* stale[] = {"host.bin.tmpAb12Cd", "host.bin.tmp000000"};
    const char* kept[] = {"host.bin.tmp", "host.bin.tmpAb12C", "host.bin.bak", "config.ml.tmpAb12Cd"};
    for (const char* name : stale)
        WriteFileBytes(dir.File(name), "cut");
    for (const char* name : kept)
        WriteFileBytes(dir.File(name), "other");
    CGoogleHostData read;
    ASSERT_TRUE(read.LoadHostFile(dir.WFile("host.bin")));
    for (const char* name : stale)
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_EQ(read.m_arrHosts, Hosts({u"1.2.3.4"}));
}

TEST(GoogleHostData, WithoutDataFolderNothingIsWritten) {
    TempDir dir;
    WriteFileBytes(dir.File("not-a-folder"), "x");
    ScopedEnv env("XDG_DATA_HOME", dir.File("not-a-folder").c_str());
    EXPECT_TRUE(CGoogleHostData::GetHostFilePath().IsEmpty());
    CGoogleHostData d;
    d.m_arrHosts = Hosts({u"1.2.3.4"});
    EXPECT_FALSE(d.SaveHostFile(CGoogleHostData::GetHostFilePath()));
    EXPECT_FALSE(d.ParseServerReply(Hosts({u"4", u"7", u"0a000001"}), 0));
}

TEST(GoogleHostData, ParseServerReplyTable) {
    const struct {
        const char* name;
        std::vector<const char16_t*> lines;
        int start;
        bool ok;
        int32_t value;
        std::vector<const char16_t*> service;
    } cases[] = {
        {"list", {u"4", u"7", u"1020304ga000001"}, 0, true, 7, {u"1.2.3.4", u"10.0.0.1"}},
        {"list after a line", {u"x", u"4", u"12abc", u"0a000001", u"more"}, 1, true, 12, {u"10.0.0.1"}},
        {"value without digits", {u"4", u"abc", u"0a000001"}, 0, true, 0, {u"10.0.0.1"}},
        {"value past 32 bits", {u"4", u"99999999999", u"0a000001"}, 0, true, INT32_MAX, {u"10.0.0.1"}},
        {"two lines", {u"4", u"7"}, 0, false, 0, {}},
        {"not exactly 4", {u"42", u"7", u"a000001"}, 0, false, 0, {}},
        {"undecodable list", {u"4", u"7", u"zz"}, 0, false, 7, {}},
        {"start past the end", {u"4", u"7", u"a000001"}, 3, false, 0, {}},
        {"negative start", {u"4", u"7", u"a000001"}, -1, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        CGoogleHostData d;
        d.m_arrHosts = Hosts({u"5.5.5.5"});
        CStringArray lines;
        for (const char16_t* l : c.lines)
            lines.Add(l);
        EXPECT_EQ(d.ParseServerReply(lines, c.start), c.ok);
        EXPECT_EQ(d.m_nListValue, c.value);
        EXPECT_EQ(folder.HasHostFile(), c.ok);
        if (!c.ok)
            continue;
        CStringArray service;
        for (const char16_t* h : c.service)
            service.Add(h);
        EXPECT_EQ(d.m_arrServiceHosts, service);
        CGoogleHostData stored;
        ASSERT_TRUE(stored.LoadHostFile(CGoogleHostData::GetHostFilePath()));
        EXPECT_EQ(stored.m_nListValue, c.value);
        EXPECT_EQ(stored.m_arrHosts, Hosts({u"5.5.5.5"}));
        EXPECT_EQ(stored.m_arrServiceHosts, service);
    }
}

TEST(GoogleHostData, OnlyAReplyStartingWithTheLine4CarriesAList) {
    const struct {
        const char* name;
        const char16_t* reply;
        bool ok;
        bool written;
    } cases[] = {
        {"list", u"4\n7\na000001g1020304\n", true, true},
        {"list with CR LF", u"4\r\n7\r\n0a000001\r\n", true, true},
        {"two lines", u"4\n7", true, false},
        {"42", u"42\n7\na000001", true, false},
        {"blank line first", u"\n4\n7\na000001", true, false},
        {"other text", u"hello", true, false},
        {"empty", u"", true, false},
        {"undecodable list", u"4\n7\nzz", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        CGoogleHostData d;
        EXPECT_EQ(d.ApplyServiceReply(c.reply), c.ok);
        EXPECT_EQ(folder.HasHostFile(), c.written);
        if (c.written) {
            EXPECT_EQ(d.m_nListValue, 7);
        } else if (c.ok) {
            EXPECT_TRUE(d.m_arrServiceHosts.IsEmpty());
        }
    }
}

TEST(GoogleHostData, LookupGivesIPv4AddressesInAnswerOrder) {
    {
        FakeAddressResolver resolver(true, {"10.0.0.2", "1.2.3.4", "10.0.0.1"});
        CArray<CIPAddr> addresses;
        ASSERT_TRUE(LookupDomainIPs(u"search.example", addresses));
        ASSERT_EQ(addresses.GetSize(), 3);
        EXPECT_EQ(addresses[0].ToString(), CString(u"10.0.0.2"));
        EXPECT_EQ(addresses[1].ToString(), CString(u"1.2.3.4"));
        EXPECT_EQ(addresses[2].ToString(), CString(u"10.0.0.1"));
        EXPECT_EQ(resolver.Asked(), std::vector<std::string>{"search.example"});
    }
    {
        FakeAddressResolver resolver(true, {});
        CArray<CIPAddr> addresses;
        addresses.Add(CIPAddr());
        EXPECT_TRUE(LookupDomainIPs(u"empty.example", addresses));
        EXPECT_TRUE(addresses.IsEmpty());
    }
    {
        FakeAddressResolver resolver(true, {"1.2.3.4", "not an address"});
        CArray<CIPAddr> addresses;
        EXPECT_FALSE(LookupDomainIPs(u"odd.example", addresses));
    }
    {
        FakeAddressResolver resolver(false, {});
        CLogCapture log;
        CArray<CIPAddr> addresses;
        EXPECT_FALSE(LookupDomainIPs(u"nowhere.example", addresses));
        EXPECT_NE(log.Text().find("failed in gethostbyname( nowhere.example )"), std::string::npos) << log.Text();
    }
    CArray<CIPAddr> addresses;
    EXPECT_FALSE(LookupDomainIPs(CString(u'x', 5000), addresses)); // too long for the lookup
}

TEST(GoogleHostData, SystemLookupAnswersEachAddressOnce) {
    // A numeric name needs no name server.
    std::vector<std::string> addresses;
    ASSERT_TRUE(LookupIPv4WithSystem("127.0.0.2", addresses));
    EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.2"});
    EXPECT_FALSE(LookupIPv4WithSystem("", addresses));
}

TEST(GoogleHostData, ResolveDefaultServersAsksTheSearchHost) {
    ScopedEnv host("VARNOLT_SEARCH_HOST", "search.test");
    EXPECT_EQ(GetSearchHost(), CString(u"search.test"));
    CGoogleHostData d;
    d.m_arrHosts = Hosts({u"9.9.9.9"});
    {
        FakeAddressResolver resolver(true, {"127.0.0.1", "127.0.0.2"});
        ASSERT_TRUE(d.ResolveDefaultServers());
        EXPECT_EQ(d.m_arrHosts, Hosts({u"127.0.0.1", u"127.0.0.2"}));
        EXPECT_EQ(resolver.Asked(), std::vector<std::string>{"search.test"});
    }
    FakeAddressResolver failing(false, {});
    EXPECT_FALSE(d.ResolveDefaultServers());
    EXPECT_TRUE(d.m_arrHosts.IsEmpty());
}

TEST(GoogleHostData, ServiceMustBeHttpsOrOnThisMachine) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://service.example/list?", true},
        {"http://127.0.0.1:8080/list?", true},
        {"http://127.0.0.3/list?", true},
        {"http://localhost/list?", true},
        {"http://[::1]:9/list?", true},
        {"http://service.example/list?", false},
        {"http://127.0.0.1.example.com/list?", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"ftp://127.0.0.1/list", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsAllowedServiceUrl(CString(Utf8ToUtf16(c.url))), c.allowed);
    }
    ScopedEnv none("VARNOLT_SERVICE_URL", nullptr);
    EXPECT_TRUE(GetServiceUrl().IsEmpty()); // no service unless one is configured
    ScopedEnv some("VARNOLT_SERVICE_URL", "http://127.0.0.1:1/x?");
    EXPECT_EQ(GetServiceUrl(), CString(u"http://127.0.0.1:1/x?"));
}

class DownloadJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        m_previous = SetHostResolver([](const std::string&) { return true; });
    }
    void TearDown() override {
        JoinDownloadThreads();
        SetHostResolver(m_previous);
    }

    static bool WaitUntilEnded(const CDownloadJob& job) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (job.IsRunning()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    CString Url(const std::string& path) const { return CString(Utf8ToUtf16(m_server.Url(path))); }

    TestServer m_server;
    HostResolver m_previous;
};

TEST_F(DownloadJobTest, FetchesTheServiceReplyOnItsOwnThread) {
    m_server.Serve("/list", TestServer::Reply("4\n7\na000001\n", 200, "text/plain"));
    auto job = std::make_shared<CDownloadJob>(Url("/list?gp=1&"));
    ASSERT_TRUE(CDownloadJob::Start(job));
    ASSERT_TRUE(WaitUntilEnded(*job));
    EXPECT_EQ(job->m_strResult, CString(u"4\n7\na000001\n"));
    EXPECT_EQ(m_server.Requests().at(0).query, "gp=1&");
    EXPECT_EQ(m_server.Requests().at(0).Header("User-Agent"), "TQL Submit Spider");
}

TEST_F(DownloadJobTest, ErrorReplyGivesAnEmptyResult) {
    m_server.Serve("/list", TestServer::Reply("4\n7\na000001\n", 500));
    auto job = std::make_shared<CDownloadJob>(Url("/list"));
    ASSERT_TRUE(CDownloadJob::Start(job));
    ASSERT_TRUE(WaitUntilEnded(*job));
    EXPECT_TRUE(job->m_strResult.IsEmpty());
}

TEST_F(DownloadJobTest, AbandonedJobLivesUntilItsThreadEnds) {
    m_server.Hold("/list");
    std::weak_ptr<CDownloadJob> watch;
    {
        auto job = std::make_shared<CDownloadJob>(Url("/list"));
        watch = job;
        ASSERT_TRUE(CDownloadJob::Start(job));
        EXPECT_TRUE(job->IsRunning());
        ASSERT_TRUE(m_server.WaitForRequests(1, 10s));
        job->Abort(); // the waiter gives up and lets go of its share
    }
    // The thread still owns the job until it has been joined.
    EXPECT_FALSE(watch.expired());
    JoinDownloadThreads();
    EXPECT_TRUE(watch.expired());
}

TEST_F(DownloadJobTest, AJobWhoseThreadCannotStartIsNotRunning) {
    auto job = std::make_shared<CDownloadJob>(Url("/list"));
    RefusedThreadStarts refused;
    EXPECT_FALSE(CDownloadJob::Start(job));
    EXPECT_EQ(refused.Refused(), 1);
    EXPECT_FALSE(job->IsRunning()) << "the refresh does not wait for it";
    EXPECT_EQ(m_server.Requests().size(), 0u);
}

TEST_F(DownloadJobTest, NullJobEndsAtOnce) {
    DownloadThreadProc(nullptr);
    EXPECT_FALSE(CDownloadJob::Start(nullptr));
}

} // namespace
