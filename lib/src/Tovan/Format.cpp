// The type-safe printf engine behind FormatString and FormatStringA.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>

#include "lib/src/Tovan/Log.h"
#include "platform/Utf.h"

namespace {

constexpr std::string_view kBadArgument = "(?)";
// Widths and precisions beyond this are taken as this: the result is cut far below it anyway.
constexpr int kMaxWidth = 100000;

// Numbers are formatted in the "C" locale whatever the process locale is (GTK sets it).
class CLocaleScope {
public:
    CLocaleScope() {
        static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        m_old = c ? uselocale(c) : nullptr;
    }
    ~CLocaleScope() {
        if (m_old)
            uselocale(m_old);
    }

private:
    locale_t m_old;
};

struct FieldSpec {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    char conv = 0;
    bool upperS = false; // %S: the other string width; both kinds print the same here
};

template <class Out>
void AppendNarrow(Out& out, std::string_view s);

template <>
void AppendNarrow(std::string& out, std::string_view s) {
    out += s;
}
template <>
void AppendNarrow(std::u16string& out, std::string_view s) {
    for (unsigned char c : ByteView(s))
        out.push_back(c);
}

template <class Out>
void Pad(Out& out, size_t len, const FieldSpec& field, typename Out::value_type fill = ' ') {
    for (int i = static_cast<int>(len); i < field.width; ++i)
        out.push_back(fill);
}

template <class Out>
void AppendPadded(Out& out, const Out& body, const FieldSpec& field) {
    if (!field.leftAlign)
        Pad(out, body.size(), field);
    out += body;
    if (field.leftAlign)
        Pad(out, body.size(), field);
}

std::string CFormat(const FieldSpec& field, const char* length, char conv, auto value) {
    std::string f = "%" + field.flags;
    if (field.width >= 0)
        f += std::to_string(field.width);
    if (field.precision >= 0)
        f += "." + std::to_string(field.precision);
    f += length;
    f += conv;
    CLocaleScope scope;
    int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n < 0)
        return std::string(kBadArgument);
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Cuts at a length without leaving half a character behind.
void CutText(std::string& text, size_t max) { TruncateUtf8(text, max); }
void CutText(std::u16string& text, size_t max) {
    if (text.size() <= max)
        return;
    text.resize(max);
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.pop_back();
}

// A width or precision taken from the arguments; false when the argument is no integer.
bool StarValue(const FormatArg* a, int64_t& value) {
    if (!a)
        return false;
    if (a->kind() == FormatArg::Kind::Signed)
        value = std::clamp<int64_t>(a->AsSigned(), -kMaxWidth, kMaxWidth);
    else if (a->kind() == FormatArg::Kind::Unsigned)
        value = static_cast<int64_t>(std::min<uint64_t>(a->AsUnsigned(), kMaxWidth));
    else
        return false;
    return true;
}

template <class Out>
void AppendString(Out& out, const FormatArg& arg, const FieldSpec& field) {
    Out body;
    if (arg.IsNullString()) {
        AppendNarrow(body, "(null)");
    } else if constexpr (std::is_same_v<Out, std::string>) {
        body = arg.kind() == FormatArg::Kind::Narrow ? std::string(arg.AsNarrow()) : Utf16ToUtf8(arg.AsWide());
    } else {
        body = arg.kind() == FormatArg::Kind::Wide ? std::u16string(arg.AsWide()) : Utf8ToUtf16(arg.AsNarrow());
    }
    if (field.precision >= 0)
        CutText(body, static_cast<size_t>(field.precision));
    AppendPadded(out, body, field);
}

template <class Out>
void AppendChar(Out& out, char32_t ch, const FieldSpec& field) {
    Out body;
    if constexpr (std::is_same_v<Out, std::string>) {
        std::u16string u;
        if (ch >= 0x10000 && ch <= 0x10FFFF) {
            u.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            u.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            u.push_back(ch > 0x10FFFF ? 0xFFFD : static_cast<char16_t>(ch));
        }
        body = Utf16ToUtf8(u);
    } else {
        if (ch >= 0x10000 && ch <= 0x10FFFF) {
            body.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            body.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            body.push_back(ch > 0x10FFFF ? 0xFFFD : static_cast<char16_t>(ch));
        }
    }
    AppendPadded(out, body, field);
}

bool IsInteger(const FormatArg& a) {
    return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned ||
           a.kind() == FormatArg::Kind::Char;
}

std::string FormatInteger(const FormatArg& arg, const FieldSpec& field, int lengthBits) {
    const bool isSigned = field.conv == 'd' || field.conv == 'i';
    if (isSigned) {
        long long v = arg.kind() == FormatArg::Kind::Signed     ? arg.AsSigned()
                      : arg.kind() == FormatArg::Kind::Unsigned ? static_cast<long long>(arg.AsUnsigned())
                                                                : static_cast<long long>(arg.AsChar());
        return CFormat(field, "ll", field.conv, v);
    }
    unsigned long long v;
    if (arg.kind() == FormatArg::Kind::Signed) {
        // A negative value shows as the two's complement of its stated width (%x of -1 is ffffffff).
        int64_t s = arg.AsSigned();
        v = static_cast<unsigned long long>(s);
        if (s < 0 && lengthBits < 64)
            v &= (1ull << lengthBits) - 1;
    } else if (arg.kind() == FormatArg::Kind::Unsigned) {
        v = arg.AsUnsigned();
    } else {
        v = arg.AsChar();
    }
    return CFormat(field, "ll", field.conv, v);
}

template <class Out, class Char>
Out FormatCore(std::basic_string_view<Char> fmt, std::initializer_list<FormatArg> args, size_t limit) {
    Out out;
    const FormatArg* next = args.begin();
    const FormatArg* end = args.end();
    auto takeArg = [&]() -> const FormatArg* { return next < end ? next++ : nullptr; };
    auto bad = [&]() { AppendNarrow(out, kBadArgument); };

    size_t i = 0;
    const size_t n = fmt.size();
    while (i < n && out.size() < limit) {
        Char c = fmt[i++];
        if (c != '%') {
            out.push_back(static_cast<typename Out::value_type>(c));
            continue;
        }
        if (i >= n)
            break;
        if (fmt[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        FieldSpec field;
        while (i < n && (fmt[i] == '-' || fmt[i] == '+' || fmt[i] == ' ' || fmt[i] == '#' || fmt[i] == '0')) {
            if (fmt[i] == '-')
                field.leftAlign = true;
            field.flags.push_back(static_cast<char>(fmt[i++]));
        }
        bool badStar = false;
        if (i < n && fmt[i] == '*') {
            ++i;
            int64_t w = 0;
            if (StarValue(takeArg(), w)) {
                if (w < 0) {
                    field.leftAlign = true;
                    field.flags.push_back('-');
                    w = -w;
                }
                field.width = static_cast<int>(w);
            } else {
                badStar = true;
            }
        } else {
            int w = 0;
            bool any = false;
            while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
                w = std::min(w * 10 + (fmt[i++] - '0'), kMaxWidth);
                any = true;
            }
            if (any)
                field.width = w;
        }
        if (i < n && fmt[i] == '.') {
            ++i;
            if (i < n && fmt[i] == '*') {
                ++i;
                int64_t p = 0;
                if (StarValue(takeArg(), p)) {
                    field.precision = p < 0 ? -1 : static_cast<int>(p);
                } else {
                    badStar = true;
                }
            } else {
                int p = 0;
                while (i < n && fmt[i] >= '0' && fmt[i] <= '9')
                    p = std::min(p * 10 + (fmt[i++] - '0'), kMaxWidth);
                field.precision = p;
            }
        }
        // Length modifiers only tell the width of a negative value shown unsigned; the value
        // itself always comes from the argument's own type.
        int lengthBits = 32;
        for (;;) {
            if (i < n && fmt[i] == 'h') {
                lengthBits = lengthBits == 16 ? 8 : 16;
                ++i;
            } else if (i < n && (fmt[i] == 'w' || fmt[i] == 'L' || fmt[i] == 'z' || fmt[i] == 'j' || fmt[i] == 't')) {
                if (fmt[i] != 'w')
                    lengthBits = 64;
                ++i;
            } else if (i < n && fmt[i] == 'l') {
                if (i + 1 < n && fmt[i + 1] == 'l') {
                    lengthBits = 64;
                    ++i;
                }
                ++i;
            } else if (i + 2 < n && fmt[i] == 'I' && fmt[i + 1] == '6' && fmt[i + 2] == '4') {
                lengthBits = 64;
                i += 3;
            } else if (i + 2 < n && fmt[i] == 'I' && fmt[i + 1] == '3' && fmt[i + 2] == '2') {
                lengthBits = 32;
                i += 3;
            } else if (i < n && fmt[i] == 'I') {
                lengthBits = 64;
                ++i;
            } else {
                break;
            }
        }
        if (i >= n)
            break;
        field.conv = static_cast<char>(fmt[i++]);
        if (field.conv == '%') { // "%5%" prints a percent sign and takes no argument
            out.push_back('%');
            continue;
        }
        const FormatArg* a = takeArg();
        if (badStar || !a) {
            bad();
            continue;
        }
        switch (field.conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (IsInteger(*a))
                    AppendNarrow(out, FormatInteger(*a, field, lengthBits));
                else
                    bad();
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (a->kind() == FormatArg::Kind::Double)
                    AppendNarrow(out, CFormat(field, "", field.conv, a->AsDouble()));
                else
                    bad();
                break;
            case 'c':
            case 'C':
                if (a->kind() == FormatArg::Kind::Char)
                    AppendChar(out, a->AsChar(), field);
                else if (a->kind() == FormatArg::Kind::Signed && a->AsSigned() >= 0 && a->AsSigned() <= 0x10FFFF)
                    AppendChar(out, static_cast<char32_t>(a->AsSigned()), field);
                else if (a->kind() == FormatArg::Kind::Unsigned && a->AsUnsigned() <= 0x10FFFF)
                    AppendChar(out, static_cast<char32_t>(a->AsUnsigned()), field);
                else
                    bad();
                break;
            case 's':
            case 'S':
                if (a->kind() == FormatArg::Kind::Wide || a->kind() == FormatArg::Kind::Narrow)
                    AppendString(out, *a, field);
                else
                    bad();
                break;
            case 'p':
                if (a->kind() == FormatArg::Kind::Pointer)
                    AppendNarrow(out, CFormat(field, "", 'p', a->AsPointer()));
                else
                    bad();
                break;
            default: bad(); break;
        }
    }
    CutText(out, limit);
    return out;
}

} // namespace

void TruncateUtf8(std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return;
    auto continuation = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    // When the first byte cut off continues a character, that character goes too (a valid
    // sequence has at most three continuation bytes).
    size_t end = maxBytes;
    for (int back = 0; back < 3 && end > 0 && continuation(end); ++back)
        --end;
    text.resize(end);
}

CString FormatStringV(std::u16string_view format, std::initializer_list<FormatArg> args) {
    std::u16string out = FormatCore<std::u16string>(format, args, kFormatStringMaxUnits);
    return CString(std::move(out));
}

std::string FormatStringAV(std::string_view format, std::initializer_list<FormatArg> args) {
    return FormatCore<std::string>(format, args, kFormatStringAMaxBytes);
}
