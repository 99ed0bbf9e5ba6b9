// The HTML text rules: each test checks what its function guarantees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/src/Tovan/HtmlText.h"
#include "platform/Utf.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }
CString U16(std::string_view s) { return CString(Utf8ToUtf16(s)); }

} // namespace

TEST(EscapeHtml, EscapesQuotesAndAngleBracketsByteByByte) {
    struct Case {
        std::string in, expected;
    };
    const Case cases[] = {
        {"a\tb\nc", "a b c"},
        {"\tlead", "lead"},
        {"<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
        {"a&amp;b & c", "a&amp;b & c"},
        {"C:\\dir\\file", "C:/dir/file"},
        {"\xC3\xBC"
         "ber",
         "\xC3\xBC"
         "ber"},
        {std::string("a\0b", 3), "a b"},
        {"  spaced  ", "spaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(EscapeHtml(c.in), c.expected);
    }
}

TEST(EscapePageText, EscapesOnlyAngleBrackets) {
    struct Case {
        const char* in;
        const char* expected;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
        {"a & \"b\" 'c'", "a & \"b\" 'c'"},
        {"&lt;", "&lt;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(U8(EscapePageText(U16(c.in))), c.expected);
    }
}

TEST(SanitizeHref, BlanksAngleBracketsEncodesQuotesAndDropsScriptTargets) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"http://example.com/a?b=1&c=2", "http://example.com/a?b=1&c=2"},
        {"http://x/<script>", "http://x/ script "},
        {"http://x/\" onmouseover=\"a", "http://x/%22 onmouseover=%22a"},
        {"http://x/it's", "http://x/it%27s"},
        {"javascript:alert(1)", "#"},
        {"JavaScript:alert(1)", "#"},
        {"vbscript:msgbox", "#"},
        {"DATA:text/html;base64,AAAA", "#"},
        {"  \t\x01javascript:alert(1)", "#"},
        {"java\tscript:alert(1)", "#"},
        {"java\nscript:alert(1)", "#"},
        {"&#106;avascript:alert(1)", "#"},
        {"jav&#x61;script:alert(1)", "#"},
        {"&#x20;javascript:alert(1)", "#"},
        {"javascript&colon;alert(1)", "#"},
        // '<' and '>' become blanks, and a browser drops a leading blank: the scheme test must
        // see the written text, not the input.
        {"<javascript:alert(1)", "#"},
        {">javascript:alert(1)", "#"},
        {"\x01>vbscript:msgbox", "#"},
        {"<data:text/html,<b>x</b>", "#"},
        {"<>< JaVaScRiPt:x", "#"},
        {"\x1f<\x7f", "\x1f \x7f"},
        {"<\tjava\nscript:x", "#"},
        {"<&#x6A;avascript:x", "#"},
        {"\r\n<\x0b>data:,x", "#"},
        {"<http://x/>", " http://x/ "},
        {"<javascript", " javascript"},
        {"http://x/javascript:y", "http://x/javascript:y"},
        {"datafile.html", "datafile.html"},
        {"data", "data"},
        {"#", "#"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(U8(SanitizeHref(U16(c.input))), c.expected);
    }
}

TEST(SanitizeHref, WorksOnTheFirst4096Characters) {
    CString out = SanitizeHref(CString(std::u16string(5000, u'a')));
    EXPECT_EQ(out.GetLength(), 4096);
}

TEST(MakeBreakableText, InsertsBlanksAfterBreakCharactersAndLongRuns) {
    auto letters = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>('a' + i % 26));
        return s;
    };
    const std::string sixty = letters(60);
    std::string slashAt25 = letters(100);
    slashAt25[24] = '/';
    std::string angles = letters(45);
    angles[5] = '<';
    angles[30] = '>';
    const std::string head = letters(20);

    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"http://example.com/", "http://example.com/"}, // break characters inside the first 20 stay as they are
        {letters(41), letters(41) + " "},
        {letters(40), letters(40)},
        {sixty, sixty.substr(0, 41) + " " + sixty.substr(41)},
        {slashAt25, slashAt25.substr(0, 25) + " " + slashAt25.substr(25, 41) + " " + slashAt25.substr(66)},
        {angles, "abcde&lt;ghijklmnopqrstuvwxyzabcd&gt;fghijklmno pqrs"},
        {head + "\"&'/=?x", head + "\" & ' / = ? x"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(U8(MakeBreakableText(U16(c.input))), c.expected);
    }
}

TEST(MakeBreakableText, WorksOnTheFirst4096Characters) {
    std::u16string out = MakeBreakableText(CString(std::u16string(5000, u'a'))).str();
    size_t letters = 0;
    for (char16_t c : out)
        letters += c == u'a';
    EXPECT_EQ(letters, 4096u);
}
