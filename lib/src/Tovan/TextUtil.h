// Text helpers used across the program: trims, splitting, HTML escaping, safe names, the host
// of a URL and lenient number parsing. None of them depends on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/String.h"

// Narrow trims remove the space character only (not TABs or line ends).
[[nodiscard]] std::string Trim(std::string_view text);
[[nodiscard]] std::string TrimLeft(std::string_view text);
[[nodiscard]] std::string TrimRight(std::string_view text);
// The last n bytes; the whole text when n exceeds its length, empty for n <= 0.
[[nodiscard]] std::string Right(std::string_view text, int n);

// Cuts text at every one of the separator characters; each token is trimmed of white space and
// empty ones are dropped. With unique, a token equal (case-sensitive) to an earlier one is dropped.
void SplitString(const CString& text, CStringArray& out, std::u16string_view separators, bool unique);

// Sort comparator: ASCII letters folded to lower case, everything else by code unit.
int CompareStringsNoCase(const CString* a, const CString* b);

// Letters, digits, characters at or above U+0080 and those in allowed stay; every run of other
// characters becomes one underscore. Used for anchors, report file names and project folders.
CString MakeSafeName(const CString& text, std::u16string_view allowed);

// The host (with any port or user part) of a URL, trimmed and lower-cased.
CString GetHostFromUrl(const CString& url);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char16_t c);

// The decimal digits of text read as one number; saturates at INT64_MAX; 0 without digits.
int64_t ParseDigits(const CString& text);
// The digits and full stops of text read as a decimal number (stopping at a second full stop).
double ParseNumber(const CString& text);

// Shortens a text measured width pixels wide to fit 240 pixels, with "..." after it.
CString ShortenText(const CString& text, int width);
