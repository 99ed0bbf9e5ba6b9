// The order of the calls that make a save durable: the file's bytes and its fsync before the
// rename, the folder's fsync after it. Linked with --wrap=write,--wrap=fsync,--wrap=rename, so
// every such call of our code passes through the recorder below first.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/PrjStatData.h"
#include "platform/AtomicFile.h"
#include "support/TempDir.h"

namespace {

std::mutex g_lock;
std::string g_folder; // calls on entries of this folder are recorded; none while empty
std::vector<std::string> g_calls;

std::string PathOfFd(int fd) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof(link) - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

// A path as the folder sees it: "." for the folder, a temporary file's random part as "*".
std::string Shown(const std::string& path) {
    if (path == g_folder)
        return ".";
    std::string name = path.substr(g_folder.size() + 1);
    const size_t tmp = name.rfind(".tmp");
    if (tmp != std::string::npos && name.size() == tmp + 10)
        name = name.substr(0, tmp + 4) + "*";
    return name;
}

void Record(const char* call, const std::string& path, const std::string& to = std::string()) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_folder.empty() || path.compare(0, g_folder.size(), g_folder) != 0)
        return;
    std::string line = std::string(call) + " " + Shown(path);
    if (!to.empty())
        line += " " + Shown(to);
    // A file written in several pieces is one write here.
    if (g_calls.empty() || g_calls.back() != line)
        g_calls.push_back(line);
}

// Records the calls on the entries of one folder while it lives.
class CallRecorder {
public:
    explicit CallRecorder(const std::string& folder) {
        std::lock_guard<std::mutex> lock(g_lock);
        char real[PATH_MAX];
        g_folder = ::realpath(folder.c_str(), real) ? real : folder;
        g_calls.clear();
    }
    ~CallRecorder() {
        std::lock_guard<std::mutex> lock(g_lock);
        g_folder.clear();
    }
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_calls;
    }
};

std::string Absolute(const char* path) {
    char real[PATH_MAX];
    return ::realpath(path, real) ? real : path;
}

} // namespace

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    Record("write", PathOfFd(fd));
    return __real_write(fd, data, size);
}
int __wrap_fsync(int fd) {
    Record("fsync", PathOfFd(fd));
    return __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to) {
    // The folder part is resolved as the links of the open files are.
    const std::string a = from, b = to;
    const auto resolved = [](const std::string& p) {
        const size_t slash = p.rfind('/');
        return slash == std::string::npos ? p : Absolute(p.substr(0, slash).c_str()) + p.substr(slash);
    };
    Record("rename", resolved(a), resolved(b));
    return __real_rename(from, to);
}
}

namespace {

using Calls = std::vector<std::string>;

TEST(DurableWriteOrder, AFileIsWrittenAndSyncedBeforeItsRenameAndTheFolderAfter) {
    TempDir dir;
    CallRecorder recorder(dir.path());
    ASSERT_TRUE(WriteFileAtomic(dir.WFile("host.bin"), "bytes"));
    EXPECT_EQ(recorder.Calls(),
              (Calls{"write host.bin.tmp*", "fsync host.bin.tmp*", "rename host.bin.tmp* host.bin", "fsync ."}));
}

TEST(DurableWriteOrder, RecoveryRenamesTheStatisticsPairOneSyncedRenameAtATime) {
    TempDir dir;
    WriteFileBytes(dir.File("ostat.dat.next"), "new ostat");
    WriteFileBytes(dir.File("prjstat.dat.next"), "new prjstat");
    CallRecorder recorder(dir.path());
    ASSERT_TRUE(RecoverStatFilePair(dir.WFile("ostat.dat"), dir.WFile("prjstat.dat")));
    EXPECT_EQ(recorder.Calls(),
              (Calls{"rename ostat.dat.next ostat.dat", "fsync .", "rename prjstat.dat.next prjstat.dat", "fsync ."}));
}

TEST(DurableWriteOrder, APairCommitMakesEachStepDurableBeforeTheNext) {
    TempDir dir;
    CKeywordStatData stat;
    stat.m_mapKeywords[u"shoes"].m_nTotalResults = 12;
    stat.BuildDomainStats();
    CPrjStatData prj;
    CStatFilePair pair;
    CallRecorder recorder(dir.path());
    ASSERT_TRUE(pair.WriteKeywordStat(stat, dir.WFile("ostat.dat"), prj));
    ASSERT_TRUE(pair.WritePrjStat(prj, dir.WFile("prjstat.dat")));
    ASSERT_TRUE(pair.Commit());
    EXPECT_EQ(recorder.Calls(), (Calls{
                                    "write ostat.dat.next.tmp*",
                                    "fsync ostat.dat.next.tmp*",
                                    "write prjstat.dat.next.tmp*",
                                    "fsync prjstat.dat.next.tmp*",
                                    "rename ostat.dat.next.tmp* ostat.dat.next",
                                    "fsync .",
                                    "rename prjstat.dat.next.tmp* prjstat.dat.next",
                                    "fsync .",
                                    "rename ostat.dat.next ostat.dat",
                                    "fsync .",
                                    "rename prjstat.dat.next prjstat.dat",
                                    "fsync .",
                                }));
}

} // namespace
