#include "lib/src/Tovan/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "lib/src/Tovan/Log.h"
#include "platform/Utf.h"

#define VARNOLT_LOG_CONVERSION(msg)                                                                                    \
    (IsErrorLogEnabled() ? LogError("%s(%d) : %s:message: %s", __FILE__, __LINE__, __TIMESTAMP__, (msg)) : void())

int Utf8ToWide(const char* utf8, int count, char16_t* dest, int capacity) {
    if (count == 0) {
        if (dest && capacity > 0)
            dest[0] = 0;
        return 0;
    }
    if (!utf8 || count < 0 || !dest || capacity <= 0) {
        VARNOLT_LOG_CONVERSION(std::string("Failed in MultiByteToWideChar: "));
        return -1;
    }
    std::string_view in(utf8, static_cast<size_t>(count));
    std::u16string out = Utf8ToUtf16(in);
    if (out.empty() || out.size() > static_cast<size_t>(capacity)) {
        VARNOLT_LOG_CONVERSION(FormatStringA("Failed in MultiByteToWideChar: %s", in));
        return -1;
    }
    std::copy(out.begin(), out.end(), dest);
    return static_cast<int>(out.size());
}

int WideToUtf8(const char16_t* text, int count, char* dest, int capacity) {
    if (count == 0) {
        if (dest && capacity > 0)
            dest[0] = 0;
        return 0;
    }
    if (!text || count < 0 || !dest || capacity <= 0) {
        VARNOLT_LOG_CONVERSION(FormatStringA("Failed in WideCharToMultiByte %d", EINVAL));
        return -1;
    }
    std::string out = Utf16ToUtf8(std::u16string_view(text, static_cast<size_t>(count)));
    if (out.empty() || out.size() > static_cast<size_t>(capacity)) {
        VARNOLT_LOG_CONVERSION(FormatStringA("Failed in WideCharToMultiByte %d", ENOBUFS));
        return -1;
    }
    std::copy(out.begin(), out.end(), dest);
    return static_cast<int>(out.size());
}

// A UTF-16 unit never needs more than three UTF-8 bytes and a byte never more than one unit, so
// converting in one piece gives what the bounded conversion would, without its buffer.
std::string ToUtf8String(const CString& text) { return Utf16ToUtf8(text.str()); }

CString FromUtf8String(const std::string& utf8) {
    if (utf8.empty())
        return CString();
    return CString(Utf8ToUtf16(utf8));
}
