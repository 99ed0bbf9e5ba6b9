// UTF-8 <-> UTF-16 conversion used wherever text crosses into bytes: file names, page bodies,
// the configuration format. Invalid UTF-8 and lone surrogates become U+FFFD, never an error.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/String.h"

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The same appended to out, for text built from many pieces.
void AppendUtf16AsUtf8(std::string& out, std::u16string_view utf16);
// The 8-bit archive string form and old pages are Windows-1252.
std::u16string Cp1252ToUtf16(std::string_view bytes);

// The bytes of a narrow string as 0..255, for loops that test, hash or widen them one by one.
// The view borrows the string, so a temporary one is refused rather than left dangling.
inline std::span<const unsigned char> ByteView(std::string_view bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}
std::span<const unsigned char> ByteView(std::string&&) = delete;

// Text for Boost.Regex, whose wchar_t holds a whole code point here: surrogate pairs become one
// character and back. A lone surrogate passes through unchanged both ways, so nothing is lost.
std::wstring Utf16ToWide(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);

// File-system paths are UTF-8 bytes on Linux.
inline std::string NativePath(const CString& path) { return Utf16ToUtf8(path.str()); }
inline CString FromNativePath(std::string_view path) { return CString(Utf8ToUtf16(path)); }
