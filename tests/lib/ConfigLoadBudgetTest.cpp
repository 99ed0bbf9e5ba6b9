// The memory a configuration load takes, counted allocation by allocation. This program
// replaces operator new to count, so these tests stand apart from the other configuration tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lib/src/Tovan/ConfigFileManager.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace {

constexpr size_t kHostileSize = 10 << 20;

// Units repeated to kHostileSize bytes; %d in a unit becomes a running number.
std::string Repeat(const std::string& unit) {
    std::string text;
    text.reserve(kHostileSize + 64);
    const size_t mark = unit.find("%d");
    for (int i = 0; text.size() < kHostileSize; ++i) {
        if (mark == std::string::npos) {
            text += unit;
            continue;
        }
        std::string u = unit;
        for (size_t at = u.find("%d"); at != std::string::npos; at = u.find("%d"))
            u.replace(at, 2, std::to_string(i));
        text += u;
    }
    return text;
}

struct Measured {
    bool loaded = false;
    int64_t peak = 0;
    uint64_t size = 0;
};

Measured MeasureLoad(const TempDir& dir, const std::string& text, bool strict) {
    const std::string path = dir.File("config.ml");
    WriteFileBytes(path, text);
    Measured m;
    m.size = text.size();
    CPeakMemory peak;
    {
        CConfigFileManager manager;
        manager.m_bStrict = strict ? 1 : 0;
        m.loaded = manager.Load(FromNativePath(path));
    }
    m.peak = peak.Peak();
    return m;
}

// Whatever the file holds, the load takes its text and at most the budget for the tree.
void ExpectWithinBudget(const Measured& m) {
    const int64_t limit = static_cast<int64_t>(m.size + CConfigFileManager::LoadBudget(m.size)) + (1 << 20);
    EXPECT_LE(m.peak, limit) << "peak " << m.peak / (1 << 20) << " MiB for " << m.size / (1 << 20) << " MiB";
}

} // namespace

TEST(ConfigLoadBudget, HostileFilesFailWithinTheBudget) {
    struct Case {
        const char* name;
        std::string unit;
        bool strict;
    };
    const Case cases[] = {
        {"empty nodes", "<a></a>", true},         {"empty nodes of distinct names", "<a%d></a%d>", true},
        {"empty values", "a=\n", true},           {"values of distinct keys", "k%d=\n", true},
        {"nested pairs", "<a><b></b></a>", true}, {"free texts", "<a>x</a>", false},
    };
    ErrorLogSwitch on(true);
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Repeat(c.unit);
        CLogCapture log;
        const Measured m = MeasureLoad(dir, text, c.strict);
        EXPECT_FALSE(m.loaded);
        ExpectWithinBudget(m);
        EXPECT_NE(log.Text().find("the nodes and values need more than"), std::string::npos);
        EXPECT_NE(log.Text().find("failed in parsing"), std::string::npos);
    }
}

// Files the program writes load: keyword lists (a value holds its text once) and thousands of
// projects of short values.
TEST(ConfigLoadBudget, FilesOfTheProgramsOwnShapeLoad) {
    std::string keywords = "\tversion=65537\n";
    for (int p = 0; p < 40; ++p) {
        keywords += "\t<project>\n\t\tid=" + std::to_string(p) + "\n\t\tkeywords=";
        for (int k = 0; k < 5000; ++k)
            keywords += "\"red shoes " + std::to_string(p) + "-" + std::to_string(k) + "\" ";
        keywords += "\n\t</project>\n";
    }
    std::string projects = "\tversion=65537\n";
    for (int p = 0; p < 5000; ++p) {
        projects += "\t<project>\n";
        for (int v = 0; v < 20; ++v)
            projects += "\t\tsetting" + std::to_string(v) + "=\"value " + std::to_string(p) + "\" \n";
        projects += "\t\t<lastanlayzeconfig>\n\t\t\tcount=3\n\t\t</lastanlayzeconfig>\n\t</project>\n";
    }
    TempDir dir;
    for (const std::string* text : {&keywords, &projects}) {
        SCOPED_TRACE(text->size());
        const Measured m = MeasureLoad(dir, *text, true);
        EXPECT_TRUE(m.loaded);
        ExpectWithinBudget(m);
    }
}
