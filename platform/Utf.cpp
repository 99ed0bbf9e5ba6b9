#include "platform/Utf.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            // Most page and file text is ASCII: widen a whole run at once.
            size_t run = i + 1;
            while (run < n && static_cast<unsigned char>(in[run]) < 0x80)
                ++run;
            const size_t at = out.size();
            out.resize(at + (run - i));
            for (size_t k = i; k < run; ++k)
                out[at + (k - i)] = static_cast<unsigned char>(in[k]);
            i = run;
            continue;
        }
        // Decode one sequence; a malformed one yields one U+FFFD per maximal bad subpart.
        int need;
        char32_t cp;
        char32_t min;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            unsigned char c = static_cast<unsigned char>(in[j]);
            // Second-byte limits reject overlongs, surrogates and values above U+10FFFF early.
            unsigned char lo = 0x80, hi = 0xBF;
            if (k == 0) {
                if (b == 0xE0)
                    lo = 0xA0;
                else if (b == 0xED)
                    hi = 0x9F;
                else if (b == 0xF0)
                    lo = 0x90;
                else if (b == 0xF4)
                    hi = 0x8F;
            }
            if (c < lo || c > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp < min) {
            out.push_back(kReplacement);
            i = j > i + 1 ? j : i + 1;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i = j;
    }
    return out;
}

void AppendUtf16AsUtf8(std::string& out, std::u16string_view in) {
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c < 0x80) {
            size_t run = i + 1;
            while (run < in.size() && in[run] < 0x80)
                ++run;
            const size_t at = out.size();
            out.resize(at + (run - i));
            char* dest = out.data() + at;
            for (size_t k = i; k < run; ++k)
                *dest++ = static_cast<char>(in[k]);
            i = run - 1;
        } else if (c < 0xD800 || c > 0xDFFF) {
            AppendUtf8(out, c);
        } else if (c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else {
            AppendUtf8(out, kReplacement);
        }
    }
}

std::string Utf16ToUtf8(std::u16string_view in) {
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    AppendUtf16AsUtf8(out, in);
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
    static const char16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char b : ByteView(bytes))
        out.push_back((b >= 0x80 && b < 0xA0) ? k80[b - 0x80] : static_cast<char16_t>(b));
    return out;
}

std::wstring Utf16ToWide(std::u16string_view in) {
    static_assert(sizeof(wchar_t) == 4, "wchar_t holds a code point on this platform");
    std::wstring out;
    out.resize(in.size());
    size_t n = 0;
    for (size_t i = 0; i < in.size();) {
        // Text without surrogates widens one to one; blocks of eight become vector code.
        while (i + 8 <= in.size()) {
            bool surrogate = false;
            for (size_t k = 0; k < 8; ++k)
                surrogate |= (in[i + k] & 0xF800) == 0xD800;
            if (surrogate)
                break;
            for (size_t k = 0; k < 8; ++k)
                out[n + k] = static_cast<wchar_t>(in[i + k]);
            i += 8;
            n += 8;
        }
        while (i < in.size() && (in[i] & 0xF800) != 0xD800)
            out[n++] = static_cast<wchar_t>(in[i++]);
        if (i == in.size())
            break;
        char32_t c = in[i++];
        if (c <= 0xDBFF && i < in.size() && in[i] >= 0xDC00 && in[i] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i++] - 0xDC00);
        out[n++] = static_cast<wchar_t>(c);
    }
    out.resize(n);
    return out;
}

std::u16string WideToUtf16(std::wstring_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (wchar_t w : in) {
        const char32_t c = static_cast<char32_t>(w);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c <= 0xFFFF ? c : kReplacement));
        }
    }
    return out;
}
