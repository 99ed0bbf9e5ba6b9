#include <gtest/gtest.h>

#include <string>

#include "lib/src/Tovan/PathUtil.h"
#include "support/TempDir.h"

namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(PathUtil, PathJoinNeitherDoublesNorDropsTheSeparator) {
    struct Case {
        std::u16string folder, name, expected;
    };
    const Case cases[] = {
        {u"/a/", u"/b", u"/a/b"}, {u"/a/", u"b", u"/a/b"}, {u"/a/", u"", u"/a/"},
        {u"/a", u"", u"/a/"},     {u"/a", u"b", u"/a/b"},  {u"/a", u"/b", u"/a/b"},
        {u"", u"b", u"b"},        {u"", u"", u""},         {u"/a/", u"//b", u"/a//b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.folder) + " + " + Narrow(c.name));
        EXPECT_EQ(PathJoin(CString(c.folder), CString(c.name)).str(), c.expected);
    }
}

TEST(PathUtil, GetFileNamePartSkipsFinalSeparators) {
    struct Case {
        std::u16string path;
        int expected;
    };
    const Case cases[] = {
        {u"/a/dir/", 3}, {u"/a/b.txt", 3}, {u"file", 0}, {u"/", 0}, {u"a//b", 3}, {u"/x", 1}, {u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(GetFileNamePart(CString(c.path)), c.expected);
    }
}

TEST(PathUtil, SplitPathKeepsFolderSeparator) {
    struct Case {
        std::u16string path, folder, name;
    };
    const Case cases[] = {
        {u"/dir/file.txt", u"/dir/", u"file.txt"},
        {u"file", u"", u"file"},
        {u"/dir/", u"/dir/", u""},
        {u"a//b", u"a//", u"b"},
        {u"/dir/*.*", u"/dir/", u"*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        CString folder, name;
        SplitPath(CString(c.path), folder, name);
        EXPECT_EQ(folder.str(), c.folder);
        EXPECT_EQ(name.str(), c.name);
    }
}

TEST(PathUtil, GetParentFolderStopsAtTheRoot) {
    struct Case {
        std::u16string path, expected;
    };
    const Case cases[] = {
        {u"/a/b", u"/a"}, {u"/a", u"/"}, {u"/", u"/"}, {u"a", u"a"}, {u"/a/b/", u"/a/b"}, {u"a/b", u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(GetParentFolder(CString(c.path)).str(), c.expected);
    }
}

TEST(PathUtil, GetPathFolderIgnoresFinalSeparator) {
    struct Case {
        std::u16string path, expected;
    };
    const Case cases[] = {
        {u"/usr/bin/varnolt", u"/usr/bin"}, {u"/a/b/", u"/a"}, {u"file", u""}, {u"/file", u""}, {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(GetPathFolder(CString(c.path)).str(), c.expected);
    }
}

TEST(PathUtil, QueryFileSizeAndIsDirectoryOnDisk) {
    TempDir dir;
    WriteFileBytes(dir.File("five"), "12345");
    EXPECT_EQ(QueryFileSize(dir.WFile("five")), 5);
    EXPECT_EQ(QueryFileSize(dir.WFile("missing")), -1);

    struct Case {
        const char* name;
        CString path;
        bool expected;
    };
    const Case cases[] = {
        {"folder", dir.WPath(), true},
        {"folder with final slash", dir.WPath() + u"/", true},
        {"root", CString(u"/"), true},
        {"file", dir.WFile("five"), false},
        {"missing", dir.WFile("missing"), false},
        {"empty", CString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDirectory(c.path), c.expected);
    }
}

} // namespace
