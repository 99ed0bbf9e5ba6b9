#include "lib/src/Tovan/FileCopy.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Utf.h"
#include "support/TempDir.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(FileCopy, CopiesAndOverwritesEvenAReadOnlyDestination) {
    TempDir dir;
    WriteFileBytes(dir.File("src"), std::string(200000, 'x') + "end");
    ASSERT_TRUE(CopyRegularFile(dir.WFile("src"), dir.WFile("new")));
    EXPECT_EQ(ReadFileBytes(dir.File("new")), ReadFileBytes(dir.File("src")));

    WriteFileBytes(dir.File("old"), std::string(300000, 'o'));
    chmod(dir.File("old").c_str(), 0444);
    ASSERT_TRUE(CopyRegularFile(dir.WFile("src"), dir.WFile("old")));
    EXPECT_EQ(ReadFileBytes(dir.File("old")), ReadFileBytes(dir.File("src")));
    EXPECT_EQ(ModeOf(dir.File("old")), 0644u);
}

TEST(FileCopy, NeverTruncatesItsOwnSource) {
    TempDir dir;
    WriteFileBytes(dir.File("src"), "keep me");
    ASSERT_EQ(link(dir.File("src").c_str(), dir.File("hard").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("src").c_str(), dir.File("soft").c_str()), 0);
    for (const char* name : {"src", "hard", "soft"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CopyRegularFile(dir.WFile("src"), dir.WFile(name)));
        EXPECT_EQ(ReadFileBytes(dir.File("src")), "keep me");
    }
}

TEST(FileCopy, OnlyRegularFilesAreCopiedAndNothingWaits) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    WriteFileBytes(dir.File("src"), "data");
    struct Case {
        const char* name;
        std::string source;
        std::string destination;
    };
    const Case cases[] = {
        {"missing source", dir.File("missing"), dir.File("a")},
        {"FIFO source without a writer", dir.File("fifo"), dir.File("b")},
        {"folder source", dir.path(), dir.File("c")},
        {"device source", "/dev/zero", dir.File("d")},
        {"FIFO destination without a reader", dir.File("src"), dir.File("fifo")},
        {"folder destination", dir.File("src"), dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CopyRegularFile(FromNativePath(c.source), FromNativePath(c.destination)));
    }
}

TEST(FileCopy, AWriteThatFailsIsReported) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full";
    TempDir dir;
    WriteFileBytes(dir.File("src"), "data");
    EXPECT_FALSE(CopyRegularFile(dir.WFile("src"), u"/dev/full"));
}

TEST(FileCopy, ACopyCutShortLeavesTheEarlierFileWhole) {
    TempDir dir;
    WriteFileBytes(dir.File("src"), std::string(200000, 'n'));
    WriteFileBytes(dir.File("dst"), "earlier");
    const int64_t previous = SetAtomicWriteLimit(100000);
    EXPECT_FALSE(CopyRegularFile(dir.WFile("src"), dir.WFile("dst")));
    SetAtomicWriteLimit(previous);
    EXPECT_EQ(ReadFileBytes(dir.File("dst")), "earlier");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"dst", "src"}));
}

TEST(FileCopy, MakeOwnerWritableTouchesRegularFilesOnly) {
    TempDir dir;
    WriteFileBytes(dir.File("f"), "x");
    chmod(dir.File("f").c_str(), 0400);
    MakeOwnerWritable(dir.WFile("f"));
    EXPECT_EQ(ModeOf(dir.File("f")), 0600u);
    chmod(dir.File("f").c_str(), 0444);
    ASSERT_EQ(symlink(dir.File("f").c_str(), dir.File("link").c_str()), 0);
    MakeOwnerWritable(dir.WFile("link")); // a link is not followed
    EXPECT_EQ(ModeOf(dir.File("f")), 0444u);
    MakeOwnerWritable(dir.WFile("missing"));
}

} // namespace
