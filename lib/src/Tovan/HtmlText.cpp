#include "lib/src/Tovan/HtmlText.h"

#include <algorithm>
#include <iterator>

#include "lib/src/Tovan/TextUtil.h"
#include "platform/String.h"

namespace {

constexpr size_t kMaxHtmlText = 4096;

// One character, with '<' and '>' written as their entities.
void AppendWithAngleEntities(std::u16string& out, char16_t c) {
    if (c == u'<')
        out += u"&lt;";
    else if (c == u'>')
        out += u"&gt;";
    else
        out += c;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Browsers drop tabs and line breaks anywhere in a URL and leading blanks and C0 control characters,
// and decode character references in an attribute before they look at the scheme; the check sees
// the target as they do, so "jav&#x61;script:" or " java\tscript:" is caught too.
// The few characters the scheme check needs, kept without allocating: a report tests every link.
struct CSchemeText {
    char16_t chars[16];
    size_t count = 0;
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    void push_back(char16_t c) {
        if (count < std::size(chars))
            chars[count++] = c;
    }
    int compare(size_t pos, size_t n, std::u16string_view other) const {
        return std::u16string_view(chars, count).compare(pos, n, other);
    }
};

CSchemeText SchemeView(std::u16string_view href) {
    CSchemeText seen;
    auto see = [&seen](char16_t c) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || (seen.empty() && c <= 0x20))
            return;
        seen.push_back(AsciiLower(c));
    };
    size_t i = 0;
    const size_t n = href.size();
    // The longest scheme checked is 11 characters.
    while (i < n && seen.size() < 16) {
        char16_t c = href[i];
        if (c == u'&') {
            size_t j = i + 1;
            char32_t value = 0;
            bool numeric = j < n && href[j] == u'#';
            size_t digits = 0;
            if (numeric) {
                ++j;
                bool hex = j < n && (href[j] == u'x' || href[j] == u'X');
                if (hex)
                    ++j;
                for (; j < n; ++j, ++digits) {
                    char16_t d = href[j];
                    int v = IsDigit(d)                                              ? d - u'0'
                            : hex && AsciiLower(d) >= u'a' && AsciiLower(d) <= u'f' ? AsciiLower(d) - u'a' + 10
                                                                                    : -1;
                    if (v < 0)
                        break;
                    value = value < 0x110000 ? value * (hex ? 16 : 10) + static_cast<char32_t>(v) : value;
                }
                if (digits > 0) {
                    if (j < n && href[j] == u';')
                        ++j;
                    see(value < 0x10000 ? static_cast<char16_t>(value) : u'?');
                    i = j;
                    continue;
                }
            } else {
                static const struct {
                    std::u16string_view name;
                    char16_t ch;
                } kNamed[] = {{u"colon;", u':'}, {u"tab;", u'\t'}, {u"newline;", u'\n'}};
                bool matched = false;
                for (const auto& e : kNamed) {
                    if (n - j >= e.name.size()) {
                        bool same = true;
                        for (size_t k = 0; k < e.name.size() && same; ++k)
                            same = AsciiLower(href[j + k]) == e.name[k];
                        if (same) {
                            see(e.ch);
                            i = j + e.name.size();
                            matched = true;
                            break;
                        }
                    }
                }
                if (matched)
                    continue;
            }
        }
        see(c);
        ++i;
    }
    return seen;
}

bool IsScriptOrDataTarget(std::u16string_view href) {
    const CSchemeText scheme = SchemeView(href);
    for (std::u16string_view bad :
         {std::u16string_view(u"javascript:"), std::u16string_view(u"vbscript:"), std::u16string_view(u"data:")}) {
        if (scheme.compare(0, bad.size(), bad) == 0)
            return true;
    }
    return false;
}

} // namespace

std::string EscapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 16);
    for (char ch : utf8) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "&quot;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\\': out += '/'; break;
            default: out += c < 0x20 ? ' ' : ch; break;
        }
    }
    return Trim(out);
}

CString EscapePageText(const CString& text) {
    const std::u16string& s = text.str();
    if (std::none_of(s.begin(), s.end(), [](char16_t c) { return c == u'<' || c == u'>'; }))
        return text;
    std::u16string out;
    out.reserve(s.size() + 16);
    for (char16_t c : s)
        AppendWithAngleEntities(out, c);
    return CString(std::move(out));
}

void AppendSanitizedHref(std::u16string& out, std::u16string_view href) {
    const std::u16string_view text = href.substr(0, kMaxHtmlText);
    const size_t start = out.size();
    out.reserve(start + text.size());
    for (char16_t c : text) {
        if (c == u'<' || c == u'>')
            out += u' ';
        else if (c == u'"')
            out += u"%22";
        else if (c == u'\'')
            out += u"%27";
        else
            out += c;
    }
    // The scheme is judged on the text as it is written: "<javascript:" becomes
    // " javascript:", which a browser runs once it has dropped the leading blank.
    if (IsScriptOrDataTarget(std::u16string_view(out).substr(start))) {
        out.resize(start);
        out += u'#';
    }
}

CString SanitizeHref(const CString& href) {
    std::u16string out;
    AppendSanitizedHref(out, href.str());
    return CString(std::move(out));
}

void AppendBreakableText(std::u16string& out, std::u16string_view text) {
    const std::u16string_view in = text.substr(0, kMaxHtmlText);
    out.reserve(out.size() + in.size() + in.size() / 8);
    auto append = [&out](char16_t c) { AppendWithAngleEntities(out, c); };
    constexpr size_t kHead = 20;
    for (size_t i = 0; i < in.size() && i < kHead; ++i)
        append(in[i]);
    int counter = static_cast<int>(kHead);
    for (size_t i = kHead; i < in.size(); ++i) {
        char16_t c = in[i];
        ++counter;
        if (c == u'"' || c == u'&' || c == u'\'' || c == u'/' || c == u'=' || c == u'?') {
            out += c;
            out += u' ';
            counter = 0;
            continue;
        }
        append(c);
        if (counter > 40) {
            out += u' ';
            counter = 0;
        }
    }
}

CString MakeBreakableText(const CString& text) {
    std::u16string out;
    AppendBreakableText(out, text.str());
    return CString(std::move(out));
}

CString InfoHtmlToMarkup(const CString& html) {
    std::u16string out;
    const std::u16string_view in = html.str();
    out.reserve(in.size() + 16);
    for (size_t i = 0; i < in.size();) {
        const std::u16string_view rest = in.substr(i);
        if (rest.starts_with(u"<b>") || rest.starts_with(u"</b>")) {
            const size_t n = rest[1] == u'/' ? 4 : 3;
            out += rest.substr(0, n);
            i += n;
            continue;
        }
        if (rest.starts_with(u"<br>")) {
            out += u'\n';
            i += 4;
            continue;
        }
        switch (in[i]) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            case u'\'': out += u"&apos;"; break;
            default: out += in[i]; break;
        }
        ++i;
    }
    return CString(std::move(out));
}
