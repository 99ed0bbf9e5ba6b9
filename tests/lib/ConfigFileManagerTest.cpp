#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/src/Tovan/ConfigFileManager.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/CrashLoop.h"
#include "support/ErrorLogSwitch.h"
#include "support/TempDir.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(VARNOLT_FIXTURES) + "/config/" + name; }

CString W(const std::string& path) { return FromNativePath(path); }

// The tree as one line: values as key=value; children as name{...}, every node of a same-name
// chain in turn, so a test can compare a whole parse at once.
std::string Dump(const CConfigNode& node) {
    std::string out;
    for (const auto& [key, value] : node.GetValues())
        out += key + "=" + value + ";";
    for (const auto& child : node.GetChildren())
        for (const CConfigNode* n = child.get(); n; n = n->GetNext())
            out += n->GetName() + "{" + Dump(*n) + "}";
    return out;
}

std::string ParseMessage(int line, const std::string& msg) {
    return "failed in parsing data file , line:" + std::to_string(line) + ". msg: " + msg;
}

enum class Outcome { Loads, Fails, Throws };

struct LoadResult {
    Outcome outcome = Outcome::Loads;
    std::string message;
};

LoadResult LoadInto(CConfigFileManager& manager, const TempDir& dir, const std::string& text) {
    const std::string path = dir.File("case.ml");
    WriteFileBytes(path, text);
    LoadResult result;
    try {
        result.outcome = manager.Load(W(path)) ? Outcome::Loads : Outcome::Fails;
    } catch (const CTException& e) {
        result.outcome = Outcome::Throws;
        result.message = e.what();
    }
    return result;
}

struct ParseCase {
    const char* input;
    bool strict;
    Outcome outcome;
    const char* tree; // Dump of the root after the load (Loads and Fails)
    const char* msg;  // message of the exception (Throws)
    int line;         // line number in that message
};

const ParseCase kParseCases[] = {
    {"", true, Outcome::Loads, "", "", 0},
    {"\xEF\xBB\xBF", true, Outcome::Loads, "", "", 0},
    {"<Project>\n\tName=a\n</PROJECT>\n", true, Outcome::Loads, "project{name=a;}", "", 0},
    {"Version=1\nversion=2\n", true, Outcome::Loads, "version=1;version=2;", "", 0},
    {"<project>\nid=1\n</project>\n<other>\n</other>\n<project>\nid=2\n</project>\n", true, Outcome::Loads,
     "project{id=1;}project{id=2;}other{}", "", 0},
    {"<a><b>x=1</b></a>", true, Outcome::Loads, "a{b{x=1</b></a>;}}", "", 0},
    {"<a>\n<b>\nx=1\n</b>\n</a>\n", true, Outcome::Loads, "a{b{x=1;}}", "", 0},
    {"a=1 # note\n", true, Outcome::Loads, "a=1;", "", 0},
    {"a=x\\#y\n", true, Outcome::Loads, "a=x\\#y;", "", 0},
    {"a=x\\\\#c\n", true, Outcome::Loads, "a=x\\\\;", "", 0},
    {"a=\n", true, Outcome::Loads, "a=;", "", 0},
    {"=v\n", true, Outcome::Loads, "=v;", "", 0},
    {"key  junk here = value\n", true, Outcome::Loads, "key=value;", "", 0},
    {"a=  spaced \t \n", true, Outcome::Loads, "a=spaced \t;", "", 0},
    {"a=1\rb=2\n", true, Outcome::Loads, "a=1;b=2;", "", 0},
    {"#comment\n  \t# indented\na=1", true, Outcome::Loads, "a=1;", "", 0},
    {"<?xml version=\"1.0\"?>\n<!-- note -->\na=1\n", true, Outcome::Loads, "a=1;", "", 0},
    {"< Project >\na=1\n</ project >\n", true, Outcome::Loads, "project{a=1;}", "", 0},
    {"<project>\nname=a\n", true, Outcome::Loads, "project{name=a;}", "", 0},
    {"<project>\n<inner>\n", true, Outcome::Loads, "project{inner{}}", "", 0},
    {"word\n", true, Outcome::Throws, "", "Invalid char", 0},
    {"a-b=1\n", true, Outcome::Throws, "", "Invalid char", 0},
    {"a=1\nb=2\nc\n", true, Outcome::Throws, "", "Invalid char", 2},
    {"#c\na=1 # n\nword\n", true, Outcome::Throws, "", "Invalid char", 2},
    {"word other\n", true, Outcome::Throws, "", "miss '='", 0},
    {"word other # =\n", true, Outcome::Throws, "", "miss '='", 0},
    {"<project\na=1\n", true, Outcome::Fails, "", "", 0},
    {"<a>\nx=1\n<b\n", true, Outcome::Fails, "a{x=1;}", "", 0},
    {"<project>\n</project\n", true, Outcome::Throws, "", "<> is not match", 1},
    {"<?xml version\n?>\n", true, Outcome::Throws, "", "<> is not match", 0},
    {"<a>\n</b>\n", true, Outcome::Throws, "", "node name b and a are not match", 1},
    {"</x>\n", true, Outcome::Throws, "", "node name x and  are not match", 0},
    {"<name>Sales report</name>", false, Outcome::Loads, "name{=Sales report;}", "", 0},
    {"<d>first<x>in</x>second</d>", false, Outcome::Loads, "d{=first;=second;x{=in;}}", "", 0},
    {"<n>\n  a\\<b = c  \n# note\n</n>", false, Outcome::Loads, "n{=a\\<b = c;}", "", 0},
    {"<n>text\n</m>", false, Outcome::Throws, "", "node name m and n are not match", 1},
};

} // namespace

TEST(ConfigFileManager, ParseTable) {
    TempDir dir;
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(testing::Message() << "input: \"" << c.input << "\" strict " << c.strict);
        CConfigFileManager manager;
        manager.m_bStrict = c.strict ? 1 : 0;
        LoadResult r = LoadInto(manager, dir, c.input);
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.outcome == Outcome::Throws)
            EXPECT_EQ(r.message, ParseMessage(c.line, c.msg));
        else
            EXPECT_EQ(Dump(*manager.GetRootNode()), c.tree);
    }
}

TEST(ConfigFileManager, ByteOrderMarkSetsTheFlag) {
    TempDir dir;
    CConfigFileManager manager;
    LoadInto(manager, dir, "\xEF\xBB\xBF");
    EXPECT_EQ(manager.m_bBOM, 1);
    LoadInto(manager, dir, "a=1\n");
    EXPECT_EQ(manager.m_bBOM, 0);
}

TEST(ConfigFileManager, LoadKeepsCountingLinesFromEarlierLoads) {
    TempDir dir;
    CConfigFileManager manager;
    ASSERT_EQ(LoadInto(manager, dir, "a=1\nb=2\nc=3\n").outcome, Outcome::Loads);
    LoadResult r = LoadInto(manager, dir, "word\n");
    EXPECT_EQ(r.outcome, Outcome::Throws);
    EXPECT_EQ(r.message, ParseMessage(3, "Invalid char"));
}

TEST(ConfigFileManager, SameNameNodesFormAChainInFileOrder) {
    TempDir dir;
    CConfigFileManager manager;
    ASSERT_EQ(LoadInto(manager, dir, "<project>\nid=1\n</project>\n<PROJECT>\nid=2\n</PROJECT>\n").outcome,
              Outcome::Loads);
    CConfigNode* root = manager.GetRootNode();
    ASSERT_EQ(root->GetChildren().size(), 1u);
    CConfigNode* first = root->GetChildNode("Project");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, root->GetChildren()[0].get());
    CConfigNode* second = root->GetChildNode("project", first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(root->GetChildNode("project", second), nullptr);
    EXPECT_EQ(root->GetChildNode("missing"), nullptr);
    int id = 0;
    EXPECT_TRUE(second->GetInt("ID", id));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(second->GetDepth(), 1);
}

TEST(ConfigFileManager, ValueReaders) {
    TempDir dir;
    CConfigFileManager manager;
    ASSERT_EQ(LoadInto(manager, dir,
                       "Version=1\nversion=2\n"
                       "name=\"Shoes \\\"best\\\"\" \n"
                       "bare=plain\\ttext\n"
                       "multi=\"a\\nb\\rc\"\n"
                       "one=\"\n"
                       "trailing=x\\\n")
                  .outcome,
              Outcome::Loads);
    const CConfigNode* root = manager.GetRootNode();

    struct Case {
        const char* key;
        const char* raw;
        const char* utf8;
    };
    const Case cases[] = {
        {"version", "2", "2"},
        {"name", "\"Shoes \"best\"\"", "Shoes \"best\""},
        {"bare", "plainttext", "plainttext"},
        {"multi", "\"a\nb\rc\"", "a\nb\rc"},
        {"one", "\"", "\""},
        {"trailing", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string raw, utf8;
        EXPECT_TRUE(root->GetRawValue(c.key, raw));
        EXPECT_EQ(raw, c.raw);
        EXPECT_TRUE(root->GetStringUtf8(c.key, utf8));
        EXPECT_EQ(utf8, c.utf8);
    }

    std::string keep = "unchanged";
    EXPECT_FALSE(root->GetRawValue("absent", keep));
    EXPECT_FALSE(root->GetStringUtf8("absent", keep));
    EXPECT_EQ(keep, "unchanged");
    CString wide = CString(u"unchanged");
    EXPECT_FALSE(root->GetString("absent", wide));
    EXPECT_EQ(wide, u"unchanged");
}

TEST(ConfigFileManager, IntegerReadsSaturate) {
    struct Case {
        const char* value;
        int asInt;
        int64_t asInt64;
        bool int64Throws;
    };
    const Case cases[] = {
        {"42", 42, 42, false},
        {"  -17xyz", -17, -17, false},
        {"+8", 8, 8, false},
        {"abc", 0, 0, true},
        {"", 0, 0, true},
        {"2147483647", INT_MAX, INT_MAX, false},
        {"2147483648", INT_MAX, 2147483648LL, false},
        {"-2147483648", INT_MIN, INT_MIN, false},
        {"-2147483649", INT_MIN, -2147483649LL, false},
        {"99999999999999999999999", INT_MAX, INT64_MAX, false},
        {"9223372036854775807", INT_MAX, INT64_MAX, false},
        {"9223372036854775808", INT_MAX, INT64_MAX, false},
        {"-9223372036854775808", INT_MIN, INT64_MIN, false},
        {"-9223372036854775809", INT_MIN, INT64_MIN, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CConfigFileManager manager;
        ASSERT_EQ(LoadInto(manager, dir, std::string("<n>\nv=") + c.value + "\n</n>\n").outcome, Outcome::Loads);
        const CConfigNode* node = manager.GetRootNode()->GetChildNode("n");
        ASSERT_NE(node, nullptr);
        int i = 12345;
        EXPECT_TRUE(node->GetInt("v", i));
        EXPECT_EQ(i, c.asInt);
        int64_t i64 = 12345;
        if (c.int64Throws) {
            try {
                node->GetInt64("v", i64);
                ADD_FAILURE() << "no exception";
            } catch (const CTException& e) {
                EXPECT_STREQ(e.what(), "failed in reading n->v");
            }
            EXPECT_EQ(i64, 12345);
        } else {
            EXPECT_TRUE(node->GetInt64("v", i64));
            EXPECT_EQ(i64, c.asInt64);
        }
    }
    CConfigFileManager manager;
    int keep = 5;
    int64_t keep64 = 6;
    EXPECT_FALSE(manager.GetRootNode()->GetInt("absent", keep));
    EXPECT_FALSE(manager.GetRootNode()->GetInt64("absent", keep64));
    EXPECT_EQ(keep, 5);
    EXPECT_EQ(keep64, 6);
}

TEST(ConfigFileManager, ListSplitting) {
    struct Case {
        const char* value;
        bool ok;
        std::vector<std::u16string> items;
    };
    const std::vector<Case> cases = {
        {"\"red shoes\" \"blue shoes\" ", true, {u"red shoes", u"blue shoes"}},
        {"", true, {}},
        {"plain words", true, {}},
        {"\"\" \"x\"", true, {u"", u"x"}},
        {"\"say \\\"hi\\\"\" \"a \\# b\" \"c\\\\\"", true, {u"say \"hi\"", u"a # b", u"c\\"}},
        {"\"line\\none\" \"\xC3\xBC\xE6\x97\xA5\"", true, {u"line\none", u"\u00FC\u65E5"}},
        {"junk \"a\" junk \"b\"", true, {u"a", u"b"}},
        {"\"a\" \"b", false, {u"a"}},
        {"\\\"a\" \"b\"", false, {u" "}},
        // Items longer than a vector block, and broken UTF-8 cut at a quote or an escape.
        {"\"a keyword phrase of more than sixteen bytes\" \"\xE2\" \"\xFF\\\"\xC3\"",
         true,
         {u"a keyword phrase of more than sixteen bytes", u"\uFFFD", u"\uFFFD\"\uFFFD"}},
        {"\"ascii then \xC3\xBC after sixteen bytes\"", true, {u"ascii then \u00FC after sixteen bytes"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CConfigFileManager manager;
        ASSERT_EQ(LoadInto(manager, dir, std::string("list=") + c.value + "\n").outcome, Outcome::Loads);
        CStringArray items;
        items.Add(CString(u"stale"));
        EXPECT_EQ(manager.GetRootNode()->GetStringArray("list", items), c.ok);
        std::vector<std::u16string> got;
        for (const CString& s : items)
            got.push_back(s.str());
        EXPECT_EQ(got, c.items);
    }
    CConfigFileManager manager;
    CStringArray items;
    items.Add(CString(u"stale"));
    EXPECT_FALSE(manager.GetRootNode()->GetStringArray("absent", items));
    EXPECT_TRUE(items.IsEmpty());
}

TEST(ConfigFileManager, WriterProducesTheExactLayout) {
    TempDir dir;
    const std::string path = dir.File("out.ml");
    {
        CConfigFileManager manager;
        manager.m_bBOM = 1;
        ASSERT_TRUE(manager.OpenForWrite(W(path)));
        CConfigNode* root = manager.GetRootNode();
        root->WriteInt("version", 3);
        root->WriteString("name", CString(u"Shoes \"best\" <1> #2"));
        root->WriteStringUtf8("note", "line1\nline2\\end");
        CConfigNode* project = root->AddChildNode("project");
        project->WriteRawValue("id", "7");
        CStringArray keywords;
        keywords.Add(CString(u"red shoes"));
        keywords.Add(CString(u"blue shoes"));
        project->WriteStringArray("keywords", keywords);
        CConfigNode* region = project->AddChildNode("region");
        region->WriteRawValue("code", "US");
        region->WriteCloseTag();
        project->WriteCloseTag();
        root->WriteStringList("tags", {});
        manager.Close();
    }
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(Fixture("written-layout-bom.ml")));
}

TEST(ConfigFileManager, StringArrayItemsAreWrittenAsTheirEscapedUtf8) {
    struct Case {
        std::u16string item;
        std::string written;
    };
    const std::vector<Case> cases = {
        {u"a keyword phrase of more than sixteen units", "a keyword phrase of more than sixteen units"},
        {u"", ""},
        {u"\u00FCber \u65E5", "\xC3\xBC"
                              "ber \xE6\x97\xA5"},
        {u"say \"hi\" <b> #1 \\ \n\r", "say \\\"hi\\\" \\<b\\> \\#1 \\\\ \\n\\r"},
        // A lone half of a pair is the replacement character.
        {std::u16string(u"x\xD800y"), "x\xEF\xBF\xBDy"},
        // The zero is dropped before the item is converted, which joins the two halves.
        {std::u16string(u"\xD83D\0\xDE00", 3), "\xF0\x9F\x98\x80"},
        {std::u16string(u"\x1A\u00FC\0", 3), "\xC3\xBC"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8String(CString(c.item)));
        const std::string path = dir.File("array.ml");
        {
            CConfigFileManager manager;
            ASSERT_TRUE(manager.OpenForWrite(W(path)));
            CStringArray items;
            items.Add(CString(c.item));
            items.Add(CString(u"next"));
            manager.GetRootNode()->WriteStringArray("list", items);
            manager.Close();
        }
        EXPECT_EQ(ReadFileBytes(path), "\tlist=\"" + c.written + "\" \"next\" \r\n");
    }
}

TEST(ConfigFileManager, ValuesRoundTrip) {
    const std::vector<std::u16string> texts = {
        u"quote \" less < greater > hash # backslash \\",
        u"\\",
        u"ends with backslash \\",
        u"\"fully quoted\"",
        u"line\nfeed and\r\ncrlf and\rcr",
        u"  padded with blanks  ",
        u"\tleading tab",
        u"\u00FCber \u65E5\u672C \U0001F600",
        u"",
    };
    TempDir dir;
    const std::string path = dir.File("round.ml");
    {
        CConfigFileManager manager;
        ASSERT_TRUE(manager.OpenForWrite(W(path)));
        CConfigNode* node = manager.GetRootNode()->AddChildNode("values");
        CStringArray all;
        std::vector<std::string> allUtf8;
        for (size_t i = 0; i < texts.size(); ++i) {
            node->WriteString("s" + std::to_string(i), CString(texts[i]));
            node->WriteStringUtf8("u" + std::to_string(i), ToUtf8String(CString(texts[i])));
            all.Add(CString(texts[i]));
            allUtf8.push_back(ToUtf8String(CString(texts[i])));
        }
        node->WriteStringArray("array", all);
        node->WriteStringList("list", allUtf8);
        node->WriteCloseTag();
        manager.Close();
    }
    CConfigFileManager manager;
    ASSERT_TRUE(manager.Load(W(path)));
    const CConfigNode* node = manager.GetRootNode()->GetChildNode("values");
    ASSERT_NE(node, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        CString s;
        EXPECT_TRUE(node->GetString("s" + std::to_string(i), s));
        EXPECT_EQ(s.str(), texts[i]);
        std::string u;
        EXPECT_TRUE(node->GetStringUtf8("u" + std::to_string(i), u));
        EXPECT_EQ(u, ToUtf8String(CString(texts[i])));
    }
    for (const char* key : {"array", "list"}) {
        SCOPED_TRACE(key);
        CStringArray items;
        EXPECT_TRUE(node->GetStringArray(key, items));
        ASSERT_EQ(items.GetSize(), static_cast<int>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(items[static_cast<int>(i)].str(), texts[i]);
    }
    std::string raw;
    EXPECT_TRUE(node->GetRawValue("s0", raw));
    EXPECT_EQ(raw, "\"quote \" less < greater > hash # backslash \\\"");
}

// A zero byte or a 1A byte ends the text on reading, so a value holding one must not reach the
// file: it would silently cut off every node after it.
TEST(ConfigFileManager, TextEndCharactersInValuesDoNotCutTheFile) {
    struct Case {
        std::u16string text;
        std::u16string readBack;
    };
    const std::vector<Case> cases = {
        {std::u16string(u"a\u001Ab"), u"ab"},
        {std::u16string(u"a\0b", 3), u"ab"},
        {std::u16string(u"\u001A\0\u001A", 3), u""},
        {std::u16string(u"\u001B\u0019 kept"), u"\u001B\u0019 kept"},
    };
    TempDir dir;
    const std::string path = dir.File("cut.ml");
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8String(CString(c.text)));
        {
            CConfigFileManager manager;
            ASSERT_TRUE(manager.OpenForWrite(W(path)));
            CConfigNode* first = manager.GetRootNode()->AddChildNode("project");
            CStringArray keywords;
            keywords.Add(CString(c.text));
            first->WriteStringArray("keywords", keywords);
            first->WriteString("name", CString(c.text));
            first->WriteStringUtf8("note", ToUtf8String(CString(c.text)));
            first->WriteStringList("list", {ToUtf8String(CString(c.text))});
            first->WriteCloseTag();
            CConfigNode* second = manager.GetRootNode()->AddChildNode("project");
            second->WriteInt("id", 2);
            second->WriteCloseTag();
            manager.Close();
        }
        CConfigFileManager manager;
        ASSERT_TRUE(manager.Load(W(path)));
        const CConfigNode* first = manager.GetRootNode()->GetChildNode("project");
        ASSERT_NE(first, nullptr);
        CStringArray keywords;
        EXPECT_TRUE(first->GetStringArray("keywords", keywords));
        ASSERT_EQ(keywords.GetSize(), 1);
        EXPECT_EQ(keywords[0].str(), c.readBack);
        CString name;
        EXPECT_TRUE(first->GetString("name", name));
        EXPECT_EQ(name.str(), c.readBack);
        std::string note;
        EXPECT_TRUE(first->GetStringUtf8("note", note));
        EXPECT_EQ(note, ToUtf8String(CString(c.readBack)));
        CStringArray list;
        EXPECT_TRUE(first->GetStringArray("list", list));
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list[0].str(), c.readBack);
        const CConfigNode* second = manager.GetRootNode()->GetChildNode("project", first);
        ASSERT_NE(second, nullptr);
        int id = 0;
        EXPECT_TRUE(second->GetInt("id", id));
        EXPECT_EQ(id, 2);
    }
}

TEST(ConfigFileManager, LoadsByteOrderMarkCrLfAndStopsAtEndOfTextByte) {
    CConfigFileManager manager;
    ASSERT_TRUE(manager.Load(W(Fixture("bom-crlf-eof-marker.ml"))));
    EXPECT_EQ(manager.m_bBOM, 1);
    EXPECT_EQ(Dump(*manager.GetRootNode()), "version=3;project{name=\"a\";note=one;two=2;}");
    std::string name;
    EXPECT_TRUE(manager.GetRootNode()->GetChildNode("project")->GetStringUtf8("name", name));
    EXPECT_EQ(name, "a");
}

TEST(ConfigFileManager, MissingFileFailsToLoad) {
    TempDir dir;
    CConfigFileManager manager;
    EXPECT_FALSE(manager.Load(W(dir.File("absent.ml"))));
    EXPECT_FALSE(manager.Load(W(dir.path())));
}

TEST(ConfigFileManager, FilesUpToTheSizeLimitLoadWholeAndLargerOnesFail) {
    TempDir dir;
    // 40 MiB of comment lines with the one value at the very end: nothing may be cut off.
    {
        const std::string line = "# " + std::string(1021, 'x') + "\n";
        std::ofstream out(dir.File("big.ml"), std::ios::binary);
        for (int i = 0; i < 40 * 1024; ++i)
            out << line;
        out << "last=1\n";
    }
    {
        CConfigFileManager manager;
        EXPECT_TRUE(manager.Load(W(dir.File("big.ml"))));
        int last = 0;
        EXPECT_TRUE(manager.GetRootNode()->GetInt("last", last));
        EXPECT_EQ(last, 1);
        EXPECT_EQ(manager.GetLineCount(), 40 * 1024 + 1);
    }
    std::filesystem::remove(dir.File("big.ml"));

    struct Case {
        uint64_t size;
        bool loads;
    };
    const Case cases[] = {{CConfigFileManager::kMaxFileSize, true}, {CConfigFileManager::kMaxFileSize + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = dir.File("sized.ml");
        WriteFileBytes(path, "a=1\n");
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        CConfigFileManager manager;
        EXPECT_EQ(manager.Load(W(path)), c.loads);
        int a = 0;
        EXPECT_EQ(manager.GetRootNode()->GetInt("a", a), c.loads);
    }
}

TEST(ConfigFileManager, NestingDeeperThanTheLimitFailsTheLoad) {
    struct Case {
        int levels;
        bool loads;
    };
    const Case cases[] = {
        {CConfigFileManager::kMaxDepth, true}, {CConfigFileManager::kMaxDepth + 1, false}, {200000, false}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string text;
        for (int i = 0; i < c.levels; ++i)
            text += "<n>";
        text += "\nv=1\n";
        CConfigFileManager manager;
        EXPECT_EQ(LoadInto(manager, dir, text).outcome, c.loads ? Outcome::Loads : Outcome::Fails);
    }
}

// A node whose content fails to parse says so, and so does every node around it, down to the
// root: the line tells which part of the file did not load.
TEST(ConfigFileManager, NodeThatFailsToParseIsLoggedAtEveryLevel) {
    ErrorLogSwitch on(true);
    TempDir dir;
    CConfigFileManager manager;
    CLogCapture log;
    EXPECT_EQ(LoadInto(manager, dir, "<project>\nid=1\n<lastanlayzeconfig>\ncount=1\n<broken\n").outcome,
              Outcome::Fails);
    const std::string text = log.Text();
    const size_t tag = text.find(ParseMessage(4, "<> is not match"));
    const size_t inner = text.find(ParseMessage(4, "failed in parsing node lastanlayzeconfig"));
    const size_t outer = text.find(ParseMessage(4, "failed in parsing node project"));
    EXPECT_NE(tag, std::string::npos) << text;
    EXPECT_NE(inner, std::string::npos) << text;
    EXPECT_NE(outer, std::string::npos) << text;
    EXPECT_LT(tag, inner);
    EXPECT_LT(inner, outer);
}

TEST(ConfigFileManager, LongSameNameChainIsFreedWithoutRecursion) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "<p></p>";
    CConfigFileManager manager;
    ASSERT_EQ(LoadInto(manager, dir, text).outcome, Outcome::Loads);
    manager.Close();
    EXPECT_EQ(Dump(*manager.GetRootNode()), "");
}

TEST(ConfigFileManager, OpenForWriteInMissingFolderThrows) {
    TempDir dir;
    CConfigFileManager manager;
    const std::string path = dir.File("no/such/folder/config.ml");
    try {
        manager.OpenForWrite(W(path));
        ADD_FAILURE() << "no exception";
    } catch (const CTException& e) {
        EXPECT_EQ(std::string(e.what()), "failed in opening " + path);
    }
    EXPECT_THROW(manager.GetRootNode()->WriteInt("a", 1), CTException);
}

TEST(ConfigFileManager, UnfinishedWritesLeaveTheOldFileIntact) {
    TempDir dir;
    const std::string path = dir.File("config.ml");
    WriteFileBytes(path, "\told=1\r\n");
    auto writeSome = [&](CConfigFileManager& manager) {
        manager.OpenForWrite(W(path));
        CConfigNode* node = manager.GetRootNode()->AddChildNode("project");
        for (int i = 0; i < 20000; ++i)
            node->WriteInt("k" + std::to_string(i), i);
    };
    {
        CConfigFileManager manager;
        writeSome(manager);
        manager.Abandon();
    }
    EXPECT_EQ(ReadFileBytes(path), "\told=1\r\n");
    try {
        CConfigFileManager manager;
        writeSome(manager);
        throw std::runtime_error("caller failed half-way");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(ReadFileBytes(path), "\told=1\r\n");
    // Nothing but the old file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(ConfigFileManager, FinishedWriteReplacesTheFileReadableByOwnerOnly) {
    TempDir dir;
    const std::string path = dir.File("config.ml");
    WriteFileBytes(path, "\told=1\r\n");
    {
        CConfigFileManager manager;
        manager.OpenForWrite(W(path));
        manager.GetRootNode()->WriteInt("new", 2);
        // Destroying the manager ends the write as Close does.
    }
    EXPECT_EQ(ReadFileBytes(path), "\tnew=2\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ConfigFileManager, KilledSaveLeavesOldOrNewFile) {
    TempDir dir;
    const std::string path = dir.File("config.ml");
    // Two versions big enough that a save spans many writes.
    auto save = [&](int version) {
        CConfigFileManager manager;
        manager.OpenForWrite(W(path));
        CConfigNode* root = manager.GetRootNode();
        root->WriteInt("version", version % 2);
        for (int p = 0; p < 20; ++p) {
            CConfigNode* project = root->AddChildNode("project");
            project->WriteInt("id", p);
            CStringArray keywords;
            for (int k = 0; k < 500; ++k)
                keywords.Add(CString::FromAscii("keyword " + std::to_string(version % 2) + " " + std::to_string(k)));
            project->WriteStringArray("keywords", keywords);
            project->WriteCloseTag();
        }
        manager.Close();
    };
    auto intact = [&]() {
        try {
            CConfigFileManager manager;
            if (!manager.Load(W(path)))
                return false;
            int version = -1;
            if (!manager.GetRootNode()->GetInt("version", version) || (version != 0 && version != 1))
                return false;
            int projects = 0;
            for (const CConfigNode* p = manager.GetRootNode()->GetChildNode("project"); p;
                 p = manager.GetRootNode()->GetChildNode("project", p), ++projects) {
                CStringArray keywords;
                if (!p->GetStringArray("keywords", keywords) || keywords.GetSize() != 500 ||
                    keywords[499] != CString::FromAscii("keyword " + std::to_string(version) + " 499"))
                    return false;
            }
            return projects == 20;
        } catch (const CTException&) {
            return false;
        }
    };
    save(0);
    ASSERT_TRUE(intact());
    CrashLoopResult result = RunCrashLoop(save, intact, 25, 20000);
    EXPECT_EQ(result.kills, 25);
    EXPECT_EQ(result.failures, 0);
    // Temporary files left behind show that kills did land in the middle of saves.
    int interrupted = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        interrupted += e.path().filename().string() != "config.ml";
    EXPECT_GT(interrupted, 0);
}
