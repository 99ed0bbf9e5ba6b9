#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/src/Tovan/TFile.h"
#include "support/TempDir.h"

namespace {

TEST(TFile, TextModeWritesEveryLineFeedAsCrLf) {
    struct Case {
        const char* name;
        std::string written;
        std::string onDisk;
    };
    const Case cases[] = {
        {"plain lines", "a\nb\n", "a\r\nb\r\n"}, {"existing CR LF gains a CR", "a\r\nb", "a\r\r\nb"},
        {"lone CR untouched", "a\rb", "a\rb"},   {"only line feeds", "\n\n", "\r\n\r\n"},
        {"no line feed", "abc", "abc"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTFile file;
        ASSERT_TRUE(file.Open(dir.WFile("out.txt"), u"wt"));
        EXPECT_TRUE(file.WriteString(c.written));
        file.Close();
        EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), c.onDisk);
    }
}

TEST(TFile, TextModeReadsCrLfAsLineFeedAndStopsAt1A) {
    struct Case {
        const char* name;
        std::string onDisk;
        std::string read;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\nb\n"},
        {"lone CR kept", "a\rb", "a\rb"},
        {"CR at end kept", "a\r", "a\r"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"lone LF kept", "a\nb", "a\nb"},
        {"1A ends the text",
         "ab\x1A"
         "cd\r\n",
         "ab"},
        {"1A first",
         "\x1A"
         "abc",
         ""},
        {"CR before 1A kept", "a\r\x1A\n", "a\r"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir.File("in.txt"), c.onDisk);
        CTFile file;
        ASSERT_TRUE(file.Open(dir.WFile("in.txt"), u"rt"));
        std::string text;
        EXPECT_TRUE(file.ReadAll(text, 1024));
        EXPECT_EQ(text, c.read);
    }
}

TEST(TFile, BinaryModePassesBytesUnchanged) {
    const std::string bytes("a\nb\r\nc\x1A"
                            "d\0e\r",
                            11);
    TempDir dir;
    CTFile file;
    ASSERT_TRUE(file.Open(dir.WFile("bin"), u"wb"));
    EXPECT_FALSE(file.IsTextMode());
    EXPECT_TRUE(file.Write(bytes.data(), bytes.size()));
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("bin")), bytes);

    ASSERT_TRUE(file.Open(dir.WFile("bin"), u"rb"));
    std::string read;
    EXPECT_TRUE(file.ReadAll(read, bytes.size()));
    EXPECT_EQ(read, bytes);
}

TEST(TFile, ModesWithoutBAreTextAsInTheRunTime) {
    struct Case {
        const char* name;
        const char16_t* mode;
        bool text;
    };
    const Case cases[] = {
        {"wt", u"wt", true},  {"w", u"w", true},      {"at+", u"at+", true},
        {"wb", u"wb", false}, {"w+b", u"w+b", false}, {"ab", u"ab", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTFile file;
        ASSERT_TRUE(file.Open(dir.WFile("m.txt"), c.mode));
        EXPECT_EQ(file.IsTextMode(), c.text);
    }
}

TEST(TFile, AppendInTextModeKeepsEarlierBytes) {
    TempDir dir;
    WriteFileBytes(dir.File("log.txt"), "x\r\n");
    CTFile file;
    ASSERT_TRUE(file.Open(dir.WFile("log.txt"), u"at+"));
    EXPECT_TRUE(file.WriteString("y\n"));
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("log.txt")), "x\r\ny\r\n");
}

TEST(TFile, ReadAllRefusesFileLargerThanLimit) {
    TempDir dir;
    WriteFileBytes(dir.File("ten"), "0123456789");
    CTFile file;
    std::string out;
    ASSERT_TRUE(file.Open(dir.WFile("ten"), u"rb"));
    EXPECT_FALSE(file.ReadAll(out, 9));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(file.Open(dir.WFile("ten"), u"rb"));
    EXPECT_TRUE(file.ReadAll(out, 10));
    EXPECT_EQ(out, "0123456789");
}

TEST(TFile, FailedOpenKeepsPreviousPathAndNoHandle) {
    TempDir dir;
    CTFile file;
    ASSERT_TRUE(file.Open(dir.WFile("first.txt"), u"wt"));
    EXPECT_EQ(file.GetPath(), dir.WFile("first.txt"));

    EXPECT_FALSE(file.Open(dir.WFile("missing/folder/x.txt"), u"wt"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), dir.WFile("first.txt"));
    EXPECT_FALSE(file.WriteString("x"));

    EXPECT_FALSE(file.Open(dir.WFile("first.txt"), u"q"));
    EXPECT_FALSE(file.IsOpen());
}

TEST(TFile, UnicodePathIsUtf8OnDisk) {
    TempDir dir;
    CTFile file;
    ASSERT_TRUE(file.Open(dir.WPath() + u"/K\u00FCche.txt", u"wb"));
    EXPECT_TRUE(file.WriteString("ok"));
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("K\xC3\xBC"
                                     "che.txt")),
              "ok");
}

// A report table arrives as one large text: the translation must hold across every block the
// write goes out in, and a line feed that ends the input must become CR LF too.
TEST(TFile, LargeTextWriteTranslatesEveryLineFeed) {
    std::string table;
    for (int row = 0; row < 20000; ++row)
        table += "<tr><td>" + std::to_string(row) + "</td></tr>\n" + (row % 7 == 0 ? "\n" : "");
    // Lines longer than the translation block, and line feeds at its edges.
    table += std::string(150000, 'x') + "\n\n\n" + std::string(65535, 'y') + "\n" + std::string(65534, 'z') + "\n\n";
    TempDir dir;
    CTFile file;
    ASSERT_TRUE(file.Open(dir.WFile("report.html"), u"wt"));
    EXPECT_TRUE(file.WriteString(table));
    EXPECT_TRUE(file.Flush());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("report.html")), CTFile::EncodeTextMode(table));
}

// A full disk: the bytes of a short write wait in the stream's buffer, so only the flush or the
// close finds out, and a write that failed earlier must still fail the close.
TEST(TFile, CloseReportsWritesThatNeverReachedTheDisk) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const std::string row = "<tr><td>red shoes</td><td>1,234</td></tr>\n";
    std::string table;
    while (table.size() < (1 << 20))
        table += row;

    struct Case {
        const char* name;
        std::function<void(CTFile&)> write;
    };
    const Case cases[] = {
        {"short write, then close", [&](CTFile& f) { EXPECT_TRUE(f.WriteString(row)); }},
        {"short write, then flush",
         [&](CTFile& f) {
             EXPECT_TRUE(f.WriteString(row));
             EXPECT_FALSE(f.Flush());
         }},
        {"large write fails at once", [&](CTFile& f) { EXPECT_FALSE(f.WriteString(table)); }},
        {"failed write, then nothing to write",
         [&](CTFile& f) {
             EXPECT_FALSE(f.WriteString(table));
             EXPECT_FALSE(f.Write("", 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char16_t* mode : {u"wt", u"wb"}) {
            CTFile file;
            ASSERT_TRUE(file.Open(CString(u"/dev/full"), mode));
            c.write(file);
            EXPECT_FALSE(file.Close());
        }
    }
}

TEST(TFile, CloseOfAGoodFileSucceedsAndStartsOver) {
    TempDir dir;
    CTFile file;
    EXPECT_TRUE(file.Close()); // nothing open, nothing lost
    ASSERT_TRUE(file.Open(dir.WFile("a.txt"), u"wt"));
    EXPECT_TRUE(file.WriteString("a\n"));
    EXPECT_TRUE(file.Close());
    if (access("/dev/full", W_OK) == 0) {
        // An earlier file's failure does not follow the object to the next file.
        ASSERT_TRUE(file.Open(CString(u"/dev/full"), u"wt"));
        file.WriteString("x");
        EXPECT_FALSE(file.Close());
        ASSERT_TRUE(file.Open(dir.WFile("b.txt"), u"wt"));
        EXPECT_TRUE(file.WriteString("b"));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "a\r\n");
}

TEST(TFile, TextModeHelpersInvertEachOther) {
    const std::string texts[] = {"", "a\nb\n", "\n", "no breaks", "a\rb\n\r", "a\r\nb"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(CTFile::DecodeTextMode(CTFile::EncodeTextMode(t)), t);
    }
}

TEST(TFile, AReplacingFileAppearsOnlyWhenClosedWhole) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(CTFile&)> end;
        int64_t diskLimit; // bytes that fit; negative: no limit
        std::string expected;
    };
    const Case cases[] = {
        {"closed", [](CTFile& f) { EXPECT_TRUE(f.Close()); }, -1, "new\r\nlines\r\n"},
        {"abandoned", [](CTFile& f) { f.Abandon(); }, -1, "old"},
        {"destroyed without a close", [](CTFile&) {}, -1, "old"},
        {"a full disk", [](CTFile& f) { EXPECT_FALSE(f.Close()); }, 5, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir.File("f.txt"), "old");
        const int64_t previous = SetAtomicWriteLimit(c.diskLimit);
        {
            CTFile file;
            ASSERT_TRUE(file.OpenReplacing(dir.WFile("f.txt"), u"wt"));
            EXPECT_TRUE(file.WriteString("new\nlines\n"));
            EXPECT_EQ(ReadFileBytes(dir.File("f.txt")), "old");
            c.end(file);
        }
        SetAtomicWriteLimit(previous);
        EXPECT_EQ(ReadFileBytes(dir.File("f.txt")), c.expected);
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"f.txt"});
    }
}

TEST(TFile, ReplacingRefusesWhatOpeningForWritingWouldRefuse) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    CTFile file;
    EXPECT_FALSE(file.OpenReplacing(dir.WFile("folder"), u"wt"));
    EXPECT_FALSE(file.OpenReplacing(u"/dev/null", u"wb")); // a device is never replaced
    EXPECT_FALSE(file.OpenReplacing(dir.WFile("f"), u"rt"));
    EXPECT_FALSE(file.OpenReplacing(dir.WFile("f"), u"a"));
    EXPECT_FALSE(file.OpenReplacing(dir.WFile("missing/f"), u"wt"));
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"folder"});
}

// Only CR LF loses its CR; a lone CR, CRs in a row and a CR at the very end stay.
TEST(TFile, TextModeDecodeDropsOnlyTheCrOfCrLf) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},   {"\r\r\n\r", "\r\n\r"}, {"\r", "\r"},           {"x\r\n\r\ny", "x\n\ny"},
        {"\ra\rb\r\n", "\ra\rb\n"}, {"\r\n", "\n"},         {"no cr\n", "no cr\n"}, {"cut\r\n\x1A\r\nafter", "cut\n"},
    };
    for (const auto& [raw, text] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(CTFile::DecodeTextMode(raw), text);
    }
}

} // namespace
