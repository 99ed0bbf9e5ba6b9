// Logging and printf-style formatting. The formatter is type-safe: conversions are parsed from
// the format, arguments are converted by their C++ type, and a missing or mismatched argument
// prints a visible marker instead of reading garbage.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/String.h"

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Char, Wide, Narrow, Pointer };

    template <class T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
        FormatArg(T v)
        : m_kind(Kind::Signed), m_signed(v) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, char16_t> &&
             !std::is_same_v<T, char32_t> && !std::is_same_v<T, bool>) FormatArg(T v)
        : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(bool v) : m_kind(Kind::Signed), m_signed(v ? 1 : 0) {}
    FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(float v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(char v) : m_kind(Kind::Char), m_char(static_cast<unsigned char>(v)) {}
    FormatArg(char16_t v) : m_kind(Kind::Char), m_char(v) {}
    FormatArg(char32_t v) : m_kind(Kind::Char), m_char(v) {}
    FormatArg(const char16_t* v)
        : m_kind(Kind::Wide), m_wide(v ? std::u16string_view(v) : std::u16string_view()), m_null(!v) {}
    FormatArg(const CString& v) : m_kind(Kind::Wide), m_wide(v.str()) {}
    FormatArg(const std::u16string& v) : m_kind(Kind::Wide), m_wide(v) {}
    FormatArg(std::u16string_view v) : m_kind(Kind::Wide), m_wide(v) {}
    FormatArg(const char* v)
        : m_kind(Kind::Narrow), m_narrow(v ? std::string_view(v) : std::string_view()), m_null(!v) {}
    FormatArg(const std::string& v) : m_kind(Kind::Narrow), m_narrow(v) {}
    FormatArg(std::string_view v) : m_kind(Kind::Narrow), m_narrow(v) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer), m_pointer(v) {}
    FormatArg(std::nullptr_t) : m_kind(Kind::Pointer), m_pointer(nullptr) {}

    Kind kind() const { return m_kind; }
    int64_t AsSigned() const { return m_signed; }
    uint64_t AsUnsigned() const { return m_unsigned; }
    double AsDouble() const { return m_double; }
    char32_t AsChar() const { return m_char; }
    std::u16string_view AsWide() const { return m_wide; }
    std::string_view AsNarrow() const { return m_narrow; }
    const void* AsPointer() const { return m_pointer; }
    bool IsNullString() const { return m_null; }

private:
    Kind m_kind;
    union {
        int64_t m_signed;
        uint64_t m_unsigned;
        double m_double;
        char32_t m_char;
        const void* m_pointer;
    };
    std::u16string_view m_wide;
    std::string_view m_narrow;
    bool m_null = false;
};

// Output limits of the formatting buffers: longer results are cut.
constexpr int kFormatStringMaxUnits = 16383;  // UTF-16 units
constexpr int kFormatStringAMaxBytes = 16383; // bytes
constexpr int kLogLineMaxChars = 4095;

// Cuts text to at most maxBytes bytes without splitting a UTF-8 sequence.
void TruncateUtf8(std::string& text, size_t maxBytes);

CString FormatStringV(std::u16string_view format, std::initializer_list<FormatArg> args);
std::string FormatStringAV(std::string_view format, std::initializer_list<FormatArg> args);

template <class... A>
CString FormatString(std::u16string_view format, const A&... args) {
    return FormatStringV(format, {FormatArg(args)...});
}

template <class... A>
std::string FormatStringA(std::string_view format, const A&... args) {
    return FormatStringAV(format, {FormatArg(args)...});
}

bool IsErrorLogEnabled();
void SetErrorLogEnabled(bool on);
void LogErrorV(std::string_view format, std::initializer_list<FormatArg> args);
void LogMessageV(std::string_view format, std::initializer_list<FormatArg> args);

// Silent while the error-log switch is off; returns before formatting anything.
template <class... A>
void LogError(std::string_view format, const A&... args) {
    if (IsErrorLogEnabled())
        LogErrorV(format, {FormatArg(args)...});
}

template <class... A>
void LogMessage(std::string_view format, const A&... args) {
    LogMessageV(format, {FormatArg(args)...});
}

// The line shapes used at failure sites: "%s(%d) : ERROR! %s: message: %s" and
// "%s(%d) : SERIOUS ERROR! %s: %s", with the source file, line and its build time stamp. The
// message is only built while the switch is on: sites often format it first.
#define VARNOLT_LOG_ERROR(msg)                                                                                         \
    (IsErrorLogEnabled() ? LogError("%s(%d) : ERROR! %s: message: %s", __FILE__, __LINE__, __TIMESTAMP__, (msg))       \
                         : void())
#define VARNOLT_LOG_SERIOUS(msg)                                                                                       \
    (IsErrorLogEnabled() ? LogError("%s(%d) : SERIOUS ERROR! %s: %s", __FILE__, __LINE__, __TIMESTAMP__, (msg))        \
                         : void())
